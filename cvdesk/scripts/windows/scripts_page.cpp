#include "cvdesk/scripts/windows/scripts_page.h"

#include <QPointer>

#include "common/script/windows/UC_Scripte.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

void Attach_Scripts_Page(Frm_Main& w) {
  QPointer<Frm_Main> win(&w);
  UC_Scripte* list = w.pages().UC_Scripte1;
  const auto redraw = [win] {
    if (win) win->pages().UC_Scripte1->Redraw_Scripts();
  };
  w.hooks.Redraw_Scripts = redraw;
  cvdesk::ctx().Redraw_Script_List = redraw;
  // The editor comes later: the hook is read at each double click.
  list->Open_Script = [win](Long n) {
    if (win && win->hooks.Open_Script) win->hooks.Open_Script(n);
  };
}
