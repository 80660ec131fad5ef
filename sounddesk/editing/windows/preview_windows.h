#pragma once
// The set preview and the tap-changer window join the main window: the set menus' preview
// entries, the sound page's tap-changer button and the samples tab's folder changes reach them
// through the context's hooks.

class QWidget;

namespace sounddesk {

void Attach_Preview_Windows(QWidget& main);

}  // namespace sounddesk
