#include "sounddesk/scripts/sounddesk_script_host.h"

#include <stdexcept>

#include "common/ui/text_table.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

std::string Sounddesk_Script_Host::Get_Sample_Name(Long n) {
  if (n < 0 || n >= kSampleCount) return {};
  return ctx().Samples[static_cast<std::size_t>(n)].NAME;
}

void Sounddesk_Script_Host::Redraw_Scripts() { Run_Hook(Redraw_Picker); }

bool Sounddesk_Script_Host::Script_Open() { return ctx().Script_Open; }

cls_script* Sounddesk_Script_Host::Edit_Script() { return Editor_Copy ? Editor_Copy() : nullptr; }

void Sounddesk_Script_Host::Close_Script_Editor() { Run_Hook(ctx().Close_Script_Editor); }

void Sounddesk_Script_Host::Set_CV_Value(Long cv, Long value) { sounddesk::Set_CV_Value(cv, value); }

void Sounddesk_Script_Host::Update_Script_Menu() { Run_Hook(ctx().Hooks.Update_Script_Mnu); }

std::string Sounddesk_Script_Host::Compare_Text(Long k) { return Txt(static_cast<int>(209 + k)); }

Sounddesk_Script_Host& Script_Host() {
  auto* host = dynamic_cast<Sounddesk_Script_Host*>(&script_host());
  if (!host) throw std::logic_error("sounddesk script host not installed");
  return *host;
}

}  // namespace sounddesk
