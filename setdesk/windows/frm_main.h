#pragma once
// setdesk's main window: the sets of the open database for one reset CV (left), the CVs of the
// selected set with a small editor that stores each CV as it is typed (middle), the set's scripts
// (right), and the menus for databases, sets, the clipboard, transfers and the TL export.
// Everything it shows comes from the context's DBConn; there is no separate save step.
// The width is fixed (15945 twips), the height at least 7560 twips.

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;

namespace setdesk {

struct List_Entry;

class Frm_Main : public QMainWindow {
  Q_OBJECT
 public:
  explicit Frm_Main(QWidget* parent = nullptr);
  ~Frm_Main() override;

  // ---- controls ----
  QGroupBox* Frame_Sets = nullptr;
  QListWidget* lst_sets = nullptr;
  QGroupBox* Frame3 = nullptr;
  std::array<QRadioButton*, 2> opt_dec{};
  QGroupBox* Frame_Reset = nullptr;
  std::array<QRadioButton*, 2> opt_rescv{};
  QGroupBox* Frame_CVs = nullptr;
  QListWidget* lst_CVs = nullptr;
  std::array<QLineEdit*, 2> txt_cv_page{};
  QLineEdit* txt_cv_nummer = nullptr;
  QLineEdit* txt_cv_wert = nullptr;
  QLabel* lab_cv_page_hi = nullptr;
  QLabel* lab_cv_page_lo = nullptr;
  QLabel* lab_cv_num = nullptr;
  QLabel* lab_cv_wert = nullptr;
  QLabel* lab_anz_cvs_txt = nullptr;
  QLabel* lab_Anz_CVs = nullptr;
  QGroupBox* Frame4 = nullptr;
  QWidget* UC_Scripte1 = nullptr;  // the script list fills it
  QTimer tmr_reopen;

  // ---- menus ----
  QMenu* mnu_datei = nullptr;
  QAction* mnu_export_oem = nullptr;
  QAction* mnu_export_user = nullptr;
  QAction* mnu_open_database = nullptr;
  QMenu* mnu_open_last = nullptr;
  std::vector<QAction*> mnu_last_files;
  QAction* mnu_create_database = nullptr;
  QAction* mnu_datei_beenden = nullptr;
  QMenu* mnu_cv_set = nullptr;
  QAction* mnu_cvset_hinzu = nullptr;
  QAction* mnu_cvset_rename = nullptr;
  QAction* mnu_cvset_del = nullptr;
  QAction* mnu_cvset_copy = nullptr;
  QAction* mnu_cvset_paste = nullptr;
  QAction* mnu_cvset_export_txt = nullptr;
  QMenu* lod_Lodra = nullptr;
  QAction* mnu_CVSet_Laden = nullptr;
  QAction* mnu_get_decodertyp = nullptr;
  QAction* mnu_einstellungen = nullptr;
  QMenu* mnu_copymenu = nullptr;
  QAction* mnu_copy = nullptr;
  QAction* mnu_paste = nullptr;

  // ---- start-up and shutdown ----
  void Form_Load();
  void Form_Resize();
  // Shutdown: the other windows, the database, the settings. Refused while a transfer runs.
  bool Form_Unload();

  // ---- databases and sets ----
  // Opens the database of the context's Database_Path and Database_File.
  bool Open_Database();
  // Opens folder + file; only when it opens do they become the current database. A file that
  // cannot be opened is named in a message and changes nothing.
  bool Open_Database_File(const std::string& folder, const std::string& file);
  void Fill_Sets();
  void lst_sets_Click();
  void opt_dec_Click(int index);
  void opt_rescv_Click(int index);
  void Show_Page_Fields(bool visible);
  void mnu_cvset_hinzu_Click();
  void mnu_cvset_rename_Click();
  void mnu_cvset_del_Click();
  void lst_sets_Delete_Key();
  void Delete_Set(Long SetID);
  void mnu_open_database_Click();
  void mnu_create_database_Click();
  void Export_TL_Dialog(Integer mode);
  void Load_Set_To_Decoder();
  void Query_Decoder_Type();
  void mnu_einstellungen_Click();
  void RebuildRecentMenu();
  void mnu_last_files_Click(int index);
  void Open_Script(Long n);
  // Another set may become current: an open script editor is closed first (close mode 1). False
  // when it stays open; the current set must not change then.
  bool Script_Editor_Released();

  // ---- CV list and editor ----
  void Fill_CVs(Long SetID);
  void lst_CVs_Click();
  void Store_CV_And_Next();
  int Find_CV_Index(Long CVID) const;
  void txt_cv_wert_Up();
  void txt_cv_wert_Down();
  void txt_cv_wert_Delete();

  // ---- clipboard ----
  void mnu_copy_Click();
  void mnu_paste_Click();
  void mnu_cvset_copy_Click();
  void mnu_cvset_paste_Click();
  void mnu_cvset_export_txt_Click();

  // The SetID of the selected set entry; 0 when none is selected.
  Long Selected_SetID() const;
  // The set whose CVs the window shows and takes: the current set when the set list holds it, 0
  // otherwise.
  Long Shown_SetID() const;
  // An action that needs an open database is refused while none is open: a box ("Achtung") says
  // what was not done (when given), that no database is open and how to get one. True when
  // refused; nothing has been asked or changed then.
  bool Refused_Without_Database(const char* not_done_key = nullptr);
  // An action on the shown set's CVs is refused as above, and also while no set is shown.
  bool Refused_Without_Set();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build_controls();
  void build_menus();
  void connect_handlers();
  void fill_set_list(const std::vector<List_Entry>& entries);
  // Refills the set list for the current reset CV; false (list untouched) while no database is open.
  bool refill_sets();
  void select_set_row(int row);
  void select_cv_row(int row);
  void focus_value();
  bool editor_key(QLineEdit* box, QEvent* e);
  Long reopen_script_ = 0;
  bool unloaded_ = false;
};

// Shows setdesk's log window (one instance, not modal; its copy ends each line with CR alone).
void Show_Log_Window();

}  // namespace setdesk
