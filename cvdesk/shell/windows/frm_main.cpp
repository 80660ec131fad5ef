#include "cvdesk/shell/windows/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "common/cv/Mod_CVs.h"
#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_CV.h"
#include "common/cv/cls_undo_coll.h"
#include "common/platform/dialogs.h"
#include "common/platform/known_folders.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/project/mod_gui.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/lokset_menu_actions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/sstab.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/cvpage/windows/cv_page_wiring.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/dcc/windows/filter_window.h"
#include "cvdesk/mapping/windows/doku_windows.h"
#include "cvdesk/mapping/windows/feature_page_wiring.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/mod_getfolder.h"
#include "cvdesk/shell/mod_save_settings.h"
#include "cvdesk/shell/package_file.h"
#include "common/platform/version.h"
#include "cvdesk/shell/windows/settings_windows.h"
#include "cvdesk/shell/windows/tool_windows.h"
#include "cvdesk/sound/sound_params.h"
#include "cvdesk/scripts/windows/scripts_page.h"
#include "cvdesk/sound/windows/samples_page.h"
#include "cvdesk/sound/windows/sound_pages.h"

namespace {

template <class F, class... A>
void call(const F& hook, A&&... args) {
  if (hook) hook(std::forward<A>(args)...);
}

}  // namespace

Frm_Main::Frm_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Frm_Main");
  auto& c = cvdesk::ctx();
  c.frm_main = this;
  c.Main_Geometry = this;
  Form_Initialize();

  Build_Menus();
  Build_Pages();
  Attach_CV_Page(*this);
  Attach_Doku_Windows(*this);
  Attach_Filter_Window(*this);
  Attach_Settings_Windows(*this);
  Attach_Samples_Page(*this);
  Attach_Feature_Page(*this);
  Attach_DCC_Windows(*this);
  Attach_Sound_Pages(*this);
  Attach_Scripts_Page(*this);
  Attach_Tool_Windows(*this);
  Show_Lokset_Menu();
  // The designed client area.
  resize(twips::to_px(14490), twips::to_px(12555) + menuBar()->sizeHint().height());

  tmr_redraw_.set_interval(200);
  tmr_redraw_.on_timeout = [this] {
    tmr_redraw_.stop();
    ui::run_guarded([this] { call(hooks.Analyse_Features); });
  };

  // What the settings, the captions and the CV model ask of the window. The window may go before
  // the context does: every hook checks that it is still there.
  QPointer<Frm_Main> self(this);
  c.Rebuild_Recent_Menu_Hook = [self] {
    if (self) self->RebuildRecentMenu();
  };
  c.Sprachen_Menu_Hook = [self](bool shown) {
    if (self) self->action("mnu_sprachen")->setVisible(shown);
  };
  c.Function_Keys_Menu_Caption = [self](const std::string& text) {
    if (self) ui::set_caption(self->action("mnu_function_keys"), text);
  };
  c.Show_Caption = [self](const std::string& title) {
    if (self) self->setWindowTitle(QString::fromStdString(title));
  };
  // A CV changed through SetCVWithUndo: its row, the loco-specific box, the CV page's value and
  // bits when it shows that CV, the function page and the address box.
  c.CV_Changed_Listeners.push_back([self](cls_CV& cv) {
    if (!self) return;
    call(self->hooks.Redraw_CV, cv);
    call(self->hooks.CV_Lokspez_Anzeige, cv.Lokspez());
    call(self->hooks.Show_CV_Value, cv);
    call(self->hooks.Update_Func);
    call(self->hooks.Update_txt_adr);
  });
  c.CV_List_Redraw_Listeners.push_back([self] {
    if (self) {
      self->Show_Lokset_Menu();
      call(self->hooks.Redraw_CVs);
    }
  });

  // Key preview: the window sees key presses before its focused control.
  qApp->installEventFilter(this);
}

Frm_Main::~Frm_Main() {
  Form_Unload();
  auto& c = cvdesk::ctx();
  if (c.frm_main == this) c.frm_main = nullptr;
  if (c.Main_Geometry == this) c.Main_Geometry = nullptr;
}

void Frm_Main::Form_Initialize() {
  auto& c = cvdesk::ctx();
  c.Prg_Closing = false;
  InitPaths();
  // What the installer would have put into the shared data folder.
  known_folders::Install_Shared_Data(c.Shared_Data_Path);
  InitFirstStartAndLanguage();
}

void Frm_Main::Form_Load(const std::vector<std::string>& args) {
  if (loaded_) return;
  loaded_ = true;
  auto& c = cvdesk::ctx();
  if (c.Prg_Closing) {
    // Loaded again while the program closes: go at once.
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  {
    Event_Lock_Raised lock;
    sstab_->setCurrentIndex(0);
    mod_monitor::Init_Monitors();
    LoadSettings();
    InitFilterDir();
    Update_SUSI_Menu();
    Apply_Sound_Names();
    InitVersionAndConstants();
    Init_Inits();
    Init_Main_Presenters();
    Apply_Main_Texts();
    Update_Device_Menus();
    opt_alle_cvs_Click(0);
    Show_Lokset_Menu();
  }
  action("mnu_ferro_cv_checker")->setVisible(c.ShowFerroChecker);
  action("mnu_show_gui")->setVisible(c.ShowKorvaGUI);
  action("mnu_export_ksj")->setVisible(c.KsjExport);
  HandleCommandLine(args);
  NewEmptyProject();
  action("mnu_lodra_fahrpult2")->setVisible(c.ExtendedCab);
}

void Frm_Main::InitVersionAndConstants() {
  auto& c = cvdesk::ctx();
  c.Version_String = Program_Version_String();
  c.Preamble_Bits = 100;
  c.Pausenzeit = 50;
  c.Sound_Buffer_Steps = 4;
  c.Max_CV = 1024;
  call(hooks.Init_Feature_Typen);
}

void Frm_Main::Init_Inits() {
  Clear_GUI();
  Project_Scripts().Clear();
}

void Frm_Main::Init_Main_Presenters() {
  auto& c = cvdesk::ctx();
  call(hooks.Init_Label_Edit_CB);
  call(hooks.Init_CV_List);
  call(hooks.Init_Sample_Grid);
  cv_.txt_Hilfe->clear();
  setWindowTitle(QString::fromStdString("cvdesk (Version " + c.Version_String + ")"));
  cv_.txt_adr->setText("3");
  // The volume table is a constant of the script model.
  try {
    call(hooks.Clear_Ferro_Hints);
  } catch (...) {
    // ignored, as the checker's own start does
  }
  call(hooks.SetSampleEventCaptions);
  call(hooks.Redraw_Scripts);
  pg_.lab_speicher->clear();
  pg_.lab_TQ_ok->clear();
  pg_.lab_TR_ok->clear();
  call(hooks.Init_Mapping_Controls);
  call(hooks.FillSequenceRandomLists);
  call(hooks.FillKeyCombos);
}

void Frm_Main::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  call(hooks.Release_Presenters);
}

// ---- shutdown ----

bool Frm_Main::ConfirmShutdown() {
  auto& c = cvdesk::ctx();
  const auto cancel = [&] {
    c.Prg_Closing = false;
    call(hooks.Set_DCC_Abort, false);
    return false;
  };
  if (Sound_Load_Running() || CV_Job_Running()) return false;

  c.Prg_Closing = true;
  tmr_redraw_.stop();
  call(hooks.Set_DCC_Abort, true);
  ticks::do_events();

  if (!Unload_Other_Windows()) return cancel();
  call(hooks.Set_DCC_Abort, true);

  // A batch run asks nothing: its save was tried already, and a refused one is its line.
  if (!batch_mode_ && package_file::Project_loaded() && c.Project_Modified) {
    const auto answer = c.dialogs().message(Txt(198), package_file::Active_Filename(), ui::MsgIcon::Question,
                                            ui::MsgButtons::YesNoCancel);
    if (answer == ui::MsgResult::Cancel) return cancel();
    if (answer == ui::MsgResult::Yes && !SaveProject(false, package_file::Active_Filename(), false)) return cancel();
  }
  SaveSettings();
  return true;
}

bool Frm_Main::Unload_Other_Windows() {
  // The script editor asks Yes/No (no Cancel) whether its changes are taken over.
  if (script_host().Script_Open()) script_host().Close_Script_Editor();
  // The program's windows are the top-level widgets named frm_... (any letter case).
  const auto others = [this] {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != this && w->objectName().startsWith("frm_", Qt::CaseInsensitive) && Is_Form_Loaded(w->objectName().toStdString()))
        names.append(w->objectName());
    names.removeDuplicates();
    return names;
  };
  for (const QString& name : others()) {
    Unload_Form_By_Name(name.toStdString());
    // A window whose close handler refused stays loaded, and the program stays with it.
    if (Is_Form_Loaded(name.toStdString())) return false;
  }
  return true;
}

// ---- window events ----

mod_monitor::Form_Geometry Frm_Main::Geometry() const { return mod_monitor::Form_Geometry_Of(this); }

void Frm_Main::set_Geometry(const mod_monitor::Form_Geometry& g) { mod_monitor::Apply_Form_Geometry(this, g); }

void Frm_Main::showEvent(QShowEvent* e) {
  ui::run_guarded([this] { Form_Load(); });
  QMainWindow::showEvent(e);
  // Placed before its frame existed: the frame now counts too (the menu bar stays in view).
  mod_monitor::Keep_On_Screen(this);
  // A batch run ends when the window first shows.
  if (batch_mode_) QTimer::singleShot(0, this, [this] { close(); });
}

void Frm_Main::closeEvent(QCloseEvent* e) {
  bool ok = false;
  ui::run_guarded([&] { ok = ConfirmShutdown(); });
  if (ok) e->accept();
  else e->ignore();
}

void Frm_Main::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Restored from the minimized state: lay the visible page out.
  if (e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
    ui::run_guarded([this] { Form_Resize(); });
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) ui::run_guarded([this] { Form_Activate(); });
}

void Frm_Main::Form_Activate() {
  // A batch run ends after its load without the window ever being used.
  if (batch_mode_) return;
  // An option editor lives only until the user comes back to this window.
  if (FeatureOptionsOpen) Unload_Form_By_Name("frm_Optionen");
  if (SMOptionsOpen) Unload_Form_By_Name("frm_SM_Gruppe");
  if (SOptionsOpen) Unload_Form_By_Name("frm_SOptionen");
  const bool dragging = hooks.Feature_Dragging && hooks.Feature_Dragging();
  if (Update_Features && !dragging) call(hooks.Analyse_Features);
}

bool Frm_Main::eventFilter(QObject* watched, QEvent* e) {
  if (watched == pg_.Label7 && e->type() == QEvent::MouseButtonRelease) {
    ui::run_guarded([this] { Label7_Click(); });
    return true;
  }
  if (e->type() == QEvent::KeyPress && watched->isWidgetType() && e != key_handed_on_) {
    auto* w = static_cast<QWidget*>(watched);
    // Only where the key press arrives first: at the focused control of this window (or the
    // window itself when nothing has the focus), not again while it travels up to the parents.
    QWidget* focus = QApplication::focusWidget();
    if (w->window() == this && (focus ? w == focus : w == this)) {
      auto* k = static_cast<QKeyEvent*>(e);
      Shortcut done = Shortcut::None;
      ui::run_guarded([&] { done = Run_Shortcut(k->key(), k->modifiers()); });
      if (done == Shortcut::Consumed) return true;
      if (done == Shortcut::Passed_On) {
        // The action may have opened windows and moved the focus: the focus test above would then
        // hold again at a parent and run it twice. So the key goes to its control from here, once,
        // and its travel ends with that.
        QPointer<QWidget> target(w);
        const QEvent* outer = key_handed_on_;
        key_handed_on_ = e;
        if (target) QApplication::instance()->notify(target, e);
        key_handed_on_ = outer;
        e->accept();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

bool Frm_Main::Form_KeyDown(int key, Qt::KeyboardModifiers shift) {
  return Run_Shortcut(key, shift) == Shortcut::Consumed;
}

Frm_Main::Shortcut Frm_Main::Run_Shortcut(int key, Qt::KeyboardModifiers shift) {
  const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
    if (key != Qt::Key_X) return Shortcut::None;
    mnu_lodra_load_sound_Click();
    return Shortcut::Passed_On;
  }
  if (mods != Qt::ControlModifier) return Shortcut::None;
  switch (key) {
    case Qt::Key_A: Show_Filter(); return Shortcut::Passed_On;
    case Qt::Key_D: call(hooks.Show_Doku); return Shortcut::Passed_On;
    case Qt::Key_T: call(hooks.Show_Doku_FT); return Shortcut::Passed_On;
    case Qt::Key_S: SaveProject(false, package_file::Active_Filename(), false); return Shortcut::Consumed;
    case Qt::Key_L: mnu_open_Click(); return Shortcut::Consumed;
    case Qt::Key_F: mnu_lodra_fahrpult_Click(); return Shortcut::Consumed;
    case Qt::Key_M: Show_SMapp(); return Shortcut::Passed_On;
    case Qt::Key_Z: Undo_Coll().Undo(); return Shortcut::Consumed;
    default: return Shortcut::None;
  }
}

// ---- pages ----

void Frm_Main::WriteCvFromControl(Long cv, Integer value) { sound_params::Write_Cv_From_Control(cv, value); }

void Frm_Main::SSTab1_Click(int previous_tab) {
  Form_Resize();
  tmr_redraw_.stop();
  Refresh_Page(sstab_->currentIndex());
}

void Frm_Main::Refresh_Page(int page) {
  switch (page) {
    case 0: call(hooks.Redraw_CVs); break;
    case 1:
      Fill_Tasten_Sound_Tab();
      call(hooks.Update_Func);
      break;
    case 2:
      call(hooks.Analyse_Features);
      call(hooks.Update_Inmapp_Buttons);
      call(hooks.Update_MAN_Button);
      break;
    case 3: {
      Event_Lock_Raised lock;
      for (int i = 0; i < 2; ++i) {
        pg_.combo_Event_Typ[i]->setCurrentIndex(-1);
        pg_.combo_Event_Aktion[i]->setCurrentIndex(-1);
        pg_.txt_Event_Pos[i]->clear();
        pg_.lab_Event_Pos[i]->clear();
      }
    }
      call(hooks.RefreshSamplesPage);
      break;
    case 4: call(hooks.Redraw_Scripts); break;
    case 5: call(hooks.FillSoundSequenceList); break;
    case 6: call(hooks.LoadSequenceRandomSets); break;
    case 7: call(hooks.LoadReedPantoServo); break;
    default: break;
  }
}

// ---- menus ----

void Frm_Main::Update_SUSI_Menu() { action("mnu_flash_susi")->setChecked(cvdesk::ctx().SUSI_Aktiv); }

void Frm_Main::Update_Device_Menus() {
  auto& c = cvdesk::ctx();
  const bool older_device = c.Device == 1 || c.Device == 2;
  if (older_device) {
    c.SUSI_Aktiv = false;
    action("mnu_flash_susi")->setChecked(false);
  }
  action("mnu_flash_susi")->setEnabled(!older_device);
  action("mnu_lodra_fahrpult")->setEnabled(!older_device);
}

void Frm_Main::Decodertyp_Changed() {
  action("mnu_Audio_Filter")->setEnabled(Akt_Project().CDecoder.TRDecoder_Aktiv());
}

void Frm_Main::Update_Decodertyp_Menu() {
  const bool tr = Akt_Project().CDecoder.TRDecoder_Aktiv();
  action("mnu_decodertyp(0)")->setChecked(tr);
  action("mnu_decodertyp(1)")->setChecked(!tr);
  Decodertyp_Changed();
}

void Frm_Main::mnu_decodertyp_Click(int index) {
  if (hooks.Sprachen_Open && hooks.Sprachen_Open() && hooks.CV_Texte_Changed && hooks.CV_Texte_Changed()) {
    if (cvdesk::ctx().dialogs().message("Texte speichern?", OwnText("title_cv_texts"), ui::MsgIcon::None,
                                        ui::MsgButtons::YesNo) == ui::MsgResult::Yes)
      Save_CVs_CSV();
  }
  Akt_Project().CDecoder.set_Flashtyp(index == 0 ? 3 : 2);
  Show_CV_Definition_Error();
  Akt_Project().Recalc_Size();
  SSTab1_Click(sstab_->currentIndex());
  Update_Decodertyp_Menu();
}

void Frm_Main::Show_CV_Definition_Error() {
  const auto& error = Akt_Project().CDecoder.Load_Error();
  if (!error) return;
  cvdesk::ctx().dialogs().message(CV_File_Error_Text(*error), OwnText("title_error"), ui::MsgIcon::Critical);
}

void Frm_Main::Show_Lokset_Menu() {
  auto& c = cvdesk::ctx();
  ui::Show_Lokset_Actions(mnu_Lok_, mnu_Loks_, this, [this](Integer i) { mnu_Loks_Click(i); });
  cv_.chk_Lokspez->setVisible(c.chk_Lokspez_Visible);
  cv_.opt_alle_cvs[2]->setVisible(c.opt_alle_cvs_2_Visible);
  const auto option = static_cast<std::size_t>(c.opt_alle_cvs_Value);
  if (option < cv_.opt_alle_cvs.size() && !cv_.opt_alle_cvs[option]->isChecked()) {
    Event_Lock_Raised lock;
    cv_.opt_alle_cvs[option]->setChecked(true);
  }
}

void Frm_Main::mnu_Loks_Click(Integer index) {
  auto& c = cvdesk::ctx();
  if (c.Event_Lock > 0) {
    Show_Lokset_Menu();  // the click's own check mark goes again
    return;
  }
  for (std::size_t i = 0; i < c.mnu_Loks.size(); ++i) c.mnu_Loks[i].Checked = static_cast<Integer>(i) == index;
  Select_Lokset_Menu(index);
  Update_Lokset_Menu();
  Show_Lokset_Menu();
  SSTab1_Click(sstab_->currentIndex());
  if (frm_Loks_open) call(hooks.Select_Loks_Window_Item);
}

void Frm_Main::mnu_Lok_uebersicht_Click() {
  frm_Loks_open = true;
  call(hooks.Show_Loks_Window);
}

void Frm_Main::Show_SMapp() { call(hooks.Show_SMapp); }

void Frm_Main::Show_Filter() { call(hooks.Show_Filter); }

void Frm_Main::mnu_settings_Click() {
  // At the window's left edge, 1000 twips below its top edge.
  const auto g = Geometry();
  call(hooks.Show_Settings, g.Left, g.Top + 1000);
  Update_Device_Menus();
  Apply_Main_Texts();
  call(hooks.ShowMemoryUse);
  call(hooks.SetSampleEventCaptions);
  call(hooks.FillKeyCombos);
  call(hooks.Init_Feature_Typen);
  SSTab1_Click(sstab_->currentIndex());
}

void Frm_Main::Label7_Click() {
  cvdesk::ctx().dialogs().message("Die Zugnummernimpulse werden nur in Verbindung mit TQ9 benötigt.",
                                  OwnText("title_description"),
                                  ui::MsgIcon::None, ui::MsgButtons::OK);
}

QAction* Frm_Main::action(const char* name) const {
  auto* a = findChild<QAction*>(QString(name));
  if (!a) throw std::logic_error(std::string("no menu entry ") + name);
  return a;
}

QMenu* Frm_Main::menu(const char* name) const {
  auto* m = findChild<QMenu*>(QString(name));
  if (!m) throw std::logic_error(std::string("no menu ") + name);
  return m;
}
