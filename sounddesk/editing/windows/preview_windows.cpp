/*
 * Installs three context hooks: the preview and tap-changer hooks hold main through a QPointer and
 * do nothing once main is gone, and the folder hook refills an open tap-changer window.
 */
#include "sounddesk/editing/windows/preview_windows.h"

#include <QPointer>

#include "sounddesk/editing/windows/frm_hgschaltwerk.h"
#include "sounddesk/editing/windows/frm_test_dampf.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

void Attach_Preview_Windows(QWidget& main) {
  auto& c = ctx();
  QPointer<QWidget> owner = &main;
  c.Show_Set_Preview = [owner](Integer kind) {
    if (owner) frm_test_dampf::Show_Preview(kind, owner);
  };
  c.Hooks.cmd_schaltwerk3_Click = [owner] {
    if (owner) frm_hgschaltwerk::Show_Window(owner);
  };
  c.Sample_Folder_Changed = [](const std::string&) {
    if (frm_hgschaltwerk* w = frm_hgschaltwerk::Instance()) w->Fill_Folders();
  };
}

}  // namespace sounddesk
