/*
 * Builds cvdesk's context on the common one and provides the accessors that reach its lazily made
 * parts. The constructor installs the caption hook, the script host, the mixer factory and the
 * log-window and port-choice hooks. ctx() finds the installed context by a downcast. Ksq_File and
 * Log_Window create their objects on the first call, keep them in the context and hand out the
 * same ones afterwards.
 */
#include "cvdesk/shell/cvdesk_context.h"

#include <QListWidget>
#include <stdexcept>

#include "common/dcc/dcc_station.h"
#include "common/link/log_list.h"
#include "common/link/windows/frm_flash.h"
#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/frm_log.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/program_end.h"
#include "cvdesk/accessory/windows/frm_Weichen.h"
#include "cvdesk/accessory/windows/frm_Weichen_ext.h"
#include "cvdesk/accessory/windows/frm_Weva_Konfig.h"
#include "cvdesk/dcc/windows/frm_zentrale.h"
#include "common/ui/windows/frm_export_CVs.h"
#include "common/mapping/windows/frm_SMapp.h"
#include "cvdesk/mapping/windows/frm_MAN_Taste.h"
#include "common/script/wav_player_sim_mixer.h"
#include "cvdesk/scripts/cvdesk_script_host.h"
#include "cvdesk/mapping/windows/frm_Optionen.h"
#include "cvdesk/mapping/windows/frm_SM_Gruppe.h"
#include "cvdesk/mapping/windows/frm_SOptionen.h"
#include "cvdesk/mapping/windows/frm_inmapp.h"
#include "cvdesk/shell/windows/frm_sprachen.h"
#include "common/project/windows/frm_show_gui.h"
#include "cvdesk/shell/windows/frm_Loks.h"
#include "cvdesk/shell/windows/frm_ferro_cvs.h"

CvdeskContext::CvdeskContext() {
  Update_Caption_Hook = Update_Caption;
  Script_Host = std::make_shared<cvdesk::Cvdesk_Script_Host>();
  // Sound_Card_Index is read each time the callback runs, so a later change of the setting reaches
  // mixers made afterwards.
  Sim_Mixer_Factory = Make_WavPlayer_Sim_Mixer([this] { return long{Sound_Card_Index}; });
  Show_Log_Window = [] {
    frm_log& w = cvdesk::Log_Window();
    w.show();
    w.raise();
    w.activateWindow();
  };
  // The port is chosen in the options of the settings menu.
  Port_Choice_Place = [] { return Txt(59) + " → " + Txt(63); };
}
CvdeskContext::~CvdeskContext() = default;



namespace cvdesk {
CvdeskContext& ctx() {
  auto* c = dynamic_cast<CvdeskContext*>(&common_ctx());
  // Throws when no common context is installed as a CvdeskContext, rather than returning a null
  // reference.
  if (!c) throw std::logic_error("cvdesk context not installed");
  return *c;
}

cls_ksq_file& Ksq_File() {
  auto& f = ctx().KsqFile;
  if (!f) {
    f = std::make_shared<cls_ksq_file>();
    // The caption names the package that is loaded.
    std::weak_ptr<cls_ksq_file> file = f;
    ctx().Loaded_Package_Path = [file]() -> std::optional<std::string> {
      auto held = file.lock();
      if (!held || !held->Project_loaded) return std::nullopt;
      return held->Active_Filename;
    };
  }
  return *f;
}
frm_log& Log_Window() {
  auto& c = ctx();
  if (!c.Frm_Log) {
    // follow is called only when the window is created, so the link log is attached once.
    c.Frm_Log.instance().follow(devlink::link_log());
  }
  return *c.Frm_Log.get();
}

int End_Program(int exit_code) { return ui::End_Program(exit_code); }
}  // namespace cvdesk
