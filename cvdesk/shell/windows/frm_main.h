#pragma once
// cvdesk's main window: the menu bar, the eight pages of the tab control SSTab1, the start-up and
// the shutdown, the project commands with the recent files and the command line, the shortcut
// keys, the captions in the current language, the layout and the device menu.
//
// Creating the window resolves the folders and reads the language (Form_Initialize); Form_Load
// runs before it is first shown (at the latest from its show event); closing it runs
// ConfirmShutdown, which may refuse.
//
// What the pages show and the tool windows do belongs to their own parts; the window reaches them
// through its Hooks, each of which does nothing while unset.

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/project/project_cvs.h"
#include "common/platform/ticks.h"
#include "common/platform/vb.h"
#include "cvdesk/shell/main_layout.h"
#include "common/platform/main_window_geometry.h"
#include "cvdesk/shell/windows/frm_main_pages.h"

class QAction;
class QMenu;
class cls_CV;
struct WavInfo;
namespace ui { class SSTab; }

class Frm_Main : public QMainWindow, public Main_Window_Geometry {
  Q_OBJECT
 public:
  explicit Frm_Main(QWidget* parent = nullptr);
  ~Frm_Main() override;

  // ---- what other parts plug in (each does nothing while unset) ----
  struct Hooks {
    // Page refreshes of SSTab1_Click, by page.
    std::function<void()> Redraw_CVs;             // 0: the CV list presenter's redraw_cvs
    std::function<void()> Update_Func;            // 1: the function-key info rows
    std::function<void()> Analyse_Features;       // 2
    std::function<void()> Update_Inmapp_Buttons;  // 2
    std::function<void()> Update_MAN_Button;      // 2
    std::function<void()> RefreshSamplesPage;     // 3
    std::function<void()> Redraw_Scripts;         // 4 (also Refresh_Scripts at start-up)
    std::function<void()> FillSoundSequenceList;  // 5
    std::function<void()> LoadSequenceRandomSets; // 6
    std::function<void()> LoadReedPantoServo;     // 7
    // Start-up, captions and language refreshes.
    std::function<void()> Init_Feature_Typen;
    std::function<void()> Init_Mapping_Controls;
    std::function<void()> SetSampleEventCaptions;
    std::function<void()> FillSequenceRandomLists;
    std::function<void()> FillKeyCombos;
    std::function<void()> ShowMemoryUse;
    std::function<void(int index, const std::string& text)> Set_Legende_Text;
    std::function<void()> Arrange_Legende;
    // The presenters of the load (CVListObj over lvw_cvs, SampleGrid over MSFlexGrid1,
    // objLabelEditCB over cmd_feature(0)), and their release when the window goes.
    std::function<void()> Init_CV_List;
    std::function<void()> Init_Sample_Grid;
    std::function<void()> Init_Label_Edit_CB;
    std::function<void()> Release_Presenters;
    // Empties the partner-locomotive checker's dismissed hints (errors ignored).
    std::function<void()> Clear_Ferro_Hints;
    // The CV page's side of a CV change and of a new project.
    std::function<void(cls_CV&)> Redraw_CV;
    std::function<void(bool)> CV_Lokspez_Anzeige;
    std::function<void(cls_CV&)> Show_CV_Value;  // the CV page's value and bit boxes
    std::function<void()> Update_txt_adr;
    std::function<void()> Calc_Decoderadresse_from_CV;
    // After a project was opened.
    std::function<void()> Check_CVs;  // partner-locomotive checks
    std::function<void()> Redraw_Loks_Window;  // RedrawSets of the loco-set window, when open
    std::function<void()> Select_Loks_Window_Item;  // Select_Listitem_by_Setnummer_extern
    // Tool windows.
    std::function<void()> Show_SMapp;
    std::function<void()> Show_Filter;
    std::function<void()> Show_Doku;
    std::function<void()> Show_Doku_FT;
    std::function<void()> Show_Sprachen;
    std::function<void()> Show_Loks_Window;
    std::function<void()> Show_Gui;
    // The settings dialog, shown modally with its top-left corner here (outer position, twips).
    std::function<void(Single left, Single top)> Show_Settings;
    std::function<void()> Import_CVs;
    std::function<void()> Export_CVs;
    std::function<void()> Export_CVs_Clip;
    std::function<void()> Export_Ksj;
    std::function<void()> Show_Ferro_Checker;
    std::function<void()> Paste_CVs;
    std::function<void()> Remove_Sample;
    std::function<void()> Sample_Presets;
    // The loop and event editor, shown modally for a sample just made from that WAV record.
    std::function<void(const WavInfo& wav, Integer sample)> Open_Loop_Editor;
    // The language window: open, and whether its CV texts changed.
    std::function<bool()> Sprachen_Open;
    std::function<bool()> CV_Texte_Changed;
    // The DCC link's abort request, and the command station's cab (address).
    std::function<void(bool)> Set_DCC_Abort;
    std::function<void(Integer)> Open_Cab;
    // The features page: the script editor for a script number; the option editors of a feature
    // (its FTypen position, frm_Optionen also its CV; the editor's outer left and top, twips);
    // whether a feature drag is pending.
    std::function<void(Long)> Open_Script;
    std::function<void(Integer, Long, Single, Single)> Show_Optionen;
    std::function<void(Integer, Single, Single)> Show_SM_Gruppe;
    std::function<void(Integer, Single, Single)> Show_SOptionen;
    std::function<bool()> Feature_Dragging;
  };
  Hooks hooks;

  // ---- start-up and shutdown ----
  // The load: settings, captions, menus, the command line (args as the program received them,
  // without the program name), then an empty project unless one was opened. Runs once.
  void Form_Load(const std::vector<std::string>& args = {});
  // True lets the program end: refuses while a load or a CV job runs; closes every other window;
  // asks to save a modified package; writes the settings.
  bool ConfirmShutdown();
  // Empties the cab-display and script collections.
  void Init_Inits();
  // The command line asked for a batch run ("/G"): the window closes itself after the load.
  bool Batch_Mode() const { return batch_mode_; }
  // Why the batch run imported nothing, as its one line ("" when it imported and saved, or was
  // not asked to).
  const std::string& Batch_Error() const { return batch_error_; }
  // Ends a batch run with the normal shutdown; writes what the package's opening had to say, then
  // a refusal, to err. The program's exit code: 0 when the run did its work and the shutdown went
  // through.
  int End_Batch_Run(std::ostream& err);

  // ---- pages and menus ----
  ui::SSTab& SSTab1() const { return *sstab_; }
  // Lays the window out and refreshes the page now showing (previous_tab is not used).
  void SSTab1_Click(int previous_tab);
  void mnu_Loks_Click(Integer index);
  void mnu_Lok_uebersicht_Click();
  void mnu_decodertyp_Click(int index);
  void Decodertyp_Changed();
  void Update_Device_Menus();
  void Update_SUSI_Menu();
  void Update_Decodertyp_Menu();
  // Shows the loco-set menu, the loco-specific box and the view options as the model holds them.
  void Show_Lokset_Menu();
  void Show_SMapp();
  void Show_Filter();
  void mnu_settings_Click();
  void Label7_Click();
  // Handles a key press of the window (before the focused control); true when it was consumed.
  bool Form_KeyDown(int key, Qt::KeyboardModifiers shift);
  // What the key table did with a key press: nothing, its action with the key going on to the
  // focused control, or its action with the key consumed.
  enum class Shortcut { None, Passed_On, Consumed };
  Shortcut Run_Shortcut(int key, Qt::KeyboardModifiers shift);

  // ---- captions ----
  void Apply_Main_Texts();

  // ---- layout ----
  void Form_Resize();
  // The features page's redraw timer (200 ms, off at start).
  ticks::Timer& tmr_redraw() { return tmr_redraw_; }
  // The set frames' base top of the thresholds page (set by that page; 0 until its first fill).
  Long Thresholds_Top = 0;

  // ---- project commands ----
  void OpenProject(const std::string& path);
  void NewEmptyProject();
  // True when the package was written.
  bool SaveProject(bool save_as, std::string file_name, bool temp_save);
  void AddRecentFile(const std::string& path);
  void RebuildRecentMenu();
  void HandleCommandLine(const std::vector<std::string>& args);
  void BatchImportGui(const std::string& package, const std::string& kgf);
  void mnu_open_Click();
  void mnu_save_Click();
  void mnu_saveas_Click();
  void mnu_last_files_Click(int index);

  // ---- device menu ----
  void mnu_flash_susi_Click();
  void mnu_lodra_load_sound_Click();
  void mnu_lodra_load_cvs_Click();
  void mnu_lodra_prog_cvs_Click();
  void mnu_lodra_Typ_Click();
  void mnu_lodra_fahrpult_Click();
  void mnu_lodra_fahrpult2_Click();

  // Writes a CV of the current project on behalf of a control of the sound pages or the sound
  // option editor (a global CV becomes loco-specific while another than the first loco set is
  // current; a changed value marks the project modified).
  void WriteCvFromControl(Long cv, Integer value);

  // Public flags of the window.
  bool frm_Loks_open = false;
  // The sample chosen in the samples grid (0 when none), and the window's list of the project's
  // samples for the sample choice lists (rebuilt by the samples page's refresh).
  Integer GridSampleNr = 0;
  ::SampleList SampleList;
  // The features page: the option editor that is open (each editor sets and clears its own flag),
  // and that an editor changed what the features show (never cleared).
  bool FeatureOptionsOpen = false;
  bool SMOptionsOpen = false;
  bool SOptionsOpen = false;
  bool Update_Features = false;
  // The window became the active one: open option editors go, the features are redrawn when an
  // editor asked for it.
  void Form_Activate();

  // The design-time controls of the pages.
  const CV_Page_Controls& cv_page() const { return cv_; }
  const Other_Page_Controls& pages() const { return pg_; }

  mod_monitor::Form_Geometry Geometry() const override;
  void set_Geometry(const mod_monitor::Form_Geometry& g) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Form_Initialize();
  void Form_Unload();
  void InitVersionAndConstants();
  void Init_Main_Presenters();
  void Build_Menus();
  void Build_Pages();
  void Apply_Volume_Lists();
  void Close_Tool_Windows();
  // One of the save's questions (Yes and No); in a batch run the "No" of nobody, with the
  // question and the file as the run's refusal.
  bool Save_Confirmed(const std::string& question, const std::string& file_name);
  bool Unload_Other_Windows();
  void Show_CV_Definition_Error();
  void Refresh_Page(int page);
  void Apply_Page_Layout(int page, const main_layout::Size& outer, const main_layout::Size& client);
  void Place(QWidget* w, const main_layout::Rect& r);
  void Refresh_After_Open();
  bool Sound_Load_Running() const;
  bool CV_Job_Running() const;
  void FindCabPortByName();
  void Start_Sound_Load(bool susi, const std::string& path);
  // Sets the CV window's job (after the busy test and the port search) and shows it; true when it
  // waited and the job completed.
  enum class CV_Job { Read_All, Write_All, Type_Query };
  bool Run_CV_Job(CV_Job job);
  void Show_Port_Search(bool autoclose);

  QAction* action(const char* name) const;
  QMenu* menu(const char* name) const;

  ui::SSTab* sstab_ = nullptr;
  CV_Page_Controls cv_;
  Other_Page_Controls pg_;
  QMenu* mnu_open_last_ = nullptr;
  QMenu* mnu_Lok_ = nullptr;
  QAction* mnu_Lok_separator_ = nullptr;
  std::vector<QAction*> mnu_last_files_;
  std::vector<QAction*> mnu_Loks_;

  ticks::Timer tmr_redraw_;
  main_layout::CV_Page_Memory cv_memory_;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool batch_mode_ = false;
  // A key press that the key table has handled and now hands on to its control.
  const QEvent* key_handed_on_ = nullptr;
  std::string batch_error_;
  // The batch run's package was saved with the import.
  bool batch_saved_ = false;
  // The warnings of the package a batch run opened: no window shows them.
  std::vector<std::string> batch_notes_;
  bool resizing_ = false;
};
