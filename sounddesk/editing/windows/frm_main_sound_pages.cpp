// Pages 1 to 3 of the main window and its Update_Func: the refresh of the sound pages and of the
// function-key information that the model, the shell and the dialogs ask for through the hooks.
#include <QComboBox>
#include <QPointer>
#include <memory>
#include <QLineEdit>
#include <QTabWidget>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/ui/handler_guard.h"
#include "sounddesk/editing/key_info_strings.h"
#include "sounddesk/editing/windows/frm_change_tasten.h"
#include "sounddesk/editing/windows/mapping_windows.h"
#include "sounddesk/editing/windows/preview_windows.h"
#include "sounddesk/editing/windows/sample_list_model.h"
#include "sounddesk/editing/windows/sound_pages.h"
#include "sounddesk/project/Module1.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

// Refreshes every control of the sound pages from the current sound loco set; without one, nothing
// is touched.
void Sound_Pages::Update_Func() {
  cls_Lokset* a = Akt_Sound_Lokset();
  if (!a) return;
  Event_Lock_Raised lock;
  Lade_Tasten_Tabelle(true);
  // The general sample list offers sample types 1..254.
  general_samples_->Refill([](Integer art) { return art >= 1 && art <= 254; });
  for (int i = 0; i < 16; ++i) {
    // Each of the 16 sequence lists offers its own sample type. Lists 3, 4 and 15 also offer the
    // general types 1..127, 130 and 136.
    sequence_samples_[static_cast<std::size_t>(i)]->Refill([i](Integer art) {
      if (art == Abl_Index_To_Art(static_cast<Integer>(i))) return true;
      const bool general = art == 130 || art == 136 || (art >= 1 && art <= 127);
      return (i == 3 || i == 4 || i == 15) && general;
    });
  }
  // Keys 0..19 come from the loco set's FTasten, keys 20..28 from Get_FTaste_Obj.
  for (Integer k = 0; k <= 28; ++k) Akt_FTaste(k, k <= 19 ? a->FTasten : Get_FTaste_Obj(k));
  const auto lines = Key_Info_Strings();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const QString text = QString::fromStdString(lines[k]);
    // Only changed texts are replaced, so an unchanged line keeps its cursor; a new text is
    // scrolled back to its start.
    if (txt_Tast_Info[k]->text() != text) {
      txt_Tast_Info[k]->setText(text);
      txt_Tast_Info[k]->setCursorPosition(0);
    }
    txt_Tast_Info[k]->setToolTip(text);
  }
  Refresh_Sequence();
  Refresh_Switch_Gear();
  Refresh_Sound_Keys();
  Akt_Servos();
  Refresh_Random();
  Refresh_Inputs();
  Refresh_Pantos();
}

void Frm_Main::Attach_Sound_Pages() {
  auto* pages = new Sound_Pages(Tab_Page(Tab_Func_Sounds), Tab_Page(Tab_Sequence_Sounds), Tab_Page(Tab_Random_Inputs), this);
  auto& hooks = ctx().Hooks;
  // The hooks hold the raw pages pointer. The destroyed connection below empties them, so they
  // never reach a deleted object.
  hooks.Update_Func = [pages] { pages->Update_Func(); };
  hooks.Key_Report = [pages](Integer key) {
    Key_Report_Entry entry;
    // Keys outside 0..28 get an empty entry. The sample name is filled only when the key's combo
    // is past its first entry.
    if (key < 0 || key > 28) return entry;
    const auto k = static_cast<std::size_t>(key);
    if (pages->Combo_F[k]->currentIndex() > 0) entry.Sample_Name = pages->Combo_F[k]->currentText().toStdString();
    entry.Info = pages->txt_Tast_Info[k]->text().toStdString();
    return entry;
  };
  // One key output dialog for the program, made on first use.
  auto key_dialog = std::make_shared<QPointer<frm_change_tasten>>();
  hooks.frm_change_tasten = [this, key_dialog](Integer key) {
    // Made again if the previous dialog was deleted; otherwise the same dialog is reused with the
    // new key number.
    if (!*key_dialog) *key_dialog = new frm_change_tasten(this);
    (*key_dialog)->Taste_Nr = key;
    (*key_dialog)->exec();
  };
  Attach_Mapping_Windows(*this);
  Attach_Preview_Windows(*this);
  connect(pages, &QObject::destroyed, [] {
    auto& h = ctx().Hooks;
    h.Update_Func = nullptr;
    h.Key_Report = nullptr;
    h.frm_change_tasten = nullptr;
  });
}

void Frm_Main::Update_Func() { Run_Hook(ctx().Hooks.Update_Func); }

void Frm_Main::Apply_Sound_Page_Texts() {
  // Found by object name among direct children only; the cast relies on that object being the
  // Sound_Pages.
  if (auto* pages = findChild<QObject*>("Sound_Pages", Qt::FindDirectChildrenOnly))
    static_cast<Sound_Pages*>(pages)->Apply_Texts();
}

}  // namespace sounddesk
