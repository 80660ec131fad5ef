// The device menu: the sound load into the decoder, the CV jobs, the SUSI switch and the cab.
// The work is the port-search window's (frm_comm), the loading window's (frm_flash) and the CV
// window's (Frm_Download); these handlers set their public members and show them.
#include <QAction>
#include <QPointer>

#include "common/link/port_messages.h"
#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "common/link/windows/frm_flash.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/device_ports.h"
#include "cvdesk/shell/package_file.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

// The current serial ports with their descriptive names (a name that cannot be read is empty and
// matches nothing).
std::vector<Port_Entry> current_ports() {
  std::vector<Port_Entry> ports;
  for (const serial::PortInfo& p : serial::list_ports()) ports.push_back({p.path, p.description.value_or("")});
  return ports;
}

void only_with_lodra() { common_ctx().dialogs().message(Txt(328), Txt(432), ui::MsgIcon::None, ui::MsgButtons::OK); }

}  // namespace

bool Frm_Main::Sound_Load_Running() const {
  const frm_flash* f = cvdesk::ctx().frm_flash_form.get();
  return f && f->Flash_Gestartet;
}

bool Frm_Main::CV_Job_Running() const {
  const Frm_Download* d = cvdesk::ctx().frm_download.get();
  return d && d->Job_Aktiv;
}

void Frm_Main::Show_Port_Search(bool autoclose) {
  frm_comm& f = cvdesk::comm_window();
  f.Autoclose = autoclose;
  f.exec();
}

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
  // A running load reads the temporary package: the request leaves it and the load alone.
  if (Sound_Load_Running()) return;
  // Only a package this call wrote is loaded (not an older or another program's one).
  if (!SaveProject(false, c.Temp_Project_Path, true)) {
    // The start-up project is never written: say so and where a package is opened.
    std::string text = OwnText("sound_load_not_saved");
    if (!package_file::Project_loaded())
      text += "\n" + devlink::link_message("startup_project_not_saved", {Txt(410), Txt(411)});
    c.dialogs().message(text, OwnText("title_error"), ui::MsgIcon::Exclamation, ui::MsgButtons::OK);
    return;
  }
  const std::vector<Port_Entry> ports = current_ports();
  if (!c.SUSI_Aktiv) {
    if (!CheckStoredPort(c.Comport, ports)) {
      Show_Port_Search(false);
      c.com_seached = true;
    }
  } else {
    // The port the user chose is kept; the names are scanned only when none is stored or it is gone.
    if (!CheckStoredPort(c.Comport, ports)) {
      const std::string port = FindDevicePortByName(ports);
      if (!port.empty()) {
        c.Comport = port;
      } else {
        Show_Port_Search(true);
        c.com_seached = true;
      }
    }
    if (c.Comport.empty()) return;
  }
  Start_Sound_Load(c.SUSI_Aktiv, c.Temp_Project_Path);
}

void Frm_Main::Start_Sound_Load(bool susi, const std::string& path) {
  frm_flash& f = cvdesk::ctx().frm_flash_form.instance(this);
  if (f.Flash_Gestartet) return;
  f.Prepare_Sound_Load(path, susi);
  f.Show_Modeless();
}

bool Frm_Main::Run_CV_Job(CV_Job job) {
  auto& c = cvdesk::ctx();
  Frm_Download& d = c.frm_download.instance(this);
  if (d.Download_Gestartet) return false;
  // A port on which the last job found nothing is searched again, so that a device plugged in
  // later (or elsewhere) is found without the settings; a port the user has chosen since is used
  // as it is (Port_Chosen clears the failure).
  if (!c.com_seached || d.Connection_Failed) {
    Show_Port_Search(true);
    c.com_seached = true;
  }
  d.Upload = job == CV_Job::Write_All;
  d.Nur_Typ_Fragen = job == CV_Job::Type_Query;
  d.Download_Gestartet = false;
  if (job == CV_Job::Write_All) {
    d.show();
    return false;
  }
  // Cleared for every job that is waited for: a Fertig left from the last job would end the wait
  // before this one ran.
  d.Fertig = false;
  d.show();
  // Waits with the event loop running until the window has closed (or is gone).
  QPointer<Frm_Download> window(&d);
  const auto done = [&] { return !window || window->Fertig; };
  while (!done()) ticks::wait_until(done, 100000);
  return window && !window->User_Abbruch;
}

void Frm_Main::mnu_lodra_load_cvs_Click() {
  const bool complete = Run_CV_Job(CV_Job::Read_All);
  const Frm_Download* d = cvdesk::ctx().frm_download.get();
  const long taken = d ? d->CVs_Taken : 0;
  // A read that failed or was stopped part way has changed the CVs it took over: the page shows
  // what the project now holds, as after a complete read.
  if (complete || taken > 0) {
    if (hooks.Redraw_CVs) hooks.Redraw_CVs();
    if (hooks.Update_txt_adr) hooks.Update_txt_adr();
  }
  // A read the user stopped closed its window with what it had read already in the project.
  if (!complete && d && d->Read_Stopped && taken > 0)
    common_ctx().dialogs().message(devlink::link_message("link_read_partial", {std::to_string(taken)}), "Read CV's",
                                   ui::MsgIcon::Information, ui::MsgButtons::OK);
}

void Frm_Main::mnu_lodra_prog_cvs_Click() { Run_CV_Job(CV_Job::Write_All); }

// The decoder-type globals are set by the CV window's identification; the family stays as the
// decoder model table gives it (the variant is a different kind of number).
void Frm_Main::mnu_lodra_Typ_Click() { Run_CV_Job(CV_Job::Type_Query); }

void Frm_Main::FindCabPortByName() {
  auto& c = cvdesk::ctx();
  if (Is_Cab_Port(c.Comport, current_ports())) {
    c.com_seached = true;
    c.Lodra_Aktiv = true;
    return;
  }
  c.Lodra_Aktiv = false;
  Show_Port_Search(true);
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
