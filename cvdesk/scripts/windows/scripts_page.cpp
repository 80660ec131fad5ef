/*
 * Wires the main window's scripts page. One redraw closure, guarded by a QPointer, serves both the
 * window's Redraw_Scripts hook and the context's Redraw_Script_List. A double click in the list
 * goes through the window's Open_Script hook to an opener made here as the window's child.
 */
#include "cvdesk/scripts/windows/scripts_page.h"

#include <QPointer>

#include "common/script/windows/UC_Scripte.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/scripts/windows/script_editor_cvdesk.h"
#include "cvdesk/shell/windows/frm_main.h"

void Attach_Scripts_Page(Frm_Main& w) {
  QPointer<Frm_Main> win(&w);
  UC_Scripte* list = w.pages().UC_Scripte1;
  const auto redraw = [win] {
    if (win) win->pages().UC_Scripte1->Redraw_Scripts();
  };
  w.hooks.Redraw_Scripts = redraw;
  cvdesk::ctx().Redraw_Script_List = redraw;
  // The script editor opens through the window's hook (the feature page uses it too).
  auto* opener = new cvdesk::Script_Editor_Opener(w);
  w.hooks.Open_Script = [opener](Long n) { opener->Open_Script(n); };
  // The hook is read at click time, so replacing it changes what the list opens.
  list->Open_Script = [win](Long n) {
    if (win && win->hooks.Open_Script) win->hooks.Open_Script(n);
  };
}
