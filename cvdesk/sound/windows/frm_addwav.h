#pragma once
// frm_addwav: the modal add-sample dialog. In add mode (Mode 0) it shows what the WAV reader found
// in a file and, on OK, makes it a new sample of the current project under the first free number;
// in properties mode (Mode 1) it shows a sample of the project and stores its type and name.
// Set Mode, then Set_Wav_Info (add) or Set_Sample_Number (properties), then Show_Modal; the
// result is the context's AddWav_SampleNr: the sample's number after OK, 0 after any other close
// and when no number was free.

#include <QDialog>
#include <memory>

#include "common/platform/vb.h"
#include "common/project/Mod_Sound.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cls_sample;

class frm_addwav : public QDialog {
  Q_OBJECT
 public:
  explicit frm_addwav(QWidget* parent = nullptr);

  Integer Mode() const { return mode_; }
  void set_Mode(Integer mode) { mode_ = mode; }
  void Set_Wav_Info(const WavInfo& w) { wav_ = w; }
  // Takes the project's sample of that number (created when missing).
  void Set_Sample_Number(Integer n);
  // Loads the contents and shows the dialog until it closes.
  void Show_Modal();

  void Command1_Click();  // OK
  void Command2_Click();  // Abbruch

  QGroupBox* Frame1 = nullptr;
  QLabel* lab_Name = nullptr;
  QLabel* lab_Samplerate = nullptr;
  QLabel* lab_Length = nullptr;
  QGroupBox* Frame2 = nullptr;
  QComboBox* Combo1 = nullptr;
  QGroupBox* Frame3 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* txt_infos = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;

 protected:
  // The title bar's close box and Escape end the dialog as Abbruch does.
  void reject() override;

 private:
  void Form_Load();

  Integer mode_ = 0;
  WavInfo wav_;
  Integer sample_nr_ = 0;
  cls_sample* sample_ = nullptr;
};
