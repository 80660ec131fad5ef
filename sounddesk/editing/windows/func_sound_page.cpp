// The function-key page: 29 rows F0..F28 of sample, volume and five play flags in a panel that
// VScroll1 moves, with the key-information box of each key.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringListModel>

#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/editing/windows/sample_list_model.h"
#include "sounddesk/editing/windows/sound_pages.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {
// The handlers on this page return at once while the common context's Event_Lock is above zero, so
// widget changes made under a raised lock do not write back into the project.
bool Pages_Locked() { return common_ctx().Event_Lock > 0; }
// Gives the 0/1 Integer that the cls_FTaste flag setters on this page receive.
Integer Box_State(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

namespace {

// The designed top of key k's row in pic_func.
int key_row_top(int k) { return 480 + 360 * k; }

}  // namespace

// The models are created before the Build_*_Page calls because the combo boxes are given them with
// setModel while they are built, and Apply_Texts runs last, once the widgets exist.
Sound_Pages::Sound_Pages(QWidget* func_page, QWidget* sequence_page, QWidget* random_page, QObject* parent)
    : QObject(parent), general_samples_(std::make_unique<Sample_List_Model>()) {
  setObjectName("Sound_Pages");
  for (auto& m : sequence_samples_) m = std::make_unique<Sample_List_Model>();
  volumes_ = new QStringListModel(this);
  QStringList steps;
  // This builds ten steps, "-0 dB" to "-27 dB", so list index i stands for -3·i dB; index 4 shows
  // "-12 dB". Samples_Page::Label3_Click plays with the same -3 dB per stored step.
  for (int s = 0; s <= 9; ++s) steps << QStringLiteral("-%1 dB").arg(3 * s);
  volumes_->setStringList(steps);
  Build_Func_Page(func_page);
  Build_Sequence_Page(sequence_page);
  Build_Random_Page(random_page);
  Apply_Texts();
}

Sound_Pages::~Sound_Pages() = default;

void Sound_Pages::Build_Func_Page(QWidget* page) {
  using ui::make_twips;
  Frame5 = make_twips<QGroupBox>(page, "Frame5", 120, 120, 12660, 8535);
  const struct {
    const char* name;
    int left, width;
    const char* tip;
  } heads[] = {{"lab_func_sample", 960, 2520, nullptr},
               {"lab_func_volume", 3720, 1215, nullptr},
               {"lab_func_loop", 5100, 600, "Sound abspielen bis Taste ausgeschaltet wird"},
               {"lab_func_short", 5640, 600, "Sound abbrechen wenn Taste ausgeschaltet wird"},
               {"lab_func_vwrw", 6300, 780, "Sound nur Vorwärts bzw. Rückwärts abspielen"},
               {"lab_func_fahrt", 7200, 720, "Nur mit Fahrsound"},
               {"lab_func_sonstige", 8160, 3600, nullptr}};
  for (const auto& h : heads) {
    auto* l = make_twips<QLabel>(Frame5, h.name, h.left, 300, h.width, 255);
    if (h.tip) l->setToolTip(QString::fromUtf8(h.tip));
  }
  // Picture3 is the fixed visible window; pic_func, far larger, is placed inside it, and
  // VScroll1_Change moves it up to show the lower rows.
  Picture3 = make_twips<QWidget>(Frame5, "Picture3", 240, 600, 11925, 7575);
  VScroll1 = make_twips<QScrollBar>(Frame5, "VScroll1", 12160, 600, 255, 7575);
  VScroll1->setOrientation(Qt::Vertical);
  VScroll1->setRange(0, 100);
  VScroll1->setPageStep(10);
  VScroll1->setSingleStep(1);
  pic_func = make_twips<QWidget>(Picture3, "pic_func", -120, -400, 35000, 20000);
  connect(VScroll1, &QScrollBar::valueChanged, this, ui::guarded([this](int) { VScroll1_Change(); }));
  // Row k starts at 480 + 360·k in pic_func, so F0 is at 480 and F28 is at 10560.
  for (int k = 0; k < 29; ++k) {
    const int top = key_row_top(k);
    const auto name = [k](const char* n) { return ui::indexed_name(n, k); };
    Label3[k] = make_twips<QLabel>(pic_func, name("Label3"), 240, top + 45, 600, 255);
    Label3[k]->setText(QStringLiteral("F%1").arg(k));
    Label3[k]->installEventFilter(this);
    Combo_F[k] = make_twips<QComboBox>(pic_func, name("Combo_F"), 840, top, 2655, 315);
    // All 29 sample lists share the one general_samples_ model, so a single Refill updates every
    // row, and Row_Of and Sample_At answer for every row alike.
    Combo_F[k]->setModel(general_samples_.get());
    Combo_L[k] = make_twips<QComboBox>(pic_func, name("Combo_L"), 3600, top, 1215, 315);
    Combo_L[k]->setModel(volumes_);
    chk_loop[k] = make_twips<QCheckBox>(pic_func, name("chk_loop"), 5040, top, 300, 315);
    chk_short[k] = make_twips<QCheckBox>(pic_func, name("chk_short"), 5580, top, 300, 315);
    chk_vw[k] = make_twips<QCheckBox>(pic_func, name("chk_vw"), 6240, top, 300, 315);
    chk_rw[k] = make_twips<QCheckBox>(pic_func, name("chk_rw"), 6600, top, 300, 315);
    chk_fs[k] = make_twips<QCheckBox>(pic_func, name("chk_fs"), 7200, top, 300, 315);
    txt_Tast_Info[k] = make_twips<QLineEdit>(pic_func, name("txt_Tast_Info"), 8040, top, 3135, 315);
    txt_Tast_Info[k]->setReadOnly(true);
    txt_Tast_Info[k]->installEventFilter(this);
    // The key is captured by value, so each row's lambdas report their own row.
    const auto key = static_cast<Integer>(k);
    connect(Combo_F[k], &QComboBox::currentIndexChanged, this, ui::guarded([this, key](int) { Combo_F_Click(key); }));
    connect(Combo_L[k], &QComboBox::currentIndexChanged, this, ui::guarded([this, key](int) { Combo_L_Click(key); }));
    connect(chk_loop[k], &QCheckBox::toggled, this, ui::guarded([this, key](bool) { chk_loop_Click(key); }));
    connect(chk_short[k], &QCheckBox::toggled, this, ui::guarded([this, key](bool) { chk_short_Click(key); }));
    connect(chk_vw[k], &QCheckBox::toggled, this, ui::guarded([this, key](bool) { chk_vw_Click(key); }));
    connect(chk_rw[k], &QCheckBox::toggled, this, ui::guarded([this, key](bool) { chk_rw_Click(key); }));
    connect(chk_fs[k], &QCheckBox::toggled, this, ui::guarded([this, key](bool) { chk_fs_Click(key); }));
  }
}

// A double-click on a key's information box or a press on its label is consumed, even when the
// Label3_Click hook is empty. A FocusOut on one of the value fields (kinds 0 to 2 have 8 fields,
// kind 3 has 4) is validated and then still passed on.
bool Sound_Pages::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 0; k < 29; ++k) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == txt_Tast_Info[k]) {
      ui::run_guarded([this, k] { txt_Tast_Info_DblClick(static_cast<Integer>(k)); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == Label3[k]) {
      const auto& hook = ctx().Hooks.Label3_Click;
      if (hook) ui::run_guarded([&hook, k] { hook(static_cast<Integer>(k)); });
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    for (int kind = 0; kind < 4; ++kind)
      for (Integer i = 0; i < (kind == 3 ? 4 : 8); ++i)
        if (watched == value_field(kind, i)) ui::run_guarded([this, kind, i] { Value_Field_Validate(kind, i); });
  }
  return QObject::eventFilter(watched, event);
}

// Keys F20 to F28 are read from loco set 1 whenever TRDecoder_Aktiv is false and a set exists. So
// on such a decoder, editing F22 changes set 1 whatever set is current. Every other key uses the
// current sound loco set, and the method throws when there is none.
cls_FTaste& Sound_Pages::Get_FTaste_Obj(Integer k) {
  cls_project& p = Akt_Project();
  if (k >= 20 && k <= 28 && !p.CDecoder.TRDecoder_Aktiv() && p.Loksets.Count() >= 1)
    return As_Sound_Lokset(*p.Loksets.Item(1)).FTasten;
  cls_Lokset* a = Akt_Sound_Lokset();
  if (!a) throw Element_Range_Error("no current loco set");
  return a->FTasten;
}

// When the stored sample is not offered by the list, Row_Of gives 0 ("-"), and the whole key is
// cleared to match before the widgets are set. The flags are read after that clearing, so all five
// boxes then uncheck. These setters fire the row's handlers, which write back unless Pages_Locked
// holds.
void Sound_Pages::Akt_FTaste(Integer k, cls_FTaste& e) {
  const auto row = static_cast<std::size_t>(k);
  if (Combo_L[row]->currentIndex() != e.Volume(k)) Combo_L[row]->setCurrentIndex(e.Volume(k));
  const int selected = general_samples_->Row_Of(e.Sample(k));
  if (selected == 0) {
    e.set_Sample(k, 0);
    e.set_Volume(k, 0);
    e.set_LoopFlag(k, 0);
    e.set_ShortFlag(k, 0);
    e.set_RiVwFlag(k, 0);
    e.set_RiRwFlag(k, 0);
    e.set_FahrFlag(k, 0);
  }
  Combo_F[row]->setCurrentIndex(selected);
  chk_loop[row]->setChecked(e.LoopFlag(k) != 0);
  chk_short[row]->setChecked(e.ShortFlag(k) != 0);
  chk_vw[row]->setChecked(e.RiVwFlag(k) != 0);
  chk_rw[row]->setChecked(e.RiRwFlag(k) != 0);
  chk_fs[row]->setChecked(e.FahrFlag(k) != 0);
}

// Sample_At turns the list row into a sample number, with row 0 giving sample 0. The key takes
// that sample, the row's current volume step and the sample's loop count. Then the loop and short
// boxes take the sample's own defaults, and their toggled handlers store those flags.
void Sound_Pages::Combo_F_Click(Integer k) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  const auto row = static_cast<std::size_t>(k);
  cls_FTaste& e = Get_FTaste_Obj(k);
  const Integer s = general_samples_->Sample_At(Combo_F[row]->currentIndex());
  const Sample_Rec& rec = ctx().Samples[static_cast<std::size_t>(s)];
  e.set_Sample(k, s);
  e.set_Volume(k, static_cast<Integer>(Combo_L[row]->currentIndex()));
  e.set_LoopCnt(k, rec.LOOPCNT);
  Set_Modified(true);
  chk_loop[row]->setChecked(rec.LOOP != 0);
  chk_short[row]->setChecked(rec.SHORT != 0);
}

void Sound_Pages::Combo_L_Click(Integer k) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  cls_FTaste& e = Get_FTaste_Obj(k);
  const auto v = static_cast<Integer>(Combo_L[static_cast<std::size_t>(k)]->currentIndex());
  // currentIndex is -1 when nothing is selected. An unchanged step returns without marking the
  // project modified.
  if (v < 0 || v == e.Volume(k)) return;
  e.set_Volume(k, v);
  // A volume step is project data like any other: without the mark, closing would lose it.
  Set_Modified(true);
}

void Sound_Pages::chk_loop_Click(Integer k) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  const auto row = static_cast<std::size_t>(k);
  // Loop and the drive-sound flag exclude each other: checking loop unchecks chk_fs, whose handler
  // stores FahrFlag 0 before LoopFlag is written here.
  if (chk_loop[row]->isChecked()) chk_fs[row]->setChecked(false);
  Get_FTaste_Obj(k).set_LoopFlag(k, Box_State(chk_loop[row]));
  Set_Modified(true);
}

void Sound_Pages::chk_fs_Click(Integer k) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  // The guard stays alive for the rest of the handler, including the setChecked(false) below,
  // which fires toggled again.
  Event_Lock_Raised lock;
  const auto row = static_cast<std::size_t>(k);
  cls_FTaste& e = Get_FTaste_Obj(k);
  // The test reads the stored LoopFlag, not the loop box. With loop set, the drive-sound box is
  // unchecked again and nothing is stored.
  if (e.LoopFlag(k) == 1 && chk_fs[row]->isChecked()) {
    chk_fs[row]->setChecked(false);
    return;
  }
  e.set_FahrFlag(k, Box_State(chk_fs[row]));
  Set_Modified(true);
}

void Sound_Pages::chk_vw_Click(Integer k) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  const auto row = static_cast<std::size_t>(k);
  // Forward-only and reverse-only exclude each other: checking one unchecks the other, whose own
  // handler then stores 0 for it.
  if (chk_vw[row]->isChecked() && chk_rw[row]->isChecked()) chk_rw[row]->setChecked(false);
  Get_FTaste_Obj(k).set_RiVwFlag(k, Box_State(chk_vw[row]));
  Set_Modified(true);
}

void Sound_Pages::chk_rw_Click(Integer k) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  const auto row = static_cast<std::size_t>(k);
  if (chk_vw[row]->isChecked() && chk_rw[row]->isChecked()) chk_vw[row]->setChecked(false);
  Get_FTaste_Obj(k).set_RiRwFlag(k, Box_State(chk_rw[row]));
  Set_Modified(true);
}

void Sound_Pages::chk_short_Click(Integer k) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  Get_FTaste_Obj(k).set_ShortFlag(k, Box_State(chk_short[static_cast<std::size_t>(k)]));
  Set_Modified(true);
}

// Update_Func runs even when no dialog hook is set, so the key information is redrawn after any
// change the dialog made.
void Sound_Pages::txt_Tast_Info_DblClick(Integer index) {
  const auto& dialog = ctx().Hooks.frm_change_tasten;
  if (dialog) dialog(index);
  Update_Func();
}

// Each scroll step moves the panel up by 32 twips. At value 100 its top is at -3600, which brings
// F28 (top 10560) to 6960, inside Picture3's height of 7575.
void Sound_Pages::VScroll1_Change() {
  ui::place_twips(pic_func, -120, -400 - 32 * VScroll1->value(), 35000, 20000);
}

}  // namespace sounddesk
