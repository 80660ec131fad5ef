#pragma once
// sounddesk's main window: its start-up with the start menu, the exit check, the menu bar (the
// handlers of other areas are hooks of the context), and the loco-set menu mnu_Loks (under the
// menu mnu_Lok) with the loco-set list combo_Loks, which both switch the current loco set.

#include <QMainWindow>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/platform/main_window_geometry.h"
#include "common/platform/port_scan.h"
#include "common/platform/vb.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class Cv_Page;
class frm_export_CVs;

namespace sounddesk {

class Frm_Main : public QMainWindow, public Main_Window_Geometry {
  Q_OBJECT
 public:
  // When the editing pages (samples, function, sequence and random sounds) are made: with the
  // window, or once the start menu has been answered (the program's start: the menu shows sooner).
  enum class Page_Build { With_Window, After_Start_Menu };
  explicit Frm_Main(QWidget* parent = nullptr, Page_Build build = Page_Build::With_Window);
  ~Frm_Main() override;

  // Makes the editing pages if they are not made yet and gives them what the start-up gave the
  // other controls: texts, captions and the empty project.
  void Build_Editing_Pages();
  bool Editing_Pages_Built() const { return pages_built_; }

  // Start-up: folders, settings, texts, the model's globals, Clear_Project, then the project
  // named by the arguments or the last one, or the start menu until a choice has done its work.
  void Form_Load(const std::vector<std::string>& args);
  // Each activation: quits on StartMode 3, shows the change log on the first one after an
  // installation, refreshes the function-key information.
  void Form_Activate();
  // True when the program may end (see closeEvent).
  bool Check_Exit();
  // Opens script n of the project, once a script still open has been closed.
  void Open_Script(Integer n);
  // Captions of menus and controls in the current language.
  void Apply_Main_Captions();
  // After a change of language: sound names, captions, the pages' information.
  void Apply_Language();
  // The recent projects in the file menu, newest first; a click opens one (Open_Recent_File).
  void RebuildRecentMenu();
  // Puts the path at the newest end of the recent projects.
  void AddRecentFile(const std::string& path);
  const std::vector<QAction*>& mnu_last_files() const { return mnu_last_files_; }
  // The change log, modeless (one window).
  void Show_Changes();
  // Starts flashdesk from this program's folder and returns to the start menu.
  void mnu_start_kbn_Click();
  // Refreshes the sound pages and the function-key information (sounddesk/editing).
  void Update_Func();

  // The port list the start-up takes its first port from when no port is stored; the program
  // starts gathering it before it builds this window (an empty one lists when asked).
  serial::PortScan Start_Ports;

  // Ends the program (the activation on StartMode 3); tests replace it.
  std::function<void()> Quit;
  // Shows the start menu modally; replaceable so that a test may answer it.
  std::function<void()> Show_Start_Menu;

  // The six pages of the client area, in order: samples, function sounds, sequence sounds,
  // random generators and switch inputs, CV settings, external program. Each editing area
  // fills its own page (Tab_Page) from its own attach routine.
  enum Tab { Tab_Samples = 0, Tab_Func_Sounds, Tab_Sequence_Sounds, Tab_Random_Inputs, Tab_CVs, Tab_Ext_Program };
  QTabWidget* SSTab1 = nullptr;
  QWidget* Tab_Page(Tab page) const;

  QMenu* mnu_Lok = nullptr;
  QComboBox* combo_Loks = nullptr;
  const std::vector<QAction*>& mnu_Loks() const { return mnu_Loks_; }
  QTimer tmr_unload;
  QTimer tmr_reopen;

  // Makes the loco set at menu position index current and refreshes what shows it.
  void mnu_Loks_Click(Integer index);
  void combo_Loks_Click();
  // Shows the model of the loco-set menu in mnu_Loks and combo_Loks.
  void Show_Lokset_Menu();

  // ---- project files (frm_main_files.cpp) ----
  // Reloads the project from its file without asking.
  QPushButton* cmd_Reload_Project = nullptr;
  // The title: program, project file, current loco set and the changed mark.
  void Update_Caption();

  // ---- CV tab and decoder type (frm_main_cv.cpp) ----
  // Page 4's CV list, boxes and address box (its presenter is CV_Page->CVListObj).
  Cv_Page* CV_Page = nullptr;
  QMenu* mnu_pop_CV = nullptr;
  QPushButton* cmd_exp = nullptr;
  // The decoder type on the samples tab: entry i stands for flash type i + 1.
  QComboBox* Combo_Decoder_Typ = nullptr;
  void Calc_Decoderadresse_from_CV();
  // After a CV table was loaded: the audio-filter entry follows the decoder line.
  void Decodertyp_Changed();
  void Combo_Decoder_Typ_Click();
  void mnu_pop_CV_clipboard_Click();
  void mnu_pop_CV_clipboard_paste_Click();
  // Writes export_CVC.csv and export_CVW.csv into the documents folder; false (after a message)
  // when one could not be written.
  bool cmd_exp_Click();

  // ---- lists and layout (frm_main_texts.cpp) ----
  // Fills the choice lists that exist in the current language (under Event_Lock), clears the panto
  // and CV 313 boxes, shows the SUSI mark and the external program. Writes no CV.
  void Apply_Main_Texts();
  void Clear_Main_Combos();
  // Keeps the window within its size limits and lays out the page shown; nothing while the
  // window is minimised or maximised.
  void Form_Resize();
  // A page change: the function information, the CV list on page 4, then the layout.
  void SSTab1_Click(int previous_page);

  // ---- external program and shortcuts (frm_main_ext.cpp) ----
  QLineEdit* txt_Ext_Prog = nullptr;
  void cmd_open_externes_prog_Click();
  // Saves the project, then starts Ext_Prog in its own folder with the project file as argument.
  void cmd_call_ext_prog_Click();
  // A key the window sees first; true when it was a shortcut and is consumed.
  bool Shortcut_Key(const QKeyEvent& e);

  mod_monitor::Form_Geometry Geometry() const override;
  void set_Geometry(const mod_monitor::Form_Geometry& g) override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Build_Menus();
  // Puts the project commands behind the file menu, its keys and the reload button.
  void Attach_Project_Files(QWidget* central);
  // The script menu, the script picker and the script editor (frm_main_scripts.cpp).
  void Attach_Scripts();
  void Forget_Project_Files();
  // Builds pages 1 to 3 and gives the hooks their refresh (sounddesk/editing).
  void Attach_Sound_Pages();
  void Apply_Sound_Page_Texts();
  // The samples tab (sounddesk/editing/windows/frm_main_samples.cpp).
  void Attach_Samples_Page();
  // Pages 0 to 3: the two above.
  void Attach_Editing_Pages();
  void Start_Loop();
  void tmr_unload_Timer();
  QAction* entry(QMenu* menu, const char* name, std::function<void()> handler);

  void Attach_CV_Tab();
  void Attach_Ext_Page();
  std::vector<QComboBox*> Main_Combos(const char* name, int count) const;
  void Forget_CV_Tab();
  QPointer<frm_export_CVs> export_cvs_;
  std::vector<QAction*> mnu_Loks_;
  QMenu* mnu_open_last_ = nullptr;
  std::vector<QAction*> mnu_last_files_;
  QPointer<QDialog> changes_;
  QPointer<QDialog> help_;
  bool First_Activate = true;
  Integer Reopen_Script_Nr = 0;
  bool pages_built_ = false;
};

// The program's end, after its event loop or on an early return, while the QApplication lives:
// its windows and then its context are released (ui::End_Program). Returns exit_code.
int End_Program(int exit_code);

}  // namespace sounddesk
