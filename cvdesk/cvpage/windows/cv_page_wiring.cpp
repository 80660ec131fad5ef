/*
 * Connects the main window's hooks to the CV page kept in cvdesk's context. Init_CV_List makes the
 * page on tab 0 and gives it callbacks into the window, guarded by a QPointer so that they do
 * nothing once the window is gone. The page's destroyed signal clears the context pointer. The
 * other hooks reach the page through on_page and do nothing while no page exists.
 */
#include "cvdesk/cvpage/windows/cv_page_wiring.h"

#include <QPointer>

#include "common/ui/windows/sstab.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "cvdesk/cvpage/windows/cv_page_files.h"
#include "cvdesk/dcc/windows/frm_Fahrpult.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/shell/windows/page_hooks.h"

namespace {
// Runs f on the page while there is one.
template <class F>
auto on_page(F f) {
  return on_presenter<&CvdeskContext::CV_Page>(std::move(f));
}
}  // namespace

void Attach_CV_Page(Frm_Main& w) {
  Frm_Main::Hooks& h = w.hooks;
  QPointer<Frm_Main> win(&w);
  h.Init_CV_List = [win] {
    // Returns when the window is gone or a page already exists, so a second call makes no second
    // page.
    if (!win || cvdesk::ctx().CV_Page) return;
    auto* page = new Cv_Page(win, win->SSTab1().page(0));
    page->Show_SMapp = [win] {
      if (win) win->Show_SMapp();
    };
    page->Show_Filter = [win] {
      if (win) win->Show_Filter();
    };
    page->Cab_Show_CV = [](Long cv) { cvdesk::Cab_Show_CV(cv); };
    page->Update_Decodertyp_Menu = [win] {
      if (win) win->Update_Decodertyp_Menu();
    };
    page->SprachenOpen = [win] { return win && win->hooks.Sprachen_Open && win->hooks.Sprachen_Open(); };
    page->Set_Lok_Adresse = [](Long a) { cvdesk::ctx().Lok_Adresse = a; };
    page->Update_Busy = [] { return cvdesk::ctx().Page_Update_Busy; };
    cvdesk::ctx().CV_Page = page;
    // Clears the pointer only if it still points at this page, so a newer page stays registered.
    QObject::connect(page, &QObject::destroyed, [page] {
      auto& c = cvdesk::ctx();
      if (c.CV_Page == page) c.CV_Page = nullptr;
    });
  };
  // The presenters go with the window; other presenters released before stay released.
  h.Release_Presenters = [earlier = h.Release_Presenters] {
    if (earlier) earlier();
    // Deleting a null pointer does nothing; deleting the page fires destroyed, which clears
    // CV_Page.
    delete cvdesk::ctx().CV_Page;
  };
  h.Redraw_CVs = on_page([](Cv_Page& p) { p.Refresh(); });
  h.Redraw_CV = on_page([](Cv_Page& p, cls_CV& cv) { p.CVListObj->Redraw_CV(cv); });
  h.CV_Lokspez_Anzeige = on_page([](Cv_Page& p, bool f) { p.set_CV_Lokspez_Anzeige(f); });
  h.Show_CV_Value = on_page([](Cv_Page& p, cls_CV& cv) { p.Show_CV_Value(cv); });
  h.Update_txt_adr = on_page([](Cv_Page& p) { p.Update_txt_adr(); });
  h.Calc_Decoderadresse_from_CV = on_page([](Cv_Page& p) { p.Calc_Decoderadresse_from_CV(); });
  h.Import_CVs = on_page([](Cv_Page& p) { cvpage::mnu_import_cv_Click(p); });
  h.Export_CVs = on_page([](Cv_Page& p) { cvpage::mnu_export_cv_Click(p); });
  h.Export_CVs_Clip = on_page([](Cv_Page& p) { cvpage::mnu_export_cv_clip_Click(p); });
  h.Paste_CVs = on_page([](Cv_Page& p) { cvpage::mnu_pop_CV_clipboard_paste_Click(p); });
}
