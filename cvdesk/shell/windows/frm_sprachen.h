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

#include <memory>
#include <string>

#include "common/platform/vb.h"
#include "common/ui/windows/language_window.h"

class QLabel;
class QLineEdit;
class Frm_Main;
class cls_CV;

class frm_sprachen : public Language_Window {
  Q_OBJECT
 public:
  // main: the main window whose captions and pages follow the language; it owns the window.
  explicit frm_sprachen(Frm_Main* main);
  ~frm_sprachen() override;

  // ---- controls of its own ----
  QLabel* Label7 = nullptr;
  QLabel* lab_CVinfo = nullptr;
  QLineEdit* txt_cvtexte[3] = {};
  QLabel* Label8 = nullptr;
  QLabel* lab_bit_info = nullptr;  // its Tag holds the bit number shown
  QLineEdit* txt_cvbittexte[3] = {};
  QLabel* Label6[6] = {};
  QPushButton* Command1 = nullptr;

  // ---- state ----
  bool CVTexteChanged = false;  // a CV info or bit text was changed since the window was loaded
  bool NoEvent = false;         // the CV info boxes are being filled: their handlers do nothing
  bool SprachenOpen = false;    // the window is loaded (until its unload)
  // The CV whose texts the window shows; null until the CV page hands one over.
  const std::shared_ptr<cls_CV>& Shown_CV() const { return shown_cv_; }

  // ---- what the CV page hands over ----
  // Shows the CV's info texts (with NoEvent) and empties the bit group, unless cv is the CV
  // already shown.
  void Show_CV(const std::shared_ptr<cls_CV>& cv);
  // Shows the texts of one bit of the CV; each box whose text changes writes back to the CV.
  void Show_Bit(const std::shared_ptr<cls_CV>& cv, Long bit);

  // ---- handlers ----
  void txt_cvtexte_Change(int index);
  void txt_cvbittexte_Change(int index);
  void Command1_Click();
  // Asks whether the changed CV texts are saved; always lets the window go.
  void Form_Unload();


 protected:
  void closeEvent(QCloseEvent* e) override;
  void Apply_Language() override;
  void Apply_Changed_Text() override;
  std::string Export_Path() const override;
  std::string Export_Bytes() const override;
  text_table_file::Import_Result Import_Bytes(std::string_view bytes) const override;
  QString Entry_Text(const QString& german, int row) const override;

 private:
  void Save_CV_Texts();

  Frm_Main* main_ = nullptr;
  bool bit_shown_ = false;
  bool unloaded_ = false;
  std::shared_ptr<cls_CV> shown_cv_;
};
