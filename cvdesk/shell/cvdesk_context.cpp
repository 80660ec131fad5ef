#include "cvdesk/shell/cvdesk_context.h"

#include <stdexcept>

#include "common/link/windows/frm_flash.h"
#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "common/ui/windows/frm_log.h"
#include "cvdesk/cvpage/windows/frm_export_CVs.h"
#include "cvdesk/mapping/windows/frm_MAN_Taste.h"

CvdeskContext::CvdeskContext() { Update_Caption_Hook = Update_Caption; }
CvdeskContext::~CvdeskContext() = default;



namespace cvdesk {
CvdeskContext& ctx() {
  auto* c = dynamic_cast<CvdeskContext*>(&common_ctx());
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
frm_log& Log_Window() { return ctx().Frm_Log.instance(); }
}  // namespace cvdesk
