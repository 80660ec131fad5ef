// The device menu: the sound load into the decoder, the CV jobs, the SUSI switch and the cab.
#include <QAction>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

std::vector<Port_Entry> ports_of(const Frm_Main::Hooks& h) { return h.Ports ? h.Ports() : std::vector<Port_Entry>{}; }

void only_with_lodra() { common_ctx().dialogs().message(Txt(328), "Info", ui::MsgIcon::None, ui::MsgButtons::OK); }

}  // namespace

bool Frm_Main::Sound_Load_Running() const { return hooks.Flash_Gestartet && hooks.Flash_Gestartet(); }

bool Frm_Main::CV_Job_Running() const { return hooks.Download_Gestartet && hooks.Download_Gestartet(); }

void Frm_Main::mnu_flash_susi_Click() {
  auto& c = cvdesk::ctx();
  bool mark = !c.SUSI_Aktiv;
  if (mark && (c.Device == 1 || c.Device == 2)) {
    mark = false;
    action("mnu_flash_susi")->setChecked(false);
    only_with_lodra();
  }
  c.SUSI_Aktiv = mark;
  Update_SUSI_Menu();
}

void Frm_Main::mnu_lodra_load_sound_Click() {
  auto& c = cvdesk::ctx();
  // A load already running reads the temporary package: leave it and the load alone.
  if (Sound_Load_Running()) return;
  if (!SaveProject(false, c.Temp_Project_Path, true)) {
    c.dialogs().message(OwnText("sound_load_not_saved"), Txt(474), ui::MsgIcon::Exclamation, ui::MsgButtons::OK);
    return;
  }
  if (!c.SUSI_Aktiv) {
    if (!CheckStoredPort(c.Comport, ports_of(hooks))) {
      if (hooks.Show_Port_Search) hooks.Show_Port_Search(false);
      c.com_seached = true;
    }
  } else {
    const std::string port = FindDevicePortByName(ports_of(hooks));
    if (!port.empty()) {
      c.Comport = port;
    } else {
      if (hooks.Show_Port_Search) hooks.Show_Port_Search(true);
      c.com_seached = true;
    }
    if (c.Comport.empty()) return;
  }
  Start_Sound_Load(c.SUSI_Aktiv, c.Temp_Project_Path);
}

void Frm_Main::Start_Sound_Load(bool susi, const std::string& path) {
  if (Sound_Load_Running()) return;
  if (hooks.Show_Sound_Load) hooks.Show_Sound_Load(path, susi);
}

void Frm_Main::Run_CV_Job(CV_Job job) {
  auto& c = cvdesk::ctx();
  if (CV_Job_Running()) return;
  if (!c.com_seached) {
    if (hooks.Show_Port_Search) hooks.Show_Port_Search(true);
    c.com_seached = true;
  }
  const bool wait = job != CV_Job::Write_All;
  const bool completed = hooks.Run_CV_Job && hooks.Run_CV_Job(job, wait);
  if (job == CV_Job::Read_All && completed) {
    if (hooks.Redraw_CVs) hooks.Redraw_CVs();
    if (hooks.Update_txt_adr) hooks.Update_txt_adr();
  }
}

void Frm_Main::mnu_lodra_load_cvs_Click() { Run_CV_Job(CV_Job::Read_All); }

void Frm_Main::mnu_lodra_prog_cvs_Click() { Run_CV_Job(CV_Job::Write_All); }

void Frm_Main::mnu_lodra_Typ_Click() { Run_CV_Job(CV_Job::Type_Query); }

void Frm_Main::FindCabPortByName() {
  auto& c = cvdesk::ctx();
  if (Is_Cab_Port(c.Comport, ports_of(hooks))) {
    c.com_seached = true;
    c.Lodra_Aktiv = true;
    return;
  }
  c.Lodra_Aktiv = false;
  if (hooks.Show_Port_Search) hooks.Show_Port_Search(true);
  c.com_seached = true;
}

void Frm_Main::mnu_lodra_fahrpult_Click() {
  auto& c = cvdesk::ctx();
  if (c.Device == 1 || c.Device == 2) {
    only_with_lodra();
    return;
  }
  FindCabPortByName();
  if (hooks.Open_Cab) hooks.Open_Cab(c.ExtendedCab ? 3 : vb::ToInteger(c.Lok_Adresse));
}

void Frm_Main::mnu_lodra_fahrpult2_Click() { mnu_lodra_fahrpult_Click(); }
