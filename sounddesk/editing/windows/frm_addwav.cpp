/*
 * Runs the modal sample dialog, which either stores a freshly read WAV as a new sample record or
 * changes the type and description of an existing one, depending on Edit_Nr. The caller fills the
 * Wav_ fields (directly or through Set_Wav) and Edit_Nr, then calls Show_Modal, which runs
 * Form_Load to caption the controls, lay out the type buttons and preselect a type before exec.
 * One static table gives each type button its frame, caption text row and sample type. selected_
 * holds the chosen table index, and cmdTyp_Click moves the green highlight. OK and the proceed
 * button both end in Store_Sample and differ only in Open_Loop_Editor.
 */
#include "sounddesk/editing/windows/frm_addwav.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "common/platform/dialogs.h"
#include "common/platform/path_split.h"
#include "common/project/Module_ksq.h"
#include "common/project/sample_texts.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// All positions and sizes here are in twips, like every make_twips and place_twips call.
// kFrameWidth is the inner width of the three type frames and limits how many buttons fit in a
// row.
constexpr int kFrameWidth = 7095;
constexpr int kButtonLeft = 240, kButtonTop = 360, kButtonWidth = 1575, kButtonHeight = 375;
constexpr int kRowStep = 480, kColumnGap = 120;
// Set on the Button role of the selected button's palette; cmdTyp_Click gives the previous button
// the dialog's palette back.
const QColor kSelectedColour(200, 250, 200);

// A caption too wide for its button breaks at the last blank that lets the first line fit.
QString Wrapped_Caption(const QPushButton* b, const QString& text) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  // room is the width of the style's contents rectangle, so the bevel and padding are not counted
  // as space for text.
  const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
  const QFontMetrics fm(b->font());
  if (fm.horizontalAdvance(text) <= room) return text;
  // Blanks are tried from the last one backwards, so the first line keeps as many words as fit. at
  // > 0 skips a blank at position 0, which would leave an empty first line. Only the first line is
  // measured.
  for (qsizetype at = text.lastIndexOf(' '); at > 0; at = text.lastIndexOf(' ', at - 1))
    if (fm.horizontalAdvance(text.left(at)) <= room) return text.left(at) + "\n" + text.mid(at + 1);
  // No blank gives a first line that fits, so the caption stays on one line.
  return text;
}

}  // namespace

// The buttons' display order; i is both the button's object-name index and the value kept in
// selected_. The entries of one frame must stay together, because Place_Type_Buttons restarts at
// the frame's top left whenever the frame changes.
const std::array<frm_addwav::Type_Button, frm_addwav::kTypeButtons>& frm_addwav::Type_Buttons() {
  static const std::array<Type_Button, kTypeButtons> buttons = {{
      {0, 88, 127}, {0, 75, 3},   {0, 80, 8},   {0, 81, 9},   {0, 78, 6},   {0, 82, 10},  {0, 23, 130},
      {1, 73, 1},   {1, 74, 2},   {1, 76, 4},   {1, 77, 5},   {1, 79, 7},   {1, 83, 11},  {1, 85, 128},
      {1, 87, 133}, {2, 84, 12},  {2, 188, 13}, {2, 112, 131}, {2, 116, 137}, {2, 114, 136}, {2, 113, 134},
      {2, 117, 141}, {2, 118, 142}, {2, 189, 138}, {2, 190, 139}, {2, 191, 140},
  }};
  return buttons;
}

frm_addwav::frm_addwav(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_addwav");
  setModal(true);
  setWindowTitle("Sample Konfiguration");
  setFixedSize(twips::to_px(7575), twips::to_px(8175));

  Frame1 = ui::make_twips<QGroupBox>(this, "Frame1", 120, 120, 7335, 1215);
  lab_Name = ui::make_twips<QLabel>(Frame1, "lab_Name", 240, 300, 6855, 255);
  lab_Samplerate = ui::make_twips<QLabel>(Frame1, "lab_Samplerate", 240, 570, 6855, 255);
  lab_Length = ui::make_twips<QLabel>(Frame1, "lab_Length", 240, 840, 6855, 255);

  Frame2 = ui::make_twips<QGroupBox>(this, "Frame2", 120, 1440, 7335, 5145);
  Frame_Allgemein = ui::make_twips<QGroupBox>(Frame2, "Frame_Allgemein", 120, 300, kFrameWidth, 1335);
  Frame_Dampf = ui::make_twips<QGroupBox>(Frame2, "Frame_Dampf", 120, 1755, kFrameWidth, 1335);
  Frame_Diesel = ui::make_twips<QGroupBox>(Frame2, "Frame_Diesel", 120, 3210, kFrameWidth, 1815);
  QGroupBox* frames[] = {Frame_Allgemein, Frame_Dampf, Frame_Diesel};
  // Each button stores its index as property "Index" and its sample type as "Tag". The click
  // lambda captures i, so cmdTyp_Click gets the table index.
  for (int i = 0; i < kTypeButtons; ++i) {
    const Type_Button& t = Type_Buttons()[static_cast<std::size_t>(i)];
    auto* b = new QPushButton(frames[t.frame]);
    b->setObjectName(QString("cmdTyp(%1)").arg(i));
    b->setProperty("Index", i);
    b->setProperty("Tag", QString::number(t.art));
    b->setAutoDefault(false);
    b->setAutoFillBackground(true);
    // The designed buttons are small: their captions take a smaller font to fit on two lines.
    QFont small = b->font();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    b->setFont(small);
    cmdTyp[static_cast<std::size_t>(i)] = b;
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmdTyp_Click(i); }));
  }
  // Placement runs again in Form_Load before the captions are wrapped.
  Place_Type_Buttons();

  Frame3 = ui::make_twips<QGroupBox>(this, "Frame3", 120, 6690, 7335, 735);
  txt_infos = ui::make_twips<QLineEdit>(Frame3, "txt_infos", 240, 300, 6855, 315);

  Command1 = ui::make_twips<QPushButton>(this, "Command1", 120, 7560, 2295, 495);
  cmd_weiter = ui::make_twips<QPushButton>(this, "cmd_weiter", 2640, 7560, 2295, 495);
  Command2 = ui::make_twips<QPushButton>(this, "Command2", 5160, 7560, 2295, 495);
  Command1->setDefault(true);
  ui::set_caption(Command1, "OK");
  connect(Command1, &QPushButton::clicked, this, ui::guarded([this](bool) { Command1_Click(); }));
  connect(cmd_weiter, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_weiter_Click(); }));
  connect(Command2, &QPushButton::clicked, this, ui::guarded([this](bool) { Command2_Click(); }));
}

void frm_addwav::Place_Type_Buttons() {
  int left = kButtonLeft, top = kButtonTop, frame = 0;
  for (int i = 0; i < kTypeButtons; ++i) {
    const Type_Button& t = Type_Buttons()[static_cast<std::size_t>(i)];
    if (t.frame != frame) {
      frame = t.frame;
      left = kButtonLeft;
      top = kButtonTop;
    }
    ui::place_twips(cmdTyp[static_cast<std::size_t>(i)], left, top, kButtonWidth, kButtonHeight);
    left += kButtonWidth + kColumnGap;
    // A row ends once the next button would pass kFrameWidth - kButtonWidth = 5520. Left runs 240,
    // 1935, 3630, 5325, then 7020 wraps, so a row holds four buttons. The 11 diesel buttons take
    // three rows, with the last top at 1320.
    if (left > kFrameWidth - kButtonWidth) {
      left = kButtonLeft;
      top += kRowStep;
    }
  }
}

void frm_addwav::Set_Wav(const Wav_Info& w, const std::string& name, const std::string& subdir) {
  Wav_Name = name;
  Wav_Path = subdir;
  Wav_Size = w.SampleCount;
  Wav_DataPos = w.DataStart;
  Wav_Loop = w.CueFound;
  Wav_L1 = w.LoopStart;
  Wav_L2 = w.LoopEnd;
  // The loop points pass through Keep_Loop_Inside with the sample count before they are kept.
  Keep_Loop_Inside(Wav_L1, Wav_L2, Wav_Size);
  // Wav_SR holds the reader's rate code, not a rate in Hz; Form_Load shows a length only for codes
  // 1 to 3.
  Wav_SR = static_cast<Integer>(w.RateCode);
  Wav_Res = w.Bits;
}

void frm_addwav::Form_Load() {
  auto& c = ctx();
  setWindowTitle(QString::fromStdString("Sample-" + Txt(53)));
  ui::set_caption(Frame1, Txt(192));
  ui::set_caption(Frame2, Txt(193));
  ui::set_caption(Frame3, Txt(187));
  ui::set_caption(Frame_Allgemein, Txt(300));
  ui::set_caption(Frame_Dampf, Txt(10));
  ui::set_caption(Frame_Diesel, Txt(301));
  ui::set_caption(cmd_weiter, Txt(298));
  ui::set_caption(Command2, Txt(194));
  // The proceed-to-loop button exists only when adding, since editing changes nothing but type and
  // description.
  cmd_weiter->setVisible(Edit_Nr == 0);

  // Re-placing resets every button to kButtonHeight first, so the taller button from an earlier
  // show in another language does not persist. Wrapped_Caption then measures the placed width.
  Place_Type_Buttons();
  for (int i = 0; i < kTypeButtons; ++i) {
    QPushButton* b = cmdTyp[static_cast<std::size_t>(i)];
    // Its caption needs two lines in English.
    if (i == 3 && c.Sprache == 1) b->resize(b->width(), twips::to_px(600));
    b->setText(Wrapped_Caption(b, QString::fromStdString(Txt(Type_Buttons()[static_cast<std::size_t>(i)].text_row))));
  }

  if (Edit_Nr != 0) {
    const Sample_Rec& s = c.Samples.at(static_cast<std::size_t>(Edit_Nr));
    for (int i = 0; i < kTypeButtons; ++i)
      if (Type_Buttons()[static_cast<std::size_t>(i)].art == s.ART) selected_ = i;
    Wav_SR = static_cast<Integer>(s.SR);
    Wav_Res = s.RES;
    Wav_Name = s.NAME;
    Wav_Size = s.SIZE;
    txt_infos->setText(QString::fromStdString(s.INFO));
  } else {
    selected_ = 0;
    txt_infos->setText(QString::fromStdString(Datei_ohne_Ext(Wav_Name)));
  }
  // Paints the highlight on the preselected button.
  cmdTyp_Click(selected_);

  ui::set_caption(lab_Samplerate, sample_texts::Format_Text(Wav_SR, Wav_Res == 16));
  // Any rate code other than 1 to 3 shows the length label's text followed only by ": ".
  ui::set_caption(lab_Length, Wav_SR >= 1 && Wav_SR <= 3 ? sample_texts::Length_Text(Wav_Size, Wav_SR) : Txt(195) + ": ");
  ui::set_caption(lab_Name, "Name: " + Wav_Name);
}

void frm_addwav::Show_Modal() {
  // Cleared before the dialog opens, so after exec the caller sees a non-zero number only if
  // Store_Sample stored a new sample.
  if (Edit_Nr == 0) ctx().Added_Sample_Nr = 0;
  Form_Load();
  exec();
}

void frm_addwav::cmdTyp_Click(int index) {
  QPushButton* old = cmdTyp[static_cast<std::size_t>(selected_)];
  old->setPalette(palette());
  QPushButton* now = cmdTyp[static_cast<std::size_t>(index)];
  QPalette p = now->palette();
  p.setColor(QPalette::Button, kSelectedColour);
  now->setPalette(p);
  selected_ = index;
}

void frm_addwav::Command1_Click() {
  ctx().Open_Loop_Editor = false;
  Store_Sample();
}

void frm_addwav::cmd_weiter_Click() {
  ctx().Open_Loop_Editor = true;
  Store_Sample();
}

void frm_addwav::Command2_Click() {
  if (Edit_Nr == 0) ctx().Added_Sample_Nr = 0;
  QDialog::reject();
}

// Routes Escape and the close box through Command2_Click, so add mode clears Added_Sample_Nr there
// too.
void frm_addwav::reject() { Command2_Click(); }

void frm_addwav::Store_Sample() {
  auto& c = ctx();
  const std::string info = txt_infos->text().toStdString();
  // An empty description is refused and the dialog stays open, with Open_Loop_Editor as the
  // pressed button set it.
  if (info.empty()) {
    c.dialogs().message(Txt(299), "Error", ui::MsgIcon::Critical);
    return;
  }
  const Integer art = Type_Buttons()[static_cast<std::size_t>(selected_)].art;
  if (Edit_Nr != 0) {
    Sample_Rec& s = c.Samples.at(static_cast<std::size_t>(Edit_Nr));
    s.ART = art;
    s.INFO = info;
  } else {
    const Integer n = Next_Sample_Number();
    // 0 from Next_Sample_Number means no number is free; nothing is stored and the dialog stays
    // open.
    if (n == 0) {
      c.dialogs().message(Txt(285), OwnText("title_warning"), ui::MsgIcon::Critical);
      return;
    }
    if (n > c.Max_Sample_Nr) c.Max_Sample_Nr = n;
    Sample_Rec& s = c.Samples[static_cast<std::size_t>(n)];
    // The record is reset first, so any field not set below takes the Sample_Rec default instead
    // of keeping an earlier sample's value.
    s = Sample_Rec{};
    s.NAME = Wav_Name;
    s.PFAD = Wav_Path;
    s.ART = art;
    s.SIZE = Wav_Size;
    s.DATAPOS = Wav_DataPos;
    s.L1 = Wav_L1;
    s.L2 = Wav_L2;
    s.LOOP = Wav_Loop;
    s.Event1Pos = 0;
    // The events span the whole sample: 44100 samples give 0 and 44099.
    s.Event2Pos = Wav_Size - 1;
    s.SR = Wav_SR;
    s.RES = Wav_Res;
    s.INFO = info;
    s.ID = Sample_ID_From_Name(Wav_Name, true);
    c.Added_Sample_Nr = n;
  }
  // Both modes mark the project modified and close with accept.
  Set_Modified(true);
  accept();
}

}  // namespace sounddesk
