/*
 * Shows and edits the sound settings of function keys F0 to F28 on page 1 of the main window. The
 * constructor connects the six controls of each of the 29 rows, and the two scroll bars, to
 * handlers that know their row. Update_Func raises the event lock and the loading state, reloads
 * the key table, and copies each record into its row. Every row handler first checks Locked(),
 * then updates the Tasten_Sound_Tab record and its CV from Get_Tasten_CV(r, n): n is 0 for the
 * sample, 1 for the volume and 2 for the flag bits.
 */
#include "cvdesk/sound/windows/function_sounds_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/volume_table.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/sound/key_info.h"
#include "cvdesk/sound/sound_params.h"
#include "cvdesk/sound/windows/sound_controls.h"

using sound_controls::Locked;

Function_Sounds_Page::Function_Sounds_Page(Frm_Main& w) : QObject(w.SSTab1().page(1)), w_(&w), c_(w.pages()) {
  setObjectName("Function_Sounds_Page");
  // The row index r is captured by value, so each lambda calls its handler with its own row. The
  // count of 29 must match the rows in Other_Page_Controls and in the key table.
  for (int r = 0; r < 29; ++r) {
    connect(c_.Combo_F[r], &QComboBox::currentIndexChanged, this, ui::guarded([this, r](int) { Combo_F_Click(r); }));
    connect(c_.Combo_L[r], &QComboBox::currentIndexChanged, this, ui::guarded([this, r](int) { Combo_L_Click(r); }));
    connect(c_.chk_loop[r], &QCheckBox::toggled, this, ui::guarded([this, r](bool) { chk_loop_Click(r); }));
    connect(c_.chk_short[r], &QCheckBox::toggled, this, ui::guarded([this, r](bool) { chk_short_Click(r); }));
    connect(c_.chk_vw[r], &QCheckBox::toggled, this, ui::guarded([this, r](bool) { chk_vw_Click(r); }));
    connect(c_.chk_rw[r], &QCheckBox::toggled, this, ui::guarded([this, r](bool) { chk_rw_Click(r); }));
    c_.chk_vw[r]->setToolTip("Sound nur Vorwärts bzw. Rückwärts abspielen");
    c_.chk_rw[r]->setToolTip("Sound nur Vorwärts bzw. Rückwärts abspielen");
  }
  // Both scroll bars move the same pic_func panel, each from its own base offset.
  connect(c_.VScroll3, &QScrollBar::valueChanged, this, ui::guarded([this](int) { VScroll3_Scroll(); }));
  connect(c_.VScroll1, &QScrollBar::valueChanged, this, ui::guarded([this](int) { VScroll1_Scroll(); }));
}

void Function_Sounds_Page::Update_Func() {
  // Both guards last until the function returns, so the setters below run while the handlers'
  // Locked() check is raised.
  Event_Lock_Raised lock;
  sound_controls::Loading_Raised loading;
  // The key table is reloaded before it is read, so the rows reflect the current CVs.
  Lade_Tasten_Tabelle();
  auto& table = Tasten_Sound_Tab();
  const SampleList& samples = w_->SampleList;
  for (int r = 0; r < 29; ++r) {
    Tasten_Sound_Rec& rec = table[static_cast<std::size_t>(r)];
    c_.txt_Tast_Info[r]->clear();
    // The index is set only when it differs, so the list emits no change signal when its step is
    // already right.
    if (c_.Combo_L[r]->currentIndex() != rec.Lautst) c_.Combo_L[r]->setCurrentIndex(rec.Lautst);
    const auto lines = sound_params::Plain_Sample_Lines(samples, rec.Sample);
    if (lines.selected == 0) {
      // A sample the project lacks shows "-"; its CVs stay as they are until the user chooses.
      rec.Sample = 0;
      rec.Lautst = 0;
    }
    // The list is filled after the reset above, so a missing sample shows as the "-" line.
    sound_controls::Fill_Sample_List(c_.Combo_F[r], lines);
    c_.chk_loop[r]->setChecked(rec.Loop != 0);
    c_.chk_short[r]->setChecked(rec.Short != 0);
    c_.chk_vw[r]->setChecked(rec.VW != 0);
    c_.chk_rw[r]->setChecked(rec.RW != 0);
  }
  // All info texts are fetched once, then spread over the rows by index 0 to 28.
  const auto texts = key_info::Key_Info_Texts();
  for (int r = 0; r < 29; ++r) {
    const QString text = QString::fromStdString(texts[static_cast<std::size_t>(r)]);
    c_.txt_Tast_Info[r]->setText(text);
    // The cursor goes back to 0 so a long text shows its start, and the tooltip shows the whole
    // text.
    c_.txt_Tast_Info[r]->setCursorPosition(0);
    c_.txt_Tast_Info[r]->setToolTip(text);
  }
}

void Function_Sounds_Page::Combo_F_Click(int r) {
  if (Locked()) return;
  // The list index is mapped back to a sample number through the same SampleList that Update_Func
  // filled the list from.
  const Integer sample = sound_params::Sample_Of_Plain_Line(w_->SampleList, c_.Combo_F[r]->currentIndex());
  Tasten_Sound_Tab()[static_cast<std::size_t>(r)].Sample = sample;
  sound_params::Write_Cv_From_Control(Get_Tasten_CV(static_cast<Integer>(r), 0), sample);
}

void Function_Sounds_Page::Combo_L_Click(int r) {
  if (Locked()) return;
  const int step = c_.Combo_L[r]->currentIndex();
  // An index outside 0..9, such as -1 for an empty list, writes nothing. The record keeps the
  // step, while the CV gets the table value: step 3 writes Volume_Table[3].
  if (step < 0 || step > 9) return;
  Tasten_Sound_Tab()[static_cast<std::size_t>(r)].Lautst = static_cast<Integer>(step);
  sound_params::Write_Cv_From_Control(Get_Tasten_CV(static_cast<Integer>(r), 1), Volume_Table[static_cast<std::size_t>(step)]);
}

void Function_Sounds_Page::write_flag(int r, QCheckBox* box, int bit, Integer& field) {
  // The table field takes 0 or 1 from the box before the same state goes into the flags CV.
  field = box->isChecked() ? 1 : 0;
  sound_controls::Write_Flag(box, Get_Tasten_CV(static_cast<Integer>(r), 2), static_cast<Integer>(bit));
}

void Function_Sounds_Page::chk_loop_Click(int r) {
  if (Locked()) return;
  // Flag bits of the row's offset-2 CV: loop is bit 3, short is bit 6, forward is bit 4 and
  // backward is bit 5.
  write_flag(r, c_.chk_loop[r], 3, Tasten_Sound_Tab()[static_cast<std::size_t>(r)].Loop);
}

void Function_Sounds_Page::chk_short_Click(int r) {
  if (Locked()) return;
  write_flag(r, c_.chk_short[r], 6, Tasten_Sound_Tab()[static_cast<std::size_t>(r)].Short);
}

void Function_Sounds_Page::chk_vw_Click(int r) {
  if (Locked()) return;
  // At most one direction: unticking the other box runs its own click first.
  if (c_.chk_vw[r]->isChecked() && c_.chk_rw[r]->isChecked()) c_.chk_rw[r]->setChecked(false);
  write_flag(r, c_.chk_vw[r], 4, Tasten_Sound_Tab()[static_cast<std::size_t>(r)].VW);
}

void Function_Sounds_Page::chk_rw_Click(int r) {
  if (Locked()) return;
  // This mirrors chk_vw_Click: ticking backward unticks forward first.
  if (c_.chk_vw[r]->isChecked() && c_.chk_rw[r]->isChecked()) c_.chk_vw[r]->setChecked(false);
  write_flag(r, c_.chk_rw[r], 5, Tasten_Sound_Tab()[static_cast<std::size_t>(r)].RW);
}

void Function_Sounds_Page::VScroll3_Scroll() {
  // Value 2 gives -360 - 54 = -414 twips, which are converted to pixels for the new y position.
  c_.pic_func->move(c_.pic_func->x(), twips::to_px(-360.0 - 27.0 * c_.VScroll3->value()));
}

void Function_Sounds_Page::VScroll1_Scroll() {
  // This is the same move from a base of -400 twips. Value 0 puts the panel at -400 twips.
  c_.pic_func->move(c_.pic_func->x(), twips::to_px(-400.0 - 27.0 * c_.VScroll1->value()));
}
