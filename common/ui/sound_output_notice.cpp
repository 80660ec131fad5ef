/*
 * Shows the no-sound-output message at most once per run, guarded by a flag kept in the shared
 * context.
 */
#include "common/ui/sound_output_notice.h"

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/ui/text_table.h"

namespace ui {

void Tell_No_Sound_Output() {
  auto& c = common_ctx();
  if (c.No_Sound_Output_Told) return;
  // The flag is set before the box opens, so a call made while it is shown returns at once.
  c.No_Sound_Output_Told = true;
  c.dialogs().message(OwnText("no_sound_output"), OwnText("title_information"), MsgIcon::Information, MsgButtons::OK);
}

}  // namespace ui
