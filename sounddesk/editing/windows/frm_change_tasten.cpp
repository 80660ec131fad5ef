/*
 * Edits the CVs that give one function key, Taste_Nr, the shunting, half-speed and per-cab
 * light-suppression roles, and stores the names of the 15 outputs. Fill_Controls runs on every
 * show through Form_Activate. It decodes the CVs into the controls and into cab_, a snapshot of
 * each cab's stored fields. cmd_ok_Click encodes the controls back, falling back to the snapshot
 * for any list that shows no selection. CV 107/108 packs the suppression key in bits 0 to 4 and
 * the first output choice in bits 5 to 7. CV 109/110 packs the second choice in bits 0 to 2, the
 * third in bits 3 to 5 and the consist flag in bit 7.
 */
#include "sounddesk/editing/windows/frm_change_tasten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/project/project_cvs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/cls_project.h"
#include "common/script/key_names.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/project/project_upkeep.h"

namespace sounddesk {
namespace {

using ui::make_twips;

// The output selection lists of a cab reach FA7 (cab 1) or FA6 (cab 2).
int last_output(int cab) { return cab == 0 ? 7 : 6; }

// Selects the stored position; one the list lacks leaves it without a selection.
void select_position(QComboBox* list, int position) {
  // An index of -1 shows the list empty. position_or then writes the stored value back on OK, so
  // an out-of-range code survives unchanged.
  list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

// The list's position, or the stored value when it shows none.
int position_or(const QComboBox* list, int stored) {
  return list->currentIndex() >= 0 ? list->currentIndex() : stored;
}

}  // namespace

frm_change_tasten::frm_change_tasten(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_change_tasten");
  setModal(true);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  resize(twips::to_px(8400), twips::to_px(9600));
  Frame1 = make_twips<QGroupBox>(this, "Frame1", 120, 120, 8160, 3240);
  chk_rangiertaste = make_twips<QCheckBox>(Frame1, "chk_rangiertaste", 120, 300, 3840, 315);
  chk_halbg = make_twips<QCheckBox>(Frame1, "chk_halbg", 4080, 300, 3840, 315);
  const char* cab_names[2] = {"FS1", "FS2"};
  for (int cab = 0; cab < 2; ++cab) {
    // The cab blocks lie 1260 twips apart: cab 1 starts at 720 and cab 2 at 1980.
    const int top = 720 + 1260 * cab;
    const QString n = cab_names[cab];
    chk_Lu[cab] = make_twips<QCheckBox>(Frame1, "chk_Lu_" + n, 120, top, 7920, 315);
    com_Ausgang[cab] = make_twips<QComboBox>(Frame1, "com_Ausgang_" + n, 360, top + 360, 2400, 315);
    com_Ausgang2[cab] = make_twips<QComboBox>(Frame1, "com_Ausgang2_" + n, 2880, top + 360, 1440, 315);
    com_Ausgang3[cab] = make_twips<QComboBox>(Frame1, "com_Ausgang3_" + n, 4440, top + 360, 1440, 315);
    chk_Lu_Consist[cab] = make_twips<QCheckBox>(Frame1, "chk_Lu_" + n + "_Consist", 360, top + 720, 7680, 315);
    // Only the suppression box reacts at once; the lists and the consist box are read only on OK.
    connect(chk_Lu[cab], &QCheckBox::clicked, this, ui::guarded([this, cab](bool) { chk_Lu_Click(cab); }));
  }
  Frame2 = make_twips<QGroupBox>(this, "Frame2", 120, 3480, 8160, 5400);
  make_twips<QLabel>(Frame2, "Label2", 120, 300, 1440, 255);
  make_twips<QLabel>(Frame2, "Label3", 2400, 300, 3600, 255);
  for (int o = 0; o < 15; ++o) {
    const int top = 600 + 315 * o;
    chk_FAv[o] = make_twips<QCheckBox>(Frame2, ui::indexed_name("chk_FAv", o), 120, top, 300, 300);
    chk_FA[o] = make_twips<QCheckBox>(Frame2, ui::indexed_name("chk_FA", o), 480, top, 1800, 300);
    // The key table shows here; OK does not read these boxes.
    chk_FAv[o]->setEnabled(false);
    chk_FA[o]->setEnabled(false);
    txt_FA_Name[o] = make_twips<QLineEdit>(Frame2, ui::indexed_name("txt_FA_Name", o), 2400, top, 5520, 300);
  }
  cmd_ok = make_twips<QPushButton>(this, "cmd_ok", 5160, 9000, 1500, 420);
  cmd_cancel = make_twips<QPushButton>(this, "cmd_cancel", 6780, 9000, 1500, 420);
  cmd_ok->setText("OK");
  cmd_cancel->setText("Cancel");
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  // Cancel goes straight to reject, so no CV or name is written.
  connect(cmd_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_change_tasten::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs after the base show on every showing, so a reused dialog re-reads the CVs for the current
  // Taste_Nr.
  ui::run_guarded([this] { Form_Activate(); });
}

void frm_change_tasten::Form_Activate() {
  setWindowTitle(QStringLiteral("Taste F%1").arg(Taste_Nr));
  Fill_Controls();
}

void frm_change_tasten::Fill_Controls() {
  ui::set_caption(chk_rangiertaste, Txt(155));
  ui::set_caption(chk_halbg, Txt(154));
  ui::set_caption(chk_Lu[0], Txt(151));
  ui::set_caption(chk_Lu[1], Txt(152));
  ui::set_caption(chk_Lu_Consist[0], Txt(151) + Txt(277));
  ui::set_caption(chk_Lu_Consist[1], Txt(152) + Txt(277));
  ui::set_caption(Frame2, Txt(278));
  ui::set_caption(findChild<QLabel*>("Label2"), Txt(280) + "  " + Txt(281));
  ui::set_caption(findChild<QLabel*>("Label3"), Txt(279));
  const Integer k = Taste_Nr;
  // The k > 0 guard keeps key 0 from showing as assigned when the CV holds 0. CV 156 = 35 gives 35
  // & 31 = 3, which checks the box for F3.
  chk_rangiertaste->setChecked(k > 0 && (Get_CV_Wert(156) & 31) == k);
  chk_halbg->setChecked(k > 0 && Get_CV_Wert(155) == k);
  for (int cab = 0; cab < 2; ++cab) {
    const Integer lu = Get_CV_Wert(107 + cab);
    const Integer extra = Get_CV_Wert(109 + cab);
    Cab& c = cab_[static_cast<std::size_t>(cab)];
    c.Taste = static_cast<Integer>(lu & 31);
    // Cab 1's own list offers selection 7 ("FA0v + FA7"): cutting it would rewrite the CV on OK.
    c.Ausgang = static_cast<Integer>(lu / 32 > last_output(cab) ? 0 : lu / 32);
    c.Ausgang2 = static_cast<Integer>(extra & 7);
    c.Ausgang3 = static_cast<Integer>((extra & 56) / 8);
    c.Consist = static_cast<Integer>((extra & 128) ? 1 : 0);
    const std::string fa0 = cab == 0 ? "FA0v" : "FA0r";
    // A list position equals its stored code: position 0 is "Nur FA0x" or "   ---", and position o
    // adds output FA o.
    QStringList first{QString::fromStdString("Nur " + fa0)}, more{QStringLiteral("   ---")};
    for (int o = 1; o <= last_output(cab); ++o) {
      first << QString::fromStdString(fa0 + " + FA" + std::to_string(o));
      more << QStringLiteral("+ FA%1").arg(o);
    }
    // The lists are cleared because Fill_Controls refills them on every show.
    for (QComboBox* list : {com_Ausgang[cab], com_Ausgang2[cab], com_Ausgang3[cab]}) list->clear();
    com_Ausgang[cab]->addItems(first);
    com_Ausgang2[cab]->addItems(more);
    com_Ausgang3[cab]->addItems(more);
    select_position(com_Ausgang[cab], c.Ausgang);
    select_position(com_Ausgang2[cab], c.Ausgang2);
    select_position(com_Ausgang3[cab], c.Ausgang3);
    chk_Lu_Consist[cab]->setChecked(c.Consist == 1);
    chk_Lu[cab]->setChecked(k > 0 && c.Taste == k);
  }
  for (QCheckBox* box : {chk_rangiertaste, chk_halbg, chk_Lu[0], chk_Lu[1], chk_Lu_Consist[0], chk_Lu_Consist[1]})
    box->setEnabled(k != 0);
  cls_project& p = Akt_Project();
  const auto& table = Tasten_Tabelle();
  for (int o = 0; o < 15; ++o) {
    txt_FA_Name[o]->setText(QString::fromStdString(p.FA_Text(static_cast<Integer>(o))));
    ui::set_caption(chk_FA[o], Get_FA_Name(static_cast<Integer>(o)));
    // The key table is read only for keys 0 to 29. entry[k][0] fills the FAv column and
    // entry[k][1] the FA column.
    const bool key = k >= 0 && k <= 29;
    chk_FAv[o]->setChecked(key && table.entry[static_cast<std::size_t>(k)][0][static_cast<std::size_t>(o)]);
    chk_FA[o]->setChecked(key && table.entry[static_cast<std::size_t>(k)][1][static_cast<std::size_t>(o)]);
  }
  for (int cab = 0; cab < 2; ++cab) {
    const bool on = chk_Lu[cab]->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(com_Ausgang[cab]), static_cast<QWidget*>(com_Ausgang2[cab]),
                       static_cast<QWidget*>(com_Ausgang3[cab])})
      w->setEnabled(on);
    // A cab's lists follow its suppression box, and the consist box also needs a key other than 0.
    chk_Lu_Consist[cab]->setEnabled(on && k != 0);
  }
}

void frm_change_tasten::chk_Lu_Click(int cab) {
  const bool on = chk_Lu[cab]->isChecked();
  com_Ausgang[cab]->setEnabled(on);
  com_Ausgang2[cab]->setEnabled(on);
  com_Ausgang3[cab]->setEnabled(on);
  chk_Lu_Consist[cab]->setEnabled(on);
  // Unchecking clears the consist box, so checking suppression again starts without consist. OK
  // does not read the box while suppression is off.
  if (!on) chk_Lu_Consist[cab]->setChecked(false);
}

// A checked box writes this key. An unchecked box clears its CV only if that CV still names this
// key, so another key's role survives: with CV 155 = 5, OK for F3 leaves it at 5.
void frm_change_tasten::cmd_ok_Click() {
  const Integer k = Taste_Nr;
  if (chk_rangiertaste->isChecked()) Set_CV_Value(156, k);
  else if ((Get_CV_Wert(156) & 31) == k) Set_CV_Value(156, 0);
  if (chk_halbg->isChecked()) Set_CV_Value(155, k);
  else if (Get_CV_Wert(155) == k) Set_CV_Value(155, 0);
  for (int cab = 0; cab < 2; ++cab) {
    const Cab& c = cab_[static_cast<std::size_t>(cab)];
    if (chk_Lu[cab]->isChecked()) {
      // Key 4 with first list position 2 gives 32 * 2 + 4 = 68. A third choice of 1, a second of 3
      // and consist give 8 + 3 + 128 = 139.
      Set_CV_Value(107 + cab, 32 * position_or(com_Ausgang[cab], c.Ausgang) + k);
      Set_CV_Value(109 + cab, 8 * position_or(com_Ausgang3[cab], c.Ausgang3) + position_or(com_Ausgang2[cab], c.Ausgang2) +
                                  (chk_Lu_Consist[cab]->isChecked() ? 128 : 0));
    } else if (c.Taste == k) {
      Set_CV_Value(107 + cab, 0);
      Set_CV_Value(109 + cab, 0);
    }
  }
  cls_project& p = Akt_Project();
  // All 15 names are stored, whether or not they changed.
  for (int o = 0; o < 15; ++o) p.set_FA_Text(static_cast<Integer>(o), txt_FA_Name[o]->text().toStdString());
  accept();
}

}  // namespace sounddesk
