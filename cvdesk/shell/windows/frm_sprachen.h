#pragma once
// frm_sprachen ("Sprachen"): cvdesk's run-time language tool, one modeless window beside the main
// window. It switches the language of the whole program, lists the rows of the text table under a
// filter and edits one row in the three languages (the main window follows at once), edits the
// info and bit texts of the CV it shows in the three languages and saves them to the
// CV-definition file, and exports and imports the text table as "Export.txt" on the desktop
// (common/ui/text_table_file.h).
//
// The CV page hands it the CV it selects (Show_CV) and a bit label the user clicks (Show_Bit).
// The window keeps the CV it shows: its edits go to that CV, never to one it does not show.
// Closing the window destroys it; the next opening loads a fresh one.

#include <QWidget>
#include <memory>
#include <string>

#include "common/platform/vb.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Frm_Main;
class cls_CV;

class frm_sprachen : public QWidget {
  Q_OBJECT
 public:
  // main: the main window whose captions and pages follow the language; it owns the window.
  explicit frm_sprachen(Frm_Main* main);
  ~frm_sprachen() override;

  // ---- controls ----
  QGroupBox* Frame1 = nullptr;
  QRadioButton* opt_sprache[3] = {};
  QLabel* Label1 = nullptr;
  QLineEdit* txt_filter = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* lst_strings = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QPlainTextEdit* txt_change[3] = {};
  QLabel* Label7 = nullptr;
  QLabel* lab_CVinfo = nullptr;
  QLineEdit* txt_cvtexte[3] = {};
  QLabel* Label8 = nullptr;
  QLabel* lab_bit_info = nullptr;  // its Tag holds the bit number shown
  QLineEdit* txt_cvbittexte[3] = {};
  QLabel* Label6[6] = {};
  QPushButton* Command1 = nullptr;
  QPushButton* cmd_export = nullptr;
  QPushButton* cmd_import = nullptr;

  // ---- state ----
  bool CVTexteChanged = false;  // a CV info or bit text was changed since the window was loaded
  bool NoEvent = false;         // the CV info boxes are being filled: their handlers do nothing
  bool SprachenOpen = false;    // the window is loaded (until its unload)
  Integer Selected_Entry() const { return selected_entry_; }
  bool Texts_Changed() const { return texts_changed_; }
  // The CV whose texts the window shows; null until the CV page hands one over.
  const std::shared_ptr<cls_CV>& Shown_CV() const { return shown_cv_; }

  // Runs once, when the window is created.
  void Form_Load();

  // ---- what the CV page hands over ----
  // Shows the CV's info texts (with NoEvent) and empties the bit group, unless cv is the CV
  // already shown.
  void Show_CV(const std::shared_ptr<cls_CV>& cv);
  // Shows the texts of one bit of the CV; each box whose text changes writes back to the CV.
  void Show_Bit(const std::shared_ptr<cls_CV>& cv, Long bit);

  // ---- handlers ----
  void opt_sprache_Click(int index);
  void txt_filter_Change();
  void lst_strings_Click();
  void txt_change_Change(int index);
  void txt_cvtexte_Change(int index);
  void txt_cvbittexte_Change(int index);
  void Command1_Click();
  void cmd_export_Click();
  void cmd_import_Click();
  // Asks whether the changed CV texts are saved; always lets the window go.
  void Form_Unload();

  void Fill_List();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Save_CV_Texts();
  void Select_First_Item();
  void set_box(QPlainTextEdit* box, const std::string& text);

  Frm_Main* main_ = nullptr;
  Integer selected_entry_ = 0;
  bool texts_changed_ = false;
  bool bit_shown_ = false;
  bool unloaded_ = false;
  std::shared_ptr<cls_CV> shown_cv_;
};
