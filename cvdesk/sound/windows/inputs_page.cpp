/*
 * Shows and edits page 7 of the main window: four switch inputs, eight servos, four pantograph
 * rows, and the pantograph switch of the diesel set. The constructor looks up each numbered
 * control on the page by element name and wires it to a handler for its index. FillKeyCombos
 * refills the servo and pantograph lists, and LoadReedPantoServo copies project CVs into every
 * control; both hold an Event_Lock_Raised while they run. The handlers write the project CVs
 * directly, either through sound_params::Write_Cv_From_Control or through the project's set_CV.
 */
#include "cvdesk/sound/windows/inputs_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/package_file.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/sound/sound_params.h"
#include "cvdesk/sound/windows/sound_controls.h"

using sound_controls::Element;
using sound_controls::Locked;
using sound_controls::Need;

namespace {

// Sample CV of switch input i. The CV after it holds that input's volume.
Long reed_cv(int i) { return Get_Reed_CV(static_cast<Integer>(i)); }

}  // namespace

Inputs_Page::Inputs_Page(Frm_Main& w) : QObject(w.SSTab1().page(7)), w_(&w) {
  setObjectName("Inputs_Page");
  QWidget* page = w.SSTab1().page(7);
  // One loop wires both the four switch inputs and the four pantograph rows, since both have four
  // entries.
  for (int i = 0; i < 4; ++i) {
    Combo_Reed[i] = Need<QComboBox>(page, Element("Combo_Reed", i));
    Sli_Reed_Vol[i] = Need<QSlider>(page, Element("Sli_Reed_Vol", i));
    txt_Reed_Dauer[i] = Need<QLineEdit>(page, Element("txt_Reed_Dauer", i));
    Combo_Panto_Tast[i] = Need<QComboBox>(page, Element("Combo_Panto_Tast", i));
    Combo_Panto_Richt[i] = Need<QComboBox>(page, Element("Combo_Panto_Richt", i));
    Combo_Panto_Sound[i] = Need<QCheckBox>(page, Element("Combo_Panto_Sound", i));
    connect(Combo_Reed[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, i](int) { Combo_Reed_Click(i); }));
    connect(Sli_Reed_Vol[i], &QSlider::valueChanged, this, ui::guarded([this, i](int) { Sli_Reed_Vol_Change(i); }));
    // The time box is given a lambda that names the CV it writes, here the duration CV of input i.
    sound_controls::Connect_Time_Box(txt_Reed_Dauer[i], this, [i] { return Long{Get_Reed_Dauer_CV(static_cast<Integer>(i))}; });
    // Each of the row's three controls rewrites the whole packed pantograph byte, not just its own
    // part.
    connect(Combo_Panto_Tast[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, i](int) { WritePantoRow(i); }));
    connect(Combo_Panto_Richt[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, i](int) { WritePantoRow(i); }));
    connect(Combo_Panto_Sound[i], &QCheckBox::toggled, this, ui::guarded([this, i](bool) { WritePantoRow(i); }));
  }
  for (int i = 0; i < 8; ++i) {
    lab_Servo[i] = Need<QLabel>(page, Element("lab_Servo", i));
    Combo_Servo[i] = Need<QComboBox>(page, Element("Combo_Servo", i));
    connect(Combo_Servo[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, i](int) { Combo_Servo_Click(i); }));
  }
  chk_panto_deakt = Need<QCheckBox>(page, "chk_panto_deakt");
  connect(chk_panto_deakt, &QCheckBox::toggled, this, ui::guarded([this](bool) { chk_panto_deakt_Click(); }));
}

// The lock is held while the lists are refilled, so re-selecting the kept entries writes no CV.
void Inputs_Page::FillKeyCombos() {
  Event_Lock_Raised lock;
  const auto servo = sound_params::Servo_Lines();
  for (QComboBox* list : Combo_Servo) sound_controls::Refill_Keeping_Selection(list, servo);
  const auto keys = sound_params::Panto_Key_Lines();
  const auto conditions = sound_params::Panto_Condition_Lines();
  for (int i = 0; i < 4; ++i) {
    sound_controls::Refill_Keeping_Selection(Combo_Panto_Tast[i], keys);
    sound_controls::Refill_Keeping_Selection(Combo_Panto_Richt[i], conditions);
  }
}

void Inputs_Page::LoadReedPantoServo() {
  Event_Lock_Raised lock;
  cls_project& p = Akt_Project();
  const bool tr = p.CDecoder.TRDecoder_Aktiv();
  // lab_Servo[4] stands for servos 5 to 8. Visibility changes only when it disagrees with the TR
  // state: with TR active and the label hidden, all four are shown.
  if (tr == lab_Servo[4]->isHidden()) {
    for (int i = 4; i < 8; ++i) {
      lab_Servo[i]->setVisible(tr);
      Combo_Servo[i]->setVisible(tr);
    }
  }
  // Each servo CV holds a code, which Servo_Code_to_Index turns into the list line.
  for (int i = 0; i < 8; ++i) Combo_Servo[i]->setCurrentIndex(Servo_Code_to_Index(sound_controls::Project_CV(Get_Servo_CV(static_cast<Integer>(i)))));
  for (int i = 0; i < 4; ++i) {
    // The byte packs the key in bits 0 to 4, the condition in bits 5 and 6, and the sound flag in
    // bit 7. For example, 163 gives key 3, condition (32 / 32) = 1 and sound on.
    const int v = sound_controls::Project_CV(Get_Panto_CV(static_cast<Integer>(i)));
    // All five key bits set names no key: the list keeps what it showed.
    if ((v & 31) <= 30) Combo_Panto_Tast[i]->setCurrentIndex(v & 31);
    Combo_Panto_Richt[i]->setCurrentIndex((v & 96) / 32);
    Combo_Panto_Sound[i]->setChecked((v & 128) != 0);
  }
  // The pantograph switch is refreshed only while a project is loaded; otherwise the box keeps its
  // state.
  if (package_file::Project_loaded()) chk_panto_deakt->setChecked(p.DieselSet_Pantodeakt() != 0);
  for (int i = 0; i < 4; ++i) {
    const Long c = reed_cv(i);
    // Input i's sample list is built from its sample CV, and its slider from the next CV.
    sound_controls::Fill_Sample_List(Combo_Reed[i], sound_params::Plain_Sample_Lines(w_->SampleList, sound_controls::Project_CV(c)));
    sound_controls::Show_Volume(Sli_Reed_Vol[i], sound_controls::Project_CV(c + 1));
    sound_controls::Show_Number(txt_Reed_Dauer[i], sound_controls::Project_CV(Get_Reed_Dauer_CV(static_cast<Integer>(i))));
  }
}

void Inputs_Page::Combo_Reed_Click(int i) {
  if (Locked()) return;
  sound_params::Write_Cv_From_Control(reed_cv(i), sound_params::Sample_Of_Plain_Line(w_->SampleList, Combo_Reed[i]->currentIndex()));
}

void Inputs_Page::Sli_Reed_Vol_Change(int i) {
  if (Locked()) return;
  sound_params::Write_Cv_From_Control(reed_cv(i) + 1, sound_controls::Volume_Of(Sli_Reed_Vol[i]));
}

void Inputs_Page::Combo_Servo_Click(int i) {
  if (Locked()) return;
  const int line = Combo_Servo[i]->currentIndex();
  // Index -1, which an empty list reports, writes nothing.
  if (line < 0) return;
  cls_project& p = Akt_Project();
  const Long servo_cv = Get_Servo_CV(static_cast<Integer>(i));
  // The project's own write: servo CVs never become loco-specific here.
  p.set_CV(servo_cv, Servo_Index_to_Code(static_cast<Integer>(line)));
  // The code is read back from the project rather than taken from the conversion. Codes 94 to 97
  // belong to pantograph rows 0 to 3: code 96 selects Combo_Panto_Tast[2].
  const int code = p.CV(servo_cv);
  if (code >= 94 && code <= 97) {
    QComboBox* key = Combo_Panto_Tast[static_cast<std::size_t>(code - 94)];
    // Selecting F1 there runs that row's write once.
    if (key->currentIndex() == 0) key->setCurrentIndex(1);
  }
}

void Inputs_Page::WritePantoRow(int row) {
  if (Locked()) return;
  // Panto_Byte packs key, condition and sound flag into the layout that LoadReedPantoServo
  // unpacks.
  const Integer v = sound_params::Panto_Byte(Combo_Panto_Tast[row]->currentIndex(), Combo_Panto_Richt[row]->currentIndex(),
                                             Combo_Panto_Sound[row]->isChecked());
  Akt_Project().set_CV(Get_Panto_CV(static_cast<Integer>(row)), static_cast<Byte>(v));
}

void Inputs_Page::chk_panto_deakt_Click() {
  if (Locked()) return;
  // A steam set stores nothing, yet the project counts as changed.
  Akt_Project().set_DieselSet_Pantodeakt(chk_panto_deakt->isChecked() ? 1 : 0);
  // The modified mark is set even when the value stored is unchanged.
  Set_Modified(true);
}
