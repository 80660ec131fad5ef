#pragma once
// The two modal dialogs of the settings menu. They edit the settings in memory; the settings
// file is written at exit.
//   frm_optionen: start option, language, standard folders, timing of the rail connection.
//   frm_soundkarte: the sound output device (with a test sound) and the buffer length.

#include <QDialog>
#include <memory>
#include <string>

#include "common/platform/vb.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
namespace audio_out { class Output; }

namespace sounddesk {

class frm_optionen : public QDialog {
  Q_OBJECT
 public:
  explicit frm_optionen(QWidget* parent = nullptr);

  QCheckBox* chk_last_projekt = nullptr;
  QCheckBox* chk_ignore_timeout = nullptr;
  QComboBox* Combo_lan = nullptr;
  QLineEdit* txt_std_pfad = nullptr;
  QLineEdit* txt_std_script_pfad = nullptr;
  QLineEdit* txt_std_Filter_pfad = nullptr;
  QLineEdit* txt_preamble_bits = nullptr;
  QLineEdit* txt_timing = nullptr;

  void cmd_ok_Click();

 private:
  void pick_folder(QLineEdit* box);
};

class frm_soundkarte : public QDialog {
  Q_OBJECT
 public:
  explicit frm_soundkarte(QWidget* parent = nullptr);
  ~frm_soundkarte() override;

  QComboBox* cboSound = nullptr;
  QSlider* Slider1 = nullptr;
  QLabel* lab_buff = nullptr;
  QLabel* lab_err = nullptr;
  Integer Selected_Card = 1;  // the device chosen, counted from 1

  void cmd_test_Click();
  void btn_ok_Click();

 private:
  std::string test_path_;
  std::unique_ptr<audio_out::Output> output_;
};

}  // namespace sounddesk
