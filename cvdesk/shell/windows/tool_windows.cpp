/*
 * Fills the main window's tool-window hooks. Each tool window is kept in a holder of the context.
 * The show hooks create it on first use and bring it to the front; the follow-up hooks (select,
 * redraw, clear hints) act only on a window that already exists. Every lambda, including the
 * callbacks handed to the tool windows, holds the main window as a QPointer and checks it before
 * use. The hidden Basa button runs a modal reader and then redraws through the window's own hooks.
 */
#include "cvdesk/shell/windows/tool_windows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

#include "common/link/windows/frm_Read_CVs_Basa.h"
#include "common/project/windows/frm_show_gui.h"
#include "common/ui/handler_guard.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/ksj_export_command.h"
#include "cvdesk/shell/windows/frm_Loks.h"
#include "cvdesk/shell/windows/frm_ferro_cvs.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

void bring_up(QWidget& w) {
  w.show();
  w.raise();
  w.activateWindow();
}

// The checker, created (hidden) on first use; every load starts with no dismissed hints.
frm_ferro_cvs& checker(const QPointer<Frm_Main>& win) {
  auto& holder = cvdesk::ctx().Frm_Ferro_CVs;
  // The callback is wired only when the checker is first created, so later calls do not rewire it.
  if (!holder) {
    frm_ferro_cvs& f = holder.instance(win.data());
    // The callback checks the main window at call time, in case the checker outlives it.
    f.Redraw_CVs = [win] {
      if (win && win->hooks.Redraw_CVs) win->hooks.Redraw_CVs();
    };
  }
  return *holder.get();
}

}  // namespace

void Attach_Tool_Windows(Frm_Main& w) {
  Frm_Main::Hooks& h = w.hooks;
  QPointer<Frm_Main> win(&w);
  h.Export_Ksj = [] { cvdesk::Export_Ksj(); };
  h.Show_Gui = [win] {
    if (win) bring_up(cvdesk::ctx().Frm_Show_Gui.instance(win.data()));
  };

  h.Show_Loks_Window = [win] {
    if (!win) return;
    auto& holder = cvdesk::ctx().Frm_Loks;
    if (!holder) {
      // The list's click callback forwards the chosen index to the main window's menu handler.
      frm_Loks& f = holder.instance(win.data(), [win](Integer i) {
        if (win) win->mnu_Loks_Click(i);
      });
      // Clears the main window's open flag when the list unloads.
      f.On_Unload = [win] {
        if (win) win->frm_Loks_open = false;
      };
    }
    bring_up(*holder.get());
  };
  h.Select_Loks_Window_Item = [] {
    if (frm_Loks* f = cvdesk::ctx().Frm_Loks.get()) f->Select_Listitem_by_Setnummer_extern();
  };
  h.Redraw_Loks_Window = [] {
    if (frm_Loks* f = cvdesk::ctx().Frm_Loks.get()) f->RedrawSets();
  };

  h.Show_Ferro_Checker = [win] {
    if (!win) return;
    frm_ferro_cvs& f = checker(win);
    f.show();
    const QRect main = win->frameGeometry();
    // Places the checker against the right edge of the main frame, top-aligned: a frame at x 100,
    // width 800 puts it at x 900.
    f.move(main.x() + main.width(), main.y());
    f.Check_CVs();
    // Focus goes back to the main window's CV value box, so the user keeps typing there.
    win->activateWindow();
    win->cv_page().txt_cv_wert->setFocus();
  };
  h.Check_CVs = [win] {
    if (win) checker(win).Check_CVs();
  };
  // The command-station reader's button stays hidden; it reads into the project, then the CV list
  // and the address box show what it read.
  auto* basa = new QPushButton("Basa", &w);
  basa->setObjectName("cmd_cv_read_basa");
  basa->hide();
  QObject::connect(basa, &QPushButton::clicked, &w, ui::guarded([win](bool) {
                     if (!win) return;
                     {
                       frm_Read_CVs_Basa reader(win.data());
                       reader.setWindowIcon(win->windowIcon());
                       reader.exec();
                     }
                     // The window is checked again because it may have been destroyed while the
                     // modal reader ran.
                     if (win && win->hooks.Redraw_CVs) win->hooks.Redraw_CVs();
                     if (win && win->hooks.Update_txt_adr) win->hooks.Update_txt_adr();
                   }));
  h.Clear_Ferro_Hints = [] {
    if (frm_ferro_cvs* f = cvdesk::ctx().Frm_Ferro_CVs.get()) f->Clear_Hints();
  };
}
