/*
 * Builds the editor's context with its own CV and decoder rules, project, script host and sound
 * mixer factory. ctx() returns the installed common context as this type and throws
 * std::logic_error when another type is installed.
 */
#include "sounddesk/shell/sounddesk_context.h"

#include <stdexcept>

#include "common/project/cls_project.h"
#include "common/script/wav_player_sim_mixer.h"
#include "common/ui/text_table.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/cv_rules.h"
#include "sounddesk/project/decoder_rules.h"
#include "sounddesk/scripts/sounddesk_script_host.h"

namespace sounddesk {

SounddeskContext::SounddeskContext() {
  CV_Model_Rules = std::make_shared<Sounddesk_CV_Rules>();
  Decoder_Line_Rules = std::make_shared<Sounddesk_Decoder_Rules>();
  Create_Lokset = sounddesk::Create_Lokset;
  AktProject = std::make_shared<cls_project>();
  AktProject->No_Image_Sizes = true;
  Script_Host = std::make_shared<Sounddesk_Script_Host>();
  // Soundcard is read each time the factory calls the lambda, so a changed setting applies to
  // later mixers. The lambda captures this, so the context has to outlive the factory.
  Sim_Mixer_Factory = Make_WavPlayer_Sim_Mixer([this] { return long{Soundcard}; });
  DSet_Default = Make_DSet_Default();
  // Each pantograph learns its own position 0..3 in the array.
  for (std::size_t i = 0; i < Pantos.size(); ++i) Pantos[i].Index = static_cast<Integer>(i);
  // The port is chosen by its own entry of the settings menu.
  Port_Choice_Place = [] { return Txt(59) + " → " + Txt(61); };
}

SounddeskContext::~SounddeskContext() = default;

SounddeskContext& ctx() {
  auto* c = dynamic_cast<SounddeskContext*>(&common_ctx());
  if (!c) throw std::logic_error("sounddesk context not installed");
  return *c;
}

}  // namespace sounddesk
