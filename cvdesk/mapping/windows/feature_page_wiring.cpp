/*
 * Creates the feature page for the main window and routes the window's page hooks to it. Each page
 * hook is wrapped by on_presenter with the context's Features_Page member, so the call reaches
 * whatever page that member holds when the hook fires. The mapping editors are attached in the
 * same pass. The drag query and the release hook read cvdesk::ctx().Features_Page directly.
 */
#include "cvdesk/mapping/windows/feature_page_wiring.h"

#include "cvdesk/mapping/mod_features.h"
#include "cvdesk/mapping/windows/feature_page.h"
#include "cvdesk/mapping/windows/mapping_editors.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/shell/windows/page_hooks.h"

namespace {
constexpr auto Feature_Page_Of_Context = &CvdeskContext::Features_Page;
}  // namespace

void Attach_Feature_Page(Frm_Main& w) {
  // The pointer is not kept here. The hooks below find the page only through
  // cvdesk::ctx().Features_Page, and the release hook deletes it through that member.
  new Feature_Page(w);
  Frm_Main::Hooks& h = w.hooks;
  h.Init_Feature_Typen = [] { Init_Feature_Typen(); };
  h.Init_Mapping_Controls = on_presenter<Feature_Page_Of_Context>([](Feature_Page& p) { p.Init_Mapping_Controls(); });
  h.Analyse_Features = on_presenter<Feature_Page_Of_Context>([](Feature_Page& p) { p.Analyse_Features(); });
  h.Set_Legende_Text = on_presenter<Feature_Page_Of_Context>([](Feature_Page& p, int i, const std::string& text) {
    p.Set_Legende_Text(static_cast<Integer>(i), text);
  });
  h.Arrange_Legende = on_presenter<Feature_Page_Of_Context>([](Feature_Page& p) { p.Arrange_Legende(); });
  h.Init_Label_Edit_CB = on_presenter<Feature_Page_Of_Context>([](Feature_Page& p) { p.Init_Label_Edit_CB(); });
  h.Update_Inmapp_Buttons = on_presenter<Feature_Page_Of_Context>([](Feature_Page& p) { p.Update_Inmapp_Buttons(); });
  h.Update_MAN_Button = on_presenter<Feature_Page_Of_Context>([](Feature_Page& p) { p.Update_MAN_Button(); });
  Attach_Mapping_Editors(w);
  h.Feature_Dragging = [] {
    const Feature_Page* p = cvdesk::ctx().Features_Page;
    // With no page in the context, the hook reports that no drag is in progress.
    return p && p->Feature_Dragging();
  };
  // The previous release hook is captured by value and runs first, so presenters attached earlier
  // are released before this page is deleted.
  h.Release_Presenters = [earlier = h.Release_Presenters] {
    if (earlier) earlier();
    delete cvdesk::ctx().Features_Page;
  };
}
