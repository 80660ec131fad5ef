/*
 * Modal dialog whose constructor places its controls at fixed twips positions. Form_Load fills the
 * captions and type list, then shows either the WAV info (mode 0) or the chosen sample (any other
 * mode). OK either fills the first free sample number from the WAV or updates the existing
 * sample's type and name. The outcome goes to the context's AddWav_SampleNr.
 */
#include "cvdesk/sound/windows/frm_addwav.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/platform/path_split.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/sound/add_sample.h"

namespace {
template <class W>
W* make(QWidget* parent, const char* name, int left, int top, int width, int height) {
  return ui::make_twips<W>(parent, name, left, top, width, height);
}
}  // namespace

frm_addwav::frm_addwav(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_addwav");
  setModal(true);
  // Size in twips, converted to pixels and fixed.
  setFixedSize(twips::to_px(4815), twips::to_px(4275));

  Frame1 = make<QGroupBox>(this, "Frame1", 120, 120, 4575, 1215);
  lab_Name = make<QLabel>(Frame1, "lab_Name", 120, 300, 4335, 255);
  lab_Samplerate = make<QLabel>(Frame1, "lab_Samplerate", 120, 570, 4335, 255);
  lab_Length = make<QLabel>(Frame1, "lab_Length", 120, 840, 4335, 255);
  Frame2 = make<QGroupBox>(this, "Frame2", 120, 1440, 4575, 735);
  Combo1 = make<QComboBox>(Frame2, "Combo1", 120, 300, 4335, 315);
  Frame3 = make<QGroupBox>(this, "Frame3", 120, 2280, 4575, 1215);
  Label1 = make<QLabel>(Frame3, "Label1", 120, 300, 4335, 255);
  txt_infos = make<QLineEdit>(Frame3, "txt_infos", 120, 600, 4335, 315);
  Command1 = make<QPushButton>(this, "Command1", 1560, 3660, 1455, 495);
  Command2 = make<QPushButton>(this, "Command2", 3240, 3660, 1455, 495);
  // As default button, OK answers Enter typed in the text box.
  Command1->setDefault(true);
  ui::set_caption(Label1, "Beschreibung:");
  ui::set_caption(Command1, "OK");

  connect(Command1, &QPushButton::clicked, this, ui::guarded([this](bool) { Command1_Click(); }));
  connect(Command2, &QPushButton::clicked, this, ui::guarded([this](bool) { Command2_Click(); }));
}

void frm_addwav::Set_Sample_Number(Integer n) {
  // In any mode but 0, Form_Load and OK read through sample_, so this must come before Show_Modal
  // there.
  sample_nr_ = n;
  sample_ = &Akt_Project().Sample(n);
}

void frm_addwav::Form_Load() {
  setWindowTitle(QString::fromStdString("Sample-" + Txt(53)));
  ui::set_caption(Frame1, Txt(192));
  ui::set_caption(Frame2, Txt(193));
  ui::set_caption(Frame3, Txt(187));
  ui::set_caption(Command2, Txt(194));
  Combo1->clear();
  // Each item keeps its type code, and list indices follow Sample_Types order, which OK relies on.
  for (const auto& t : add_sample::Sample_Types()) Combo1->addItem(QString::fromStdString(Txt(t.row)), t.code);

  Long rate_code = 1, frames = 0;
  bool wide = false;
  // Mode 0 shows the WAV info; any other mode shows the stored sample.
  if (mode_ == 0) {
    rate_code = wav_.RateCode;
    wide = wav_.Is16Bit == vb::True;
    frames = wav_.SampleCount;
    Combo1->setCurrentIndex(0);
    txt_infos->setText(QString::fromStdString(Datei_ohne_Ext(wav_.WavName)));
    ui::set_caption(lab_Name, Txt(402) + ": " + wav_.WavName);
  } else {
    // A stored sample's rate and width come from its Init byte; Init of 128 or more (bit 7) means
    // 16 bit.
    rate_code = SampleRateCode(sample_->Init);
    wide = sample_->Init >= 128;
    frames = sample_->Sample_Len;
    Combo1->setCurrentIndex(add_sample::Type_Index(sample_->Art));
    txt_infos->setText(QString::fromStdString(sample_->Name));
    ui::set_caption(lab_Name, "Name: " + sample_->Name);
  }
  ui::set_caption(lab_Length, add_sample::Length_Text(frames, rate_code));
  ui::set_caption(lab_Samplerate, add_sample::Format_Text(rate_code, wide));
}

void frm_addwav::Show_Modal() {
  // Whatever ends the dialog but OK is a cancel: no earlier result survives into this one.
  cvdesk::ctx().AddWav_SampleNr = 0;
  Form_Load();
  exec();
}

void frm_addwav::Command1_Click() {
  auto& result = cvdesk::ctx().AddWav_SampleNr;
  const int selected = Combo1->currentIndex();
  const std::string name = txt_infos->text().toStdString();
  if (mode_ == 0) {
    cls_project& p = Akt_Project();
    // 0 means no number was free: nothing is filled and the result stays 0.
    const Integer n = add_sample::First_Free_Number(p);
    if (n > 0) {
      // With nothing chosen (index -1) the type code is 0.
      const Integer code = selected >= 0 ? add_sample::Sample_Types()[static_cast<std::size_t>(selected)].code : 0;
      add_sample::Fill_Sample(p.Sample(n), wav_, code, name);
    }
    result = n;
  } else {
    // A sample of a type the list does not offer keeps its type.
    if (selected >= 0) sample_->Art = add_sample::Sample_Types()[static_cast<std::size_t>(selected)].code;
    sample_->Name = name;
    result = sample_nr_;
  }
  Set_Modified(true);
  accept();
}

void frm_addwav::Command2_Click() {
  // Calls the base reject directly; reject() is routed here and would recurse.
  cvdesk::ctx().AddWav_SampleNr = 0;
  QDialog::reject();
}

void frm_addwav::reject() { Command2_Click(); }
