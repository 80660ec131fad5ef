/*
 * Declares the third wizard page. The window doubles as the Update_View through which its owned
 * Firmware_Update procedure reads the user's options and writes lines, colour, progress and busy
 * state.
 */
#pragma once
// The wizard's third page: the update of the connected decoder with the chosen firmware. One
// button runs the whole procedure (flashdesk/firmware_update.h); the status list shows its lines
// and, by its colour, the result.

#include <QMainWindow>
#include <memory>

#include "flashdesk/firmware_update.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// The class inherits QMainWindow first, as Q_OBJECT requires the QObject base to come first.
class frm_update : public QMainWindow, public flashdesk::Update_View {
  Q_OBJECT
 public:
  explicit frm_update(QWidget* parent = nullptr);
  ~frm_update() override;

  QPushButton* Command3 = nullptr;
  QPushButton* cmd_beenden = nullptr;
  QPushButton* cmd_zurueck = nullptr;  // objectName "cmd_zurück"
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* txt_pream = nullptr;
  QLineEdit* txt_timing_soll = nullptr;
  QLineEdit* txt_timing = nullptr;  // hidden
  QListWidget* List2 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QAction* mnu_beenden = nullptr;
  QAction* mnu_log = nullptr;
  QAction* mnu_hilfe = nullptr;
  QAction* mnu_info = nullptr;

  // Cleared by cmd_zurueck_Click, so captions and decoder-count options are set again on the next
  // visit.
  bool Captions_Set = false;
  // Gives callers direct access to the owned procedure. It must not be called before the
  // constructor has created proc_.
  flashdesk::Firmware_Update& procedure() { return *proc_; }
  // Returns the last colour passed to set_colour, so the result can be read without inspecting the
  // palette.
  flashdesk::List_Colour colour() const { return colour_; }

  void Form_Activate();
  flashdesk::Update_Result Command3_Click();
  void cmd_zurueck_Click();
  void cmd_beenden_Click();

  // Update_View
  void clear_list() override;
  void add_line(const std::string& line) override;
  void remove_last_lines(int n) override;
  void set_colour(flashdesk::List_Colour c) override;
  void set_progress(int percent) override;
  bool no_query() const override;
  bool blind() const override;
  std::string preamble_text() const override;
  std::string timing_target_text() const override;
  std::string timing_text() const override;
  void set_timing_text(const std::string& t) override;
  void set_busy(bool busy) override;
  void back_to_file_page() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // Constructed with this window as its view; it is destroyed together with the window.
  std::unique_ptr<flashdesk::Firmware_Update> proc_;
  // Starts as Normal to match a fresh list.
  flashdesk::List_Colour colour_ = flashdesk::List_Colour::Normal;
};
