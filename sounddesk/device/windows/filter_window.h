#pragma once
// sounddesk's audio-filter editors: the main window's own instance (not live) and the device
// console's (live, its changes go to the decoder through the console). Both stand on the common
// frm_TR_Filter over the current project and sounddesk's filter folders.

#include <memory>

class QWidget;
class frm_TR_Filter;
namespace filter_ui { class Filter_Project; }

namespace sounddesk {
// The project side of the filter editors: the current project and sounddesk's filter folders.
std::shared_ptr<filter_ui::Filter_Project> Filter_Project();
// Makes a filter editor with sounddesk's choices; Online for the device console's instance.
frm_TR_Filter* Create_Filter_Editor(bool online, QWidget* parent = nullptr);
}  // namespace sounddesk
