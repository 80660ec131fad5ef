// The samples tab joins the main window: its page, the model's hooks that refresh it, the preview
// of a function key's sample and the sample-statistics menu entries.
#include <QPointer>

#include "sounddesk/editing/windows/frm_loop.h"
#include "sounddesk/editing/windows/frm_sample_fehlen.h"
#include "sounddesk/editing/windows/frm_sample_stats.h"
#include "sounddesk/editing/windows/samples_page.h"
#include "sounddesk/editing/windows/set_editor_page.h"
#include "sounddesk/package/sample_slots.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

void Frm_Main::Attach_Samples_Page() {
  QPointer<Samples_Page> page = new Samples_Page(Tab_Page(Tab_Samples));
  auto& c = ctx();
  auto on_page = [page](void (Samples_Page::*handler)()) {
    return [page, handler] {
      if (page) (page.data()->*handler)();
    };
  };
  c.Hooks.akt_dirs = on_page(&Samples_Page::akt_dirs);
  c.Hooks.cmd_file_Click = on_page(&Samples_Page::cmd_file_Click);
  c.Hooks.List3_Changed = on_page(&Samples_Page::Show_List3);
  c.Apply_Samples_Captions = on_page(&Samples_Page::Apply_Captions);
  c.Label3_Click = [page](Integer k) {
    if (page) page->Label3_Click(k);
  };
  // The windows opened from here belong to this main window, and open nothing once it is gone.
  QPointer<Frm_Main> main = this;
  c.Show_Loop_Editor = [main](Integer n, bool modal) {
    if (main) frm_loop::Open(n, modal, main);
  };
  c.frm_sample_fehlen = [main](const std::vector<std::string>& lines) { frm_sample_fehlen::Show_Lines(lines, main); };
  c.Show_Sample_Stats = [main] {
    if (main) frm_sample_stats::Show_Beside(main);
  };
  c.Menu_Hooks["mnu_sample_stats"] = on_page(&Samples_Page::lab_user_samples_Click);
  c.Menu_Hooks["mnu_hilfe_samplestats"] = on_page(&Samples_Page::lab_user_samples_Click);
  Set_Editor::Attach(*this, page);
}

}  // namespace sounddesk
