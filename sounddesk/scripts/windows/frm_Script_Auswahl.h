#pragma once
// sounddesk's script picker: the project's scripts in the common script list (UC_Scripte1) and an
// Ok button. One instance, made on first use (Script_Picker) and unloaded when it closes; the
// caption is "Scripts" and the button "Ok" in every language. Closing it rebuilds the main
// window's script menu unless the program is closing.

#include <QWidget>

class QPushButton;
class UC_Scripte;

namespace sounddesk {

class frm_Script_Auswahl : public QWidget {
  Q_OBJECT
 public:
  explicit frm_Script_Auswahl(QWidget* parent = nullptr);
  ~frm_Script_Auswahl() override;

  UC_Scripte* UC_Scripte1() const { return UC_Scripte1_; }
  QPushButton* cmd_ok() const { return cmd_ok_; }

  // Refills the list.
  void Form_Load();
  // Keeps the window at least 14190 x 7125 twips and lays out the list and the button.
  void Form_Resize();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  UC_Scripte* UC_Scripte1_ = nullptr;
  QPushButton* cmd_ok_ = nullptr;
  bool in_resize_ = false;
};

// The picker, made (and filled) when create is set and none is loaded; null otherwise.
frm_Script_Auswahl* Script_Picker(bool create);
// Shows the picker without modality (made on first use).
frm_Script_Auswahl& Show_Script_Picker();

}  // namespace sounddesk
