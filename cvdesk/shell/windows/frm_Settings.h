#pragma once
// frm_Settings: the modal settings dialog of cvdesk. The serial port and the kind of update
// device, the standard folders, the PC sound card with a test sound, and the language.
//
// It reads and writes the settings of the context directly. Taken at once: the device option,
// the language, and the port flags (com_seached, Lodra_Aktiv) of a port chosen in the list or
// found by the search. Taken on OK: the port, the sound card, the folders; a port the user picked
// or searched for is then the next CV job's (cvdesk::Port_Chosen). Nothing is written to disk
// here; the settings files are written when the program ends.
//
// The port list holds the current ports by name (common/ui/port_choices.h) and the stored port
// when it is not plugged in; the sound list holds audio_out's devices, the system default first.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "common/ui/port_choices.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace audio_out { class Output; }

class frm_Settings : public QDialog {
  Q_OBJECT
 public:
  explicit frm_Settings(QWidget* parent = nullptr);
  ~frm_Settings() override;

  // ---- controls ----
  QGroupBox* Frame1 = nullptr;  // "Verbindung"
  QLabel* Label1 = nullptr;
  QComboBox* combo_com = nullptr;
  QPushButton* cmd_search = nullptr;
  QLabel* Label6 = nullptr;
  QRadioButton* Opt_Device[3] = {};
  QGroupBox* Frame2 = nullptr;  // sound card
  QComboBox* cboSound = nullptr;
  QPushButton* cmd_test = nullptr;
  QLabel* lab_err = nullptr;
  QGroupBox* Frame3 = nullptr;  // standard folders
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* txt_std_ksq_pfad = nullptr;
  QLineEdit* txt_std_script_pfad = nullptr;
  QLineEdit* txt_std_cv_pfad = nullptr;
  QLineEdit* txt_std_Samples_pfad = nullptr;
  QLineEdit* txt_std_Filter_pfad = nullptr;
  QPushButton* cmd_change_ksq_path = nullptr;
  QPushButton* cmd_change_script_path = nullptr;
  QPushButton* cmd_change_cv_path = nullptr;
  QPushButton* cmd_change_samples_path = nullptr;
  QPushButton* cmd_change_filter_path = nullptr;
  QGroupBox* Frame_Lan = nullptr;
  QComboBox* Combo_lan = nullptr;
  QPushButton* btn_ok = nullptr;
  QPushButton* btn_cancel = nullptr;

  // ---- dialog fields ----
  bool Selecting = false;     // the dialog itself changes the port list
  Integer Selected_Card = 0;  // the chosen sound card, counted from 1
  std::string Test_Wav_Path;
  // The entries of combo_com, in its order.
  const std::vector<ui::Port_Choice>& Port_List() const { return ports_; }
  // The test sound last started (kept until the dialog unloads); null when none plays.
  const audio_out::Output* Test_Output() const { return test_output_.get(); }

  // Fills every list from the settings (runs once, at the latest when the dialog is shown).
  void Form_Load();
  // Stops the test sound.
  void Form_Unload();

  // ---- handlers ----
  void btn_ok_Click();
  void btn_cancel_Click();
  void cmd_search_Click();
  void combo_com_Click();
  void Opt_Device_Click(int index);
  void cboSound_Click();
  void cmd_test_Click();
  void Combo_lan_Click();

  // ---- own operations ----
  void Fill_Port_List();
  // Selects the entry of that port (listing it when it is absent) without the list's click handler.
  void Select_Port(const std::string& path);
  void Fill_Soundcards();
  void Show_Paths();
  void Fill_Languages();
  void Apply_Texts();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Change_Path(QLineEdit* box);
  void Select_Device_Option(bool lodra);
  void set_port_items();

  std::vector<ui::Port_Choice> ports_;
  std::unique_ptr<audio_out::Output> test_output_;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool port_chosen_ = false;  // the user picked a port in the list or ran the search
};
