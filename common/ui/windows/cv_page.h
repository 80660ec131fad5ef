#pragma once
// The CV page of a main window (cvdesk's page 0, sounddesk's CV tab): the CV list (through its
// presenter cls_CV_List), the filter box and view options above it, the CV number and value boxes,
// the loco-specific box, the bit boxes and bit texts, the help box and the decoder address box.
//
// The page's controls are made by the main window's page builder; Cv_Page finds them by their
// object names and attaches the page's behaviour to them. Control arrays are named "name(i)"; the
// bit texts are "lab_bit_info(i)" or "txt_Bit_Info(i)". The pop-up menu mnu_pop_CV is found on the
// main window, which also calls the page's commands and refreshes. Where the two programs differ
// the program sets the hand-overs below.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/vb.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;
class cls_CV;
class cls_CV_List;

class Cv_Page : public QObject {
  Q_OBJECT
 public:
  // host: the main window (menus); page: the widget that holds the page's controls. A control
  // that is missing is a std::logic_error.
  Cv_Page(QWidget* host, QWidget* page);
  ~Cv_Page() override;

  // ---- controls ----
  QTreeWidget* lvw_cvs = nullptr;
  QLineEdit* txt_filter = nullptr;
  QPushButton* filter_clr = nullptr;
  QRadioButton* opt_alle_cvs[3] = {};
  QLineEdit* txt_cv_nummer = nullptr;
  QLineEdit* txt_cv_wert = nullptr;
  QCheckBox* chk_Lokspez = nullptr;
  QGroupBox* Frame_CV_detail = nullptr;
  QCheckBox* chk_CV_Bit[8] = {};
  QLabel* lab_bit_info[8] = {};
  QGroupBox* Frame_CV_info = nullptr;
  QWidget* txt_Hilfe = nullptr;  // a QPlainTextEdit or QTextEdit
  QLineEdit* txt_adr = nullptr;
  QMenu* mnu_pop_CV = nullptr;

  // ---- state ----
  Long Akt_Sel_CV = 0;                   // number of the selected CV, 0 while none
  std::shared_ptr<cls_CV> Akt_Sel_CVobj;  // the selected CV
  Long Last_CV_Window = 0;               // where a CV was chosen last: 0 the list, 1 the number box
  bool Suche_changed = false;            // the filter box has been used
  std::unique_ptr<cls_CV_List> CVListObj;

  // ---- hand-overs to windows that are made elsewhere; unset they do nothing ----
  // Whether the language window is open.
  std::function<bool()> SprachenOpen;
  // The language window takes the texts of every CV the page selects while the window is open,
  // and a bit text.
  std::function<void(const std::shared_ptr<cls_CV>&)> Sprachen_Show_CV;
  std::function<void(const std::shared_ptr<cls_CV>&, Long bit)> Sprachen_Show_Bit;
  // The first open cab window takes the number of the selected CV.
  std::function<void(Long)> Cab_Show_CV;
  // The decoder-type menu after a KSJ import; the mapping editor and the audio-filter editor,
  // which the list asks for on a double click.
  std::function<void()> Update_Decodertyp_Menu;
  std::function<void()> Show_SMapp;
  std::function<void()> Show_Filter;

  // ---- the program's own rules ----
  // Stores a value the user entered for CV n (unset: SetCVWithUndo without undo suppression).
  std::function<void(Long n, Integer v)> Set_CV;
  // Receives the locomotive address the box or the CVs give (the program's Lok_Adresse).
  std::function<void(Long)> Set_Lok_Adresse;
  // While it answers true the address box reacts to nothing (a page refill is running).
  std::function<bool()> Update_Busy;
  // After the address box wrote a changed address into the CVs.
  std::function<void()> Address_Written;
  // Before a row's check box changes a CV's changed flag.
  std::function<void()> Item_Check_Hint;
  // A row click also makes the CV's value record (cvdesk); sounddesk's click only selects.
  bool Row_Click_Makes_Record = true;

  // ---- public operations ----
  // Makes cv the selected CV and shows its value, loco-specific flag, bits and help text.
  void Akt_Sel_CV_Change(std::shared_ptr<cls_CV> cv, bool SetNumber, bool SelectInList);
  // Redraws the bit frame and the help box for the selected CV.
  void Akt_CV_detail();
  // After a change of cv's value (SetCVWithUndo, an undo among them): when cv is the selected CV,
  // the value box and the bit boxes show its new value. Writes nothing.
  void Show_CV_Value(cls_CV& cv);
  bool CV_Lokspez_Anzeige() const;
  void set_CV_Lokspez_Anzeige(bool f);
  // What the main window's page switch does for this page.
  void Refresh();
  // The address box from CVs 1, 17, 18 and 29 after a CV change.
  void Update_txt_adr();
  // Lok_Adresse and the address box from the CVs when a project was opened.
  void Calc_Decoderadresse_from_CV();
  bool Sprachen_Is_Open() const;

  // Lines of the help text the help box shows at its width (long lines wrap).
  int Get_LineCount() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connect_controls(QWidget* host);
  // Handlers, named after their control and event.
  void txt_cv_nummer_Change();
  bool txt_cv_nummer_KeyPress(Long key);
  void txt_cv_wert_Change();
  void txt_cv_wert_KeyDown(int key);
  bool txt_cv_wert_KeyPress(Long key);
  void chk_CV_Bit_Click(int index);
  void chk_Lokspez_Click();
  void lab_bit_info_Click(int index);
  void txt_Hilfe_Change();
  void txt_filter_GotFocus();
  void txt_filter_Change();
  void filter_clr_Click();
  void opt_alle_cvs_Click(int index);
  void Value_Box_Enter();
  void Apply_Lokspez_Box();
  void Move_Char_To_Filter(Long key);
  void Size_Help_Box();
  // The bit boxes show value, with Event_Lock raised.
  void show_bits(Integer value);
  void set_help_text(const std::string& text);
  std::string help_text() const;

  void store_cv(Long n, Integer v);
  bool busy() const;
  void txt_adr_Change();
  bool txt_adr_KeyPress(Long key);
  void txt_adr_Validate();
  void txt_adr_LostFocus();
  // Writes the address box from code.
  void write_adr(const QString& text, bool noevent);

  bool adr_noevent_ = false;       // the box's "noevent" tag
  bool adr_user_changed_ = false;  // the user changed the address text since code last wrote it
};

// Select_All_Text: selection start 0 and length the whole text.
void Select_All_Text(QLineEdit* box);
// The four switch-input duration boxes txt_Reed_Dauer(0..3) of the inputs page, wherever they are
// below root: a box left empty gets "0".
void Attach_Reed_Dauer_Validate(QWidget* root);
