#pragma once
// The design-time controls of the main window's pages: their object names, kinds, built-in
// texts and designed places (in the tab control's coordinates, twips). The CV page has a builder
// of its own; the CV page's behaviour is added to these controls, not to the builder.

#include <array>

class QWidget;
class QTreeWidget;
class QTableWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QGroupBox;
class QRadioButton;
class QCheckBox;
class QComboBox;
class QScrollBar;
class UC_Scripte;

// Page 0: the CV list and the CV details.
struct CV_Page_Controls {
  QLabel* Label42 = nullptr;  // "CV filter:"
  QLineEdit* txt_filter = nullptr;
  QPushButton* filter_clr = nullptr;
  QTreeWidget* lvw_cvs = nullptr;
  QGroupBox* Frame_CV_Wert = nullptr;
  QLineEdit* txt_cv_nummer = nullptr;
  QLineEdit* txt_cv_wert = nullptr;
  QCheckBox* chk_Lokspez = nullptr;
  QGroupBox* Frame_CV_Ansicht = nullptr;
  std::array<QRadioButton*, 3> opt_alle_cvs{};
  QGroupBox* Frame_Adresse = nullptr;
  QLineEdit* txt_adr = nullptr;
  QGroupBox* Frame_CV_detail = nullptr;
  std::array<QCheckBox*, 8> chk_CV_Bit{};
  std::array<QLabel*, 8> Label1{};
  std::array<QLabel*, 8> lab_bit_info{};
  QGroupBox* Frame_CV_info = nullptr;
  QPlainTextEdit* txt_Hilfe = nullptr;
};
CV_Page_Controls Build_CV_Page(QWidget* page);

// Pages 1 to 7: the controls the window's captions and layout reach.
struct Other_Page_Controls {
  // 1: function sounds
  QGroupBox* Frame5 = nullptr;
  QWidget* Picture3 = nullptr;
  QScrollBar* VScroll3 = nullptr;
  QWidget* pic_func = nullptr;
  QScrollBar* VScroll1 = nullptr;
  std::array<QLabel*, 29> Label3{};
  std::array<QComboBox*, 29> Combo_F{};
  std::array<QLineEdit*, 29> txt_Tast_Info{};
  std::array<QComboBox*, 29> Combo_L{};
  std::array<QCheckBox*, 29> chk_loop{};
  std::array<QCheckBox*, 29> chk_short{};
  std::array<QCheckBox*, 29> chk_vw{};
  std::array<QCheckBox*, 29> chk_rw{};
  // 2: features
  QWidget* pic_func_aussen = nullptr;
  QWidget* pic_func_innen = nullptr;
  QScrollBar* VScroll2 = nullptr;
  QGroupBox* Frame_Unused = nullptr;
  // 3: samples
  QTableWidget* MSFlexGrid1 = nullptr;
  QPushButton* cmd_add_sample = nullptr;
  QLabel* lab_speicher = nullptr;
  QLabel* lab_TQ_ok = nullptr;
  QLabel* lab_TR_ok = nullptr;
  QGroupBox* Frame_Events = nullptr;
  QGroupBox* Frame_Loop_Zeiger = nullptr;
  QGroupBox* Frame_Sound_FA = nullptr;
  std::array<QComboBox*, 2> combo_Event_Typ{};
  std::array<QComboBox*, 2> combo_Event_Aktion{};
  std::array<QLineEdit*, 2> txt_Event_Pos{};
  std::array<QLabel*, 2> lab_Event_Pos{};
  QLabel* Label7 = nullptr;
  std::array<QLineEdit*, 2> txt_Loop_Pos{};
  std::array<QLabel*, 2> lab_Loop_Pos{};
  std::array<QLabel*, 6> Label19{};
  std::array<QComboBox*, 6> combo_FA_ein{};
  // 4: scripts
  UC_Scripte* UC_Scripte1 = nullptr;
  // 5: thresholds
  QGroupBox* FrameDiesel = nullptr;
  QGroupBox* FrameDampf = nullptr;
  QScrollBar* VScr_Stufen = nullptr;
};
Other_Page_Controls Build_Other_Pages(const std::array<QWidget*, 8>& pages);
