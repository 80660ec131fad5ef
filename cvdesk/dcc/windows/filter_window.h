#pragma once
// cvdesk's audio-filter editor of the main window: one instance in the context, bound to the
// current project, opened from the Tools menu, Ctrl+A and the CV list's filter rows.

#include <memory>

class Frm_Main;
namespace filter_ui { class Filter_Project; }

namespace cvdesk {
// The project side of the filter editors: the current project and cvdesk's filter folders.
std::shared_ptr<filter_ui::Filter_Project> Filter_Project();
// Creates the main window's editor on first use, not live, and shows it without waiting.
void Show_Filter();
}  // namespace cvdesk

// Sets the main window's hook Show_Filter and the command station's cab hook (frm_Fahrpult).
void Attach_Filter_Window(Frm_Main& w);
