#include "cvdesk/mapping/windows/doku_windows.h"

#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/doku_host.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

class Cvdesk_Doku_Host : public doku::Doku_Host {
 public:
  bool Project_Open() const override { return common_ctx().AktProject != nullptr; }
  cls_doku_coll& FA_Doku() override { return Akt_Project().FA_Doku(); }
  std::string TastenInfo(int i) const override { return Akt_Project().TastenInfo(static_cast<Integer>(i)); }
  void set_TastenInfo(int i, const std::string& text) override {
    Akt_Project().set_TastenInfo(static_cast<Integer>(i), text);
  }
  void Set_Modified(bool state) override { ::Set_Modified(state); }
  QWidget* Main_Window() const override { return cvdesk::ctx().frm_main; }
  void Table_Starting() override { Unload_Form_By_Name("frm_SMapp"); }
};

template <class W>
void show_window(ui::FormInstance<W>& holder) {
  W& w = holder.instance(cvdesk::Doku_Host());
  w.show();
  w.raise();
  w.activateWindow();
}

}  // namespace

namespace cvdesk {

std::shared_ptr<doku::Doku_Host> Doku_Host() { return std::make_shared<Cvdesk_Doku_Host>(); }

void Show_Doku() { show_window(ctx().Frm_Doku); }

void Show_Doku_FT() { show_window(ctx().Frm_Doku_FT); }

}  // namespace cvdesk

void Attach_Doku_Windows(Frm_Main& w) {
  w.hooks.Show_Doku = [] { cvdesk::Show_Doku(); };
  w.hooks.Show_Doku_FT = [] { cvdesk::Show_Doku_FT(); };
}
