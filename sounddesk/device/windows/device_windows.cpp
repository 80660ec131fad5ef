#include "sounddesk/device/windows/device_windows.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <fstream>
#include <map>

#include "common/cv/cv_address.h"
#include "common/cv/mod_decodertypen.h"
#include "common/link/log_list.h"
#include "common/link/port_messages.h"
#include "common/platform/dialogs.h"
#include "common/platform/ticks.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "sounddesk/device/windows/frm_Fahrpult.h"
#include "sounddesk/package/cls_ksq_file.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/project_files.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/device/windows/frm_down.h"

namespace sounddesk {

devlink::CommWindowStyle Sounddesk_Comm_Style() {
  devlink::CommWindowStyle s;
  s.caption = [] { return std::string("Select Comm"); };
  s.wait_text = [] { return std::string("Please Wait!"); };
  s.present_text = [] { return std::string(" - exists"); };
  s.first_cycle_ms = 100;
  s.cycle_ms = 1000;
  s.search.name_markers = {"Korva", "Palo3"};
  s.search.skip_bluetooth = true;
  s.search.text_present = " - exists";
  s.search.text_older = " - Updra";
  s.search.text_newer = " - Lodra/Palo3";
  s.search.fallback = devlink::SearchOptions::Fallback::Last;
  return s;
}

// ---------------------------------------------------------------- the loading window

Sound_Flash::Sound_Flash(QWidget* owner) : frm_flash(owner) {}

void Sound_Flash::Run_Sound_Load() {
  auto& c = ctx();
  // A failed build of an earlier run must not refuse this run's package.
  Build_Failed = false;
  Ignore_Timeout = c.Ignore_Timeout != 0;
  Run_Begin();
  try {
    Long result = 0;
    bool go_on = true;
    if (Write_RTU) {
      c.Decodertyp_Flag = true;
      c.Max_CV = 1024;
    } else {
      go_on = Connect_Project() && Run_Connect();
      if (go_on && !Flash_RTU) {
        RTU_File = c.Temp_Project_Path;
        Check_Family();
      }
    }
    if (go_on && !Flash_RTU && !Reload) Build_Package();
    if (go_on && !Write_RTU) {
      if (Build_Failed) {
        if (c.Decoderfamilie == 3) End_SUSI_Session(2);
      } else {
        go_on = Run_Transfer(result);
      }
    }
    if (go_on) {
      if (Build_Failed) {
        wait(20);
        Display.add("Fehler beim Schreiben");
        Display.set_caption("Error");
        Display.select_last();
      } else {
        Run_Report(result);
      }
    }
  } catch (...) {
    Run_End();
    throw;
  }
  Run_End();
}

// A TR project is not loaded over the rails: the decoder would take a package it cannot hold.
bool Sound_Flash::Connect_Project() {
  if (Write_via_SUSI || Akt_Project().CDecoder.Flashtyp() != 3) return true;
  Display.set_caption("Connect");
  Display.clear_list();
  Display.add(nur_cv ? OwnText("sd_tr_cv_rails_refused") : Txt(381));
  // Where the user switches the SUSI load on (the menu entry's own caption).
  Display.add(devlink::link_message("sd_tr_needs_susi", {Txt(169)}));
  Display.set_caption("Abort");
  return false;
}

void Sound_Flash::Check_Family() {
  auto& c = ctx();
  const Long found = Decoder_Flash_Type(c.Decoderfamilie, c.Decoder_Variante);
  const Long typ = c.Load_Flashtyp;
  if ((found == 1 || found == 2) && typ == 3) Ask_Switch_To_TQ();
  else if (found == 3 && (typ == 1 || typ == 2)) Ask_Switch_To_TR();
}

namespace {
void ask_switch(Sound_Flash& w, const char* title, const char* question, const char* done) {
  auto& c = ctx();
  // The project takes the flash type of the decoder on the line (a 16-Mbit TQ decoder is 1).
  const Long found = Decoder_Flash_Type(c.Decoderfamilie, c.Decoder_Variante);
  if (c.dialogs().message(question, title, ui::MsgIcon::Question, ui::MsgButtons::YesNo) == ui::MsgResult::Yes) {
    Akt_Project().CDecoder.set_Flashtyp(found);
    w.Display.add(done);
    Run_Hook(c.Hooks.cmd_file_Click);
  }
  // This run's package is built for the decoder on the line, whatever the answer.
  c.Load_Flashtyp = found;
}
}  // namespace

void Sound_Flash::Ask_Switch_To_TQ() {
  ask_switch(*this, "TQ Decoder gefunden!", "Soll Projekt von TR zu TQ-Decoder umgeschaltet werden?",
             "Projekt auf TQ geändert");
}

void Sound_Flash::Ask_Switch_To_TR() {
  ask_switch(*this, "TR Decoder gefunden!", "Soll Projekt von TQ zu TR-Decoder umgeschaltet werden?",
             "Projekt auf TR geändert");
}

void Sound_Flash::Build_Package() {
  auto& c = ctx();
  c.Akt_Flashtyp = c.Load_Flashtyp;
  cls_ksq_file ksqfile;
  ksqfile.CV_Only = nur_cv;
  ksqfile.File_Name = RTU_File;
  ksqfile.Response = [this](const std::string& text) {
    Display.add(text);
    Display.select_last();
  };
  ksqfile.Progress = [this](Single percent) {
    Display.set_progress_range(0, 100);
    Display.set_progress(static_cast<long>(percent));
  };
  Build_Failed = ksqfile.Write_ksq();
}

// ---------------------------------------------------------------- windows

Device_Windows& Device_Forms() {
  auto& c = ctx();
  if (!c.Device_Forms) c.Device_Forms = std::make_shared<Device_Windows>();
  return *c.Device_Forms;
}

namespace {

QWidget* main_window() { return ctx().frm_main; }

bool flash_running() {
  const Sound_Flash* f = Device_Forms().flash.get();
  return f && f->Flash_Gestartet;
}

bool download_running() {
  const Frm_Download* d = Device_Forms().download.get();
  return d && d->Download_Gestartet;
}

// The fields every programming entry sets, then the window shown modeless; it runs the job when
// it is activated.
void start_flash(const std::function<void(Sound_Flash&)>& mode) {
  Sound_Flash& f = Device_Forms().flash.instance(main_window());
  if (f.Flash_Gestartet) return;
  f.Abbruch_Anforderung = false;
  f.Write_via_SUSI = ctx().SUSI_Soundload_Aktiv;
  mode(f);
  f.Start_Anforderung = true;
  f.Show_Modeless();
}

bool confirmed(int text, const char* title) {
  return ctx().dialogs().message(Txt(text), title, ui::MsgIcon::None, ui::MsgButtons::OKCancel) == ui::MsgResult::OK;
}

// The project's CV table as the CV window reads into it, keeping the values read: a CV of a sound
// element shows its element's value, which only Update_Elements_From_CV changes afterwards.
class Read_Values : public devlink::CvProject {
 public:
  explicit Read_Values(std::shared_ptr<devlink::CvProject> table) : table_(std::move(table)) {}
  Byte CV(Long n) const override { return table_->CV(n); }
  void set_CV(Long n, Byte v) override {
    table_->set_CV(n, v);
    read[n] = v;
  }
  void Walk(const std::function<bool(Entry&)>& visit) override {
    table_->Walk([&](Entry& e) {
      Recording r(e, *this);
      return visit(r);
    });
  }
  bool Definitions_Complete() const override { return table_->Definitions_Complete(); }
  // The value read for CV n, or the table's when the read did not store one.
  Integer value(Long n) const {
    const auto it = read.find(n);
    return it != read.end() ? it->second : table_->CV(n);
  }
  std::map<Long, Integer> read;

 private:
  struct Recording : Entry {
    Recording(Entry& e, Read_Values& owner) : e_(e), owner_(owner) {}
    Long Num() const override { return e_.Num(); }
    Integer Wert() const override { return e_.Wert(); }
    void set_Wert(Integer v) override {
      e_.set_Wert(v);
      owner_.read[e_.Num()] = v;
    }
    Integer PageHi() const override { return e_.PageHi(); }
    Integer PageLo() const override { return e_.PageLo(); }
    Entry& e_;
    Read_Values& owner_;
  };
  std::shared_ptr<devlink::CvProject> table_;
};

// Shows the CV window for a read or a type query and waits, with the event loop running, until
// the user closed it; true when the job completed.
bool run_cv_window(bool type_only, std::shared_ptr<devlink::CvProject> project = nullptr) {
  // The shared CV window reads over the transport of the common context: the one the user chose.
  common_ctx().SUSI_Aktiv = ctx().SUSI_Soundload_Aktiv;
  Frm_Download& d = Device_Forms().download.instance(main_window());
  d.Project = std::move(project);
  d.Upload = false;
  d.Test_CV_Read = false;
  d.Nur_Typ_Fragen = type_only;
  d.Download_Gestartet = false;
  d.Fertig = false;
  d.show();
  d.raise();
  d.activateWindow();
  QPointer<Frm_Download> window(&d);
  const auto done = [&] { return !window || window->Fertig; };
  while (!done()) ticks::wait_until(done, 100000);
  return window && !window->User_Abbruch;
}

}  // namespace

std::string Select_Package_File() {
  auto& c = ctx();
  ui::FileRequest req;
  req.initial_folder = c.Std_Projekt_Pfad.empty() ? c.Prj_Dir : c.Std_Projekt_Pfad;
  req.default_ext = "ksq";
  req.filter = "Korva Soundprojekt (*.ksq)|*.ksq";
  const auto chosen = c.dialogs().open_file(req);
  if (!chosen || chosen->empty()) return "";
  char sig[2] = {0, 0};
  std::ifstream in(*chosen, std::ios::binary);
  if (in && in.read(sig, 2) && sig[0] == 'S' && sig[1] == 'P') return *chosen;
  c.dialogs().message(Txt(383), "Error", ui::MsgIcon::Critical, ui::MsgButtons::OK);
  return "";
}

std::string Select_Package_Target() {
  auto& c = ctx();
  ui::FileRequest req;
  req.initial_folder = c.Prj_Dir;
  req.file_name = c.Prj_File.size() >= 3 ? c.Prj_File.substr(0, c.Prj_File.size() - 3) + "ksq" : c.Prj_File;
  req.default_ext = "ksq";
  req.filter = "KORVA Projektdatei (*.ksq)|*.ksq";
  const auto chosen = c.dialogs().save_file(req);
  return chosen ? *chosen : "";
}

void Program_Project() {
  Close_Tool_Windows();
  if (flash_running()) return;
  start_flash([](Sound_Flash& f) {
    f.RTU_File.clear();
    f.Flash_RTU = false;
    f.Write_RTU = false;
    f.nur_cv = false;
    f.Verify_Flash = false;
  });
}

void mnu_flash_Click() {
  if (flash_running()) return;
  if (confirmed(109, "Load Sound")) Program_Project();
}

void mnu_flash_cv_Click() {
  if (flash_running()) return;
  if (!confirmed(110, "Program CV's")) return;
  Unload_Form_By_Name("frm_SMapp");
  Run_Hook(ctx().combo_sets_Click);
  start_flash([](Sound_Flash& f) {
    f.Flash_RTU = false;
    f.Write_RTU = false;
    f.nur_cv = true;
    f.Verify_Flash = false;
  });
}

void mnu_flash_temp_Click() {
  if (flash_running()) return;
  const std::string path = Select_Package_File();
  if (path.empty()) return;
  start_flash([&path](Sound_Flash& f) {
    f.RTU_File = path;
    f.Flash_RTU = true;
    f.Write_RTU = false;
    f.nur_cv = false;
    f.Verify_Flash = false;
  });
}

void mnu_read_to_use_Click() {
  if (flash_running()) return;
  const std::string path = Select_Package_Target();
  if (path.empty()) return;
  start_flash([&path](Sound_Flash& f) {
    f.RTU_File = path;
    f.Flash_RTU = false;
    f.Write_RTU = true;
    f.nur_cv = false;
  });
}

void mnu_flash_susi_Click() {
  auto& c = ctx();
  c.SUSI_Soundload_Aktiv = !c.SUSI_Soundload_Aktiv;
  if (QWidget* w = main_window())
    if (auto* a = w->findChild<QAction*>("mnu_flash_susi")) a->setChecked(c.SUSI_Soundload_Aktiv);
}

void mnu_read_cv_Click() {
  if (download_running()) return;
  if (!confirmed(111, "Read CV's")) return;
  auto values = std::make_shared<Read_Values>(devlink::Current_Project_CVs());
  const bool complete = run_cv_window(false, values);
  const Frm_Download* w = Device_Forms().download.get();
  const long taken = w ? w->CVs_Taken : 0;
  // A read that failed or was stopped part way has changed the CVs it took over: the elements, the
  // address, the list and the changed flag follow them, so that a save holds one state. The flag
  // that the decoder's CVs were read into the project is set by a complete read only.
  if (complete || taken > 0) {
    auto& c = ctx();
    for (Long n = 1; n <= 400; ++n) Update_Elements_From_CV(n, values->value(n));
    if (auto a = cvaddr::Decoder_Address()) c.Lok_Adresse = static_cast<Integer>(*a);
    Run_Hook(c.Hooks.Update_Func);
    if (complete) c.Reset_Set_Aktiv = 1;
    Run_Hook(c.Hooks.Redraw_CV_List);
    Set_Modified(true);
  }
  // A read the user stopped closed its window with what it had read already in the project.
  if (!complete && w && w->Read_Stopped && taken > 0)
    ctx().dialogs().message(devlink::link_message("link_read_partial", {std::to_string(taken)}), "Read CV's",
                            ui::MsgIcon::Information, ui::MsgButtons::OK);
}

// The decoder type found is shown by the CV window; nothing is taken over into the family.
void mnu_Decodertyp_Abfragen_Click() {
  if (download_running()) return;
  run_cv_window(true);
}

void mnu_comm_Click() {
  frm_comm& f = Device_Forms().comm.instance(Sounddesk_Comm_Style(), main_window());
  f.Autoclose = false;
  f.show();
  f.raise();
}

void Programmer_Search() {
  frm_comm& f = Device_Forms().comm.instance(Sounddesk_Comm_Style(), main_window());
  f.Autoclose = true;
  f.exec();
}

void Show_Log() {
  auto& forms = Device_Forms();
  if (!forms.log) {
    frm_log::Options opt;
    opt.row_end = "\r";
    forms.log.instance(opt, nullptr).follow(devlink::link_log());
  }
  frm_log& w = *forms.log.get();
  w.show();
  w.raise();
  w.activateWindow();
}

void Attach_Device_Windows(QMainWindow& main) {
  auto& c = ctx();
  auto& m = c.Menu_Hooks;
  m["mnu_flash"] = mnu_flash_Click;
  m["mnu_flash_temp"] = mnu_flash_temp_Click;
  m["mnu_flash_cv"] = mnu_flash_cv_Click;
  m["mnu_read_cv"] = mnu_read_cv_Click;
  m["mnu_read_to_use"] = mnu_read_to_use_Click;
  m["mnu_flash_susi"] = mnu_flash_susi_Click;
  m["mnu_Decodertyp_Abfragen"] = mnu_Decodertyp_Abfragen_Click;
  m["mnu_comm"] = mnu_comm_Click;
  m["mnu_update"] = [] {
    frm_down d(main_window());
    d.exec();
  };
  c.Device.Programmer_Search = Programmer_Search;
  c.Device.mnu_flash_temp_Click = mnu_flash_temp_Click;
  c.Device.Load_Running = [] {
    auto& c = ctx();
    return c.Device_Forms && (flash_running() || download_running());
  };
  c.Show_Log_Window = Show_Log;
  Attach_Console();

  if (auto* a = main.findChild<QAction*>("mnu_flash_susi")) {
    a->setCheckable(true);
    a->setChecked(c.SUSI_Soundload_Aktiv);
    // The mark follows the setting, which the start-up reads after the menus are built.
    if (auto* menu = main.findChild<QMenu*>("mnu_aktion"))
      QObject::connect(menu, &QMenu::aboutToShow, a, [a] { a->setChecked(ctx().SUSI_Soundload_Aktiv); });
  }
  auto key = [&main](QKeySequence seq, void (*handler)()) {
    auto* s = new QShortcut(seq, &main);
    s->setObjectName(seq.toString());
    QObject::connect(s, &QShortcut::activated, &main, [handler] { ui::run_guarded(handler); });
  };
  key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X), Program_Project);
  key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), mnu_flash_temp_Click);
  // The windows are centred over the main window: they go with it.
  QObject::connect(&main, &QObject::destroyed, [context = &c] {
    if (&common_ctx() == context) context->Device_Forms.reset();
  });
}

}  // namespace sounddesk
