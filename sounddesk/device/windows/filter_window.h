#pragma once
// sounddesk's audio-filter editors: the main window's own instance (not live) and the device
// console's (live, its changes go to the decoder through the console). Both stand on the common
// frm_TR_Filter with sounddesk's choices: the project's CVs are stored through Set_CV_Value (never
// into a table without the filter page), "Speichern unter" falls back to the projects folder and
// the stages evaluate half the sample rate as it stands.

#include <memory>

class QWidget;
class QMainWindow;
class frm_TR_Filter;
namespace filter_ui { class Filter_Project; }

namespace sounddesk {
// The project side of the filter editors: the current project and sounddesk's filter folders.
std::shared_ptr<filter_ui::Filter_Project> Filter_Project();
// Makes a filter editor with sounddesk's choices; Online for the device console's instance.
frm_TR_Filter* Create_Filter_Editor(bool online, QWidget* parent = nullptr);

// The main window's editor (not live): shown by the audio-filter entry, Ctrl+A and the CV list.
void Show_Filter_Editor();
// The main window's editor while it exists, else null.
frm_TR_Filter* Main_Filter_Editor();
// Sets the main window's hook of the audio-filter entry (which Ctrl+A and the CV list run too).
void Attach_Filter_Window(QMainWindow& main);
}  // namespace sounddesk
