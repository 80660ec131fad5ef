#pragma once
// frm_addwav: sounddesk's modal sample dialog. With Edit_Nr 0 it makes a WAV file that passed
// Read_Wav_File a new sample: the user picks one of 26 types and names it; OK or "proceed with
// loop" stores it under Max_Sample_Nr + 1 (the lowest free number once 256 is reached) and reports
// the number in Added_Sample_Nr, the proceed button also sets Open_Loop_Editor. With Edit_Nr n
// only the type and description of sample n change. Any other close stores nothing.

#include <QDialog>
#include <array>
#include <string>

#include "common/platform/vb.h"
#include "sounddesk/project/wav_file.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sounddesk {

class frm_addwav : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTypeButtons = 26;
  // The sample type a type button stands for, and the text row of its caption.
  struct Type_Button {
    int frame;  // 0 common, 1 steam, 2 diesel / electric
    int text_row;
    Integer art;
  };
  static const std::array<Type_Button, kTypeButtons>& Type_Buttons();

  explicit frm_addwav(QWidget* parent = nullptr);

  // The caller's values (add mode), then Show_Modal.
  std::string Wav_Name;
  std::string Wav_Path;
  Long Wav_Size = 0;
  Long Wav_DataPos = 0;
  Integer Wav_Loop = 0;
  Long Wav_L1 = 0;
  Long Wav_L2 = 0;
  Integer Wav_SR = 0;
  Long Wav_Res = 0;
  Integer Edit_Nr = 0;
  // Fills the add-mode values from a reader's result and the sample folder.
  void Set_Wav(const Wav_Info& w, const std::string& name, const std::string& subdir);

  // Builds the contents for the values set and shows the dialog until it closes.
  void Show_Modal();
  void Form_Load();

  void cmdTyp_Click(int index);
  void Command1_Click();   // OK
  void cmd_weiter_Click(); // proceed to the loop editor
  void Command2_Click();   // cancel
  int Selected_Type() const { return selected_; }

  QGroupBox* Frame1 = nullptr;
  QLabel* lab_Name = nullptr;
  QLabel* lab_Samplerate = nullptr;
  QLabel* lab_Length = nullptr;
  QGroupBox* Frame2 = nullptr;
  QGroupBox* Frame_Allgemein = nullptr;
  QGroupBox* Frame_Dampf = nullptr;
  QGroupBox* Frame_Diesel = nullptr;
  std::array<QPushButton*, kTypeButtons> cmdTyp{};
  QGroupBox* Frame3 = nullptr;
  QLineEdit* txt_infos = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* cmd_weiter = nullptr;
  QPushButton* Command2 = nullptr;

 protected:
  // The title bar's close box and Escape store nothing.
  void reject() override;

 private:
  void Place_Type_Buttons();
  void Store_Sample();

  int selected_ = 0;
};

}  // namespace sounddesk
