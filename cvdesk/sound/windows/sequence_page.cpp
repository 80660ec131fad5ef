/*
 * Shows and edits page 6 of the main window: the sequence sounds with their volumes, the HG set,
 * and the random generators with sample, volume, two flags and three time boxes. The constructor
 * looks up only element 0 of each repeated control and wires it. FillSequenceRandomLists later
 * clones the other rows and generators from element 0 once, and LoadSequenceRandomSets fills every
 * existing control from the project under the event lock. Handlers write CVs unless Locked().
 * Focus-out on a time box runs leave checks that fix its text, and those fixes write through the
 * box's own connection.
 */
#include "cvdesk/sound/windows/sequence_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/sound/sound_params.h"
#include "cvdesk/sound/windows/sound_controls.h"

using sound_controls::Element;
using sound_controls::Locked;
using sound_controls::Need;

namespace {

// Offset passed to Make_Element_As for each cloned row, multiplied by the row's index there.
constexpr Single kSequencePitch = 360;

// A row maps to its sound number, and that number gives the CV pair of sample and volume.
Integer sequence_sound(int row) { return Get_Abl_Nummer(static_cast<Integer>(row)); }
Long sequence_cv(int row) { return Get_Abl_CV(sequence_sound(row)); }
Long generator_cv(int i) { return Get_Zuf_CV(static_cast<Integer>(i)); }
Long generator_time_cv(int i) { return Get_Zuf_Zeit_CV(static_cast<Integer>(i)); }

// The rows whose volume this page does not offer.
bool volume_hidden(int row) { return row == 5 || row == 6 || row == 7 || row == 9; }

}  // namespace

Sequence_Page::Sequence_Page(Frm_Main& w) : QObject(w.SSTab1().page(6)), w_(&w) {
  setObjectName("Sequence_Page");
  QWidget* page = w.SSTab1().page(6);
  // Every row label exists on the page already; the other sequence controls exist only as element
  // 0 until they are cloned.
  for (int i = 0; i < kSequenceRows; ++i) Lab_Abl[i] = Need<QLabel>(page, Element("Lab_Abl", i));
  Combo_Abl[0] = Need<QComboBox>(page, Element("Combo_Abl", 0));
  Sli_Abl_Vol[0] = Need<QSlider>(page, Element("Sli_Abl_Vol", 0));
  Combo_HG_Set = Need<QComboBox>(page, "Combo_HG_Set");
  lab_zuf[0] = Need<QLabel>(page, Element("lab_zuf", 0));
  Combo_Zuf[0] = Need<QComboBox>(page, Element("Combo_Zuf", 0));
  Sli_Zuf_Vol[0] = Need<QSlider>(page, Element("Sli_Zuf_Vol", 0));
  chk_Zuf_Stand[0] = Need<QCheckBox>(page, Element("chk_Zuf_Stand", 0));
  chk_Zuf_Fahrt[0] = Need<QCheckBox>(page, Element("chk_Zuf_Fahrt", 0));
  txt_Zuf_Min[0] = Need<QLineEdit>(page, Element("txt_Zuf_Min", 0));
  txt_Zuf_Max[0] = Need<QLineEdit>(page, Element("txt_Zuf_Max", 0));
  txt_Zuf_Dauer[0] = Need<QLineEdit>(page, Element("txt_Zuf_Dauer", 0));
  connect_sequence_row(0);
  connect_generator(0);
  connect(Combo_HG_Set, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_HG_Set_Click(); }));
}

// Used for row 0 here and for each cloned row, so all rows share one wiring.
void Sequence_Page::connect_sequence_row(int i) {
  connect(Combo_Abl[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, i](int) { Combo_Abl_Click(i); }));
  connect(Sli_Abl_Vol[i], &QSlider::valueChanged, this, ui::guarded([this, i](int) { Sli_Abl_Vol_Change(i); }));
}

void Sequence_Page::connect_generator(int i) {
  connect(Combo_Zuf[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, i](int) { Combo_Zuf_Click(i); }));
  connect(Sli_Zuf_Vol[i], &QSlider::valueChanged, this, ui::guarded([this, i](int) { Sli_Zuf_Vol_Change(i); }));
  connect(chk_Zuf_Stand[i], &QCheckBox::toggled, this, ui::guarded([this, i](bool) { chk_Zuf_Stand_Click(i); }));
  connect(chk_Zuf_Fahrt[i], &QCheckBox::toggled, this, ui::guarded([this, i](bool) { chk_Zuf_Fahrt_Click(i); }));
  // The three time boxes write the generator's time CVs t, t + 1 and t + 2.
  sound_controls::Connect_Time_Box(txt_Zuf_Min[i], this, [i] { return generator_time_cv(i); });
  sound_controls::Connect_Time_Box(txt_Zuf_Max[i], this, [i] { return generator_time_cv(i) + 1; });
  sound_controls::Connect_Time_Box(txt_Zuf_Dauer[i], this, [i] { return generator_time_cv(i) + 2; });
  // The filter makes focus leaving any of these boxes run its leave check in eventFilter.
  for (QLineEdit* box : {txt_Zuf_Min[i], txt_Zuf_Max[i], txt_Zuf_Dauer[i]}) box->installEventFilter(this);
}

void Sequence_Page::FillSequenceRandomLists() {
  // The flag makes a second call return at once, so rows are never cloned, wired or listed twice.
  if (rows_made_) return;
  rows_made_ = true;
  for (int i = 1; i < kSequenceRows; ++i) {
    Combo_Abl[i] = sound_controls::Make_Element_As(Combo_Abl[0], i, kSequencePitch);
    Sli_Abl_Vol[i] = sound_controls::Make_Element_As(Sli_Abl_Vol[0], i, kSequencePitch);
    connect_sequence_row(i);
  }
  // Rows 5, 6, 7 and 9 keep their slider hidden, so their volume is not offered.
  for (int i = 0; i < kSequenceRows; ++i)
    if (volume_hidden(i)) Sli_Abl_Vol[i]->setVisible(false);
  // The HG set lines are added only here, once; the guard above prevents duplicates.
  for (const auto& line : sound_params::HG_Set_Lines()) Combo_HG_Set->addItem(QString::fromStdString(line));
  for (int i = 1; i < kGenerators; ++i) {
    lab_zuf[i] = sound_controls::Make_Element_As(lab_zuf[0], i, kSequencePitch);
    // Copies are labelled from Z2 on: generator i = 1 shows "Z2".
    lab_zuf[i]->setText(QStringLiteral("Z%1").arg(i + 1));
    Combo_Zuf[i] = sound_controls::Make_Element_As(Combo_Zuf[0], i, kSequencePitch);
    Sli_Zuf_Vol[i] = sound_controls::Make_Element_As(Sli_Zuf_Vol[0], i, kSequencePitch);
    txt_Zuf_Min[i] = sound_controls::Make_Element_As(txt_Zuf_Min[0], i, kSequencePitch);
    txt_Zuf_Max[i] = sound_controls::Make_Element_As(txt_Zuf_Max[0], i, kSequencePitch);
    txt_Zuf_Dauer[i] = sound_controls::Make_Element_As(txt_Zuf_Dauer[0], i, kSequencePitch);
    chk_Zuf_Stand[i] = sound_controls::Make_Element_As(chk_Zuf_Stand[0], i, kSequencePitch);
    chk_Zuf_Fahrt[i] = sound_controls::Make_Element_As(chk_Zuf_Fahrt[0], i, kSequencePitch);
    connect_generator(i);
  }
}

void Sequence_Page::LoadSequenceRandomSets() {
  Event_Lock_Raised lock;
  const SampleList& samples = w_->SampleList;
  for (int i = 0; i < kSequenceRows; ++i) {
    // Rows that are not yet cloned are null and are skipped, so a load before
    // FillSequenceRandomLists fills only row 0.
    if (!Combo_Abl[i]) continue;
    const Long c = sequence_cv(i);
    auto lines = sound_params::Sorted_Sample_Lines(samples, sequence_sound(i), sound_controls::Project_CV(c));
    // The sorted list's entry is kept per row, so Combo_Abl_Click can map a list index back to a
    // sample.
    abl_entries_[static_cast<std::size_t>(i)] = lines.entry;
    sound_controls::Fill_Sample_List(Combo_Abl[i], lines);
    sound_controls::Show_Volume(Sli_Abl_Vol[i], sound_controls::Project_CV(c + 1));
  }
  const int set = sound_controls::Project_CV(724);
  // CV 724 is the HG set index. A value beyond the list leaves the list showing what it did.
  if (set < Combo_HG_Set->count()) Combo_HG_Set->setCurrentIndex(set);
  for (int i = 0; i < kGenerators; ++i) {
    if (!Combo_Zuf[i]) continue;
    const Long c = generator_cv(i);
    sound_controls::Fill_Sample_List(Combo_Zuf[i], sound_params::Plain_Sample_Lines(samples, sound_controls::Project_CV(c)));
    sound_controls::Show_Volume(Sli_Zuf_Vol[i], sound_controls::Project_CV(c + 1));
    // Bits 3 and 6 of the generator's CV c + 2 are the standing and driving flags.
    sound_controls::Show_Flag(chk_Zuf_Stand[i], c + 2, 3);
    sound_controls::Show_Flag(chk_Zuf_Fahrt[i], c + 2, 6);
    const Long t = generator_time_cv(i);
    sound_controls::Show_Number(txt_Zuf_Min[i], sound_controls::Project_CV(t));
    sound_controls::Show_Number(txt_Zuf_Max[i], sound_controls::Project_CV(t + 1));
    sound_controls::Show_Number(txt_Zuf_Dauer[i], sound_controls::Project_CV(t + 2));
  }
}

// ---- handlers ----

void Sequence_Page::Combo_Abl_Click(int i) {
  if (Locked()) return;
  // The entry saved when the list was filled maps the index back, since this list is sorted per
  // sound.
  const Integer sample =
      sound_params::Sample_Of_Line(w_->SampleList, abl_entries_[static_cast<std::size_t>(i)], Combo_Abl[i]->currentIndex());
  sound_params::Write_Cv_From_Control(sequence_cv(i), sample);
}

void Sequence_Page::Sli_Abl_Vol_Change(int i) {
  if (Locked()) return;
  sound_params::Write_Cv_From_Control(sequence_cv(i) + 1, sound_controls::Volume_Of(Sli_Abl_Vol[i]));
}

void Sequence_Page::Combo_HG_Set_Click() {
  if (Locked()) return;
  const int line = Combo_HG_Set->currentIndex();
  // Index -1 from an empty list writes nothing. Otherwise the line itself is the stored set index.
  if (line >= 0) sound_params::Write_Cv_From_Control(724, static_cast<Integer>(line));
}

void Sequence_Page::Combo_Zuf_Click(int i) {
  if (Locked()) return;
  sound_params::Write_Cv_From_Control(generator_cv(i),
                                      sound_params::Sample_Of_Plain_Line(w_->SampleList, Combo_Zuf[i]->currentIndex()));
}

void Sequence_Page::Sli_Zuf_Vol_Change(int i) {
  if (Locked()) return;
  sound_params::Write_Cv_From_Control(generator_cv(i) + 1, sound_controls::Volume_Of(Sli_Zuf_Vol[i]));
}

void Sequence_Page::chk_Zuf_Stand_Click(int i) {
  if (Locked()) return;
  // These are the same bits LoadSequenceRandomSets shows: 3 for standing, 6 for driving.
  sound_controls::Write_Flag(chk_Zuf_Stand[i], generator_cv(i) + 2, 3);
}

void Sequence_Page::chk_Zuf_Fahrt_Click(int i) {
  if (Locked()) return;
  sound_controls::Write_Flag(chk_Zuf_Fahrt[i], generator_cv(i) + 2, 6);
}

// ---- leave checks (they run whatever the lock; the texts they set write through the boxes) ----

namespace {

// The box's number after the common part of the checks: none when the box got its default,
// else the number with 0 corrected to 1.
std::optional<long long> checked_interval(QLineEdit* box, const char* when_empty) {
  // Leading_Number yields nothing for text without a leading number, and the box then gets its
  // default.
  const auto n = sound_params::Leading_Number(box->text().toStdString());
  if (!n) {
    box->setText(when_empty);
    return std::nullopt;
  }
  // An interval of 0 becomes 1, and the box shows the corrected value.
  if (*n == 0) {
    box->setText("1");
    return 1;
  }
  return n;
}

}  // namespace

// The new minimum is compared with the stored maximum CV. For example, 50 against a maximum of 40
// sets the maximum box to 50, which writes that CV.
void Sequence_Page::txt_Zuf_Min_Leave(int i) {
  const auto n = checked_interval(txt_Zuf_Min[i], "40");
  if (n && *n > sound_controls::Project_CV(generator_time_cv(i) + 1)) txt_Zuf_Max[i]->setText(QString::number(*n));
}

void Sequence_Page::txt_Zuf_Max_Leave(int i) {
  const auto n = checked_interval(txt_Zuf_Max[i], "80");
  // Symmetric to the minimum: a new maximum below the stored minimum pulls the minimum box down to
  // it.
  if (n && *n < sound_controls::Project_CV(generator_time_cv(i))) txt_Zuf_Min[i]->setText(QString::number(*n));
}

void Sequence_Page::txt_Zuf_Dauer_Leave(int i) {
  // The duration accepts 0; only text without a leading number is replaced, by "0".
  if (!sound_params::Leading_Number(txt_Zuf_Dauer[i]->text().toStdString())) txt_Zuf_Dauer[i]->setText("0");
}

// Every generator's three boxes are checked against the watched object, and the matching leave
// check runs guarded. The event is always passed on, so the focus change itself still happens.
bool Sequence_Page::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    for (int i = 0; i < kGenerators; ++i) {
      if (watched == txt_Zuf_Min[i]) ui::run_guarded([&] { txt_Zuf_Min_Leave(i); });
      else if (watched == txt_Zuf_Max[i]) ui::run_guarded([&] { txt_Zuf_Max_Leave(i); });
      else if (watched == txt_Zuf_Dauer[i]) ui::run_guarded([&] { txt_Zuf_Dauer_Leave(i); });
    }
  }
  return QObject::eventFilter(watched, e);
}
