/*
 * Fills the main window's settings and language hooks. Each hook holds the window through a
 * QPointer and returns quietly once the window is gone. The settings dialog is a modal local made
 * anew for each call. The language window lives in the context's Frm_Sprachen holder. Init_CV_List
 * is wrapped so that the hook set before it runs first, and the CV page then gets its two
 * hand-overs to the language window.
 */
#include "cvdesk/shell/windows/settings_windows.h"

#include <QPointer>

#include "common/platform/twips.h"
#include "common/ui/windows/cv_page.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_Settings.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/shell/windows/frm_sprachen.h"

namespace {
frm_sprachen* language_window() { return cvdesk::ctx().Frm_Sprachen.get(); }
}  // namespace

void Attach_Settings_Windows(Frm_Main& w) {
  Frm_Main::Hooks& h = w.hooks;
  QPointer<Frm_Main> win(&w);
  h.Show_Settings = [win](Single left, Single top) {
    if (!win) return;
    frm_Settings dialog(win);
    // The hook receives its position in twips and converts it to pixels before placing the dialog.
    dialog.move(twips::to_px(left), twips::to_px(top));
    dialog.exec();
  };
  h.Show_Sprachen = [win] {
    if (!win) return;
    // The holder gets the main window from the QPointer, which was checked just above.
    frm_sprachen& f = cvdesk::ctx().Frm_Sprachen.instance(win.data());
    f.show();
    f.raise();
    f.activateWindow();
  };
  h.Sprachen_Open = [] {
    frm_sprachen* f = language_window();
    // False while no language window exists, so callers need no check of their own.
    return f && f->SprachenOpen;
  };
  h.CV_Texte_Changed = [] {
    frm_sprachen* f = language_window();
    return f && f->CVTexteChanged;
  };
  // The CV page exists once the window has loaded its presenters.
  h.Init_CV_List = [earlier = h.Init_CV_List] {
    // Runs the previously attached hook first so chaining keeps it working.
    if (earlier) earlier();
    Cv_Page* page = cvdesk::ctx().CV_Page;
    if (!page) return;
    // The language window is looked up at each call, so a window made after this point still
    // receives the CV.
    page->Sprachen_Show_CV = [](const std::shared_ptr<cls_CV>& cv) {
      if (frm_sprachen* f = language_window()) f->Show_CV(cv);
    };
    page->Sprachen_Show_Bit = [](const std::shared_ptr<cls_CV>& cv, Long bit) {
      if (frm_sprachen* f = language_window()) f->Show_Bit(cv, bit);
    };
  };
}
