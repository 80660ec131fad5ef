/*
 * Shows a critical error box for a WAV file that cannot become a sample, and reports whether it
 * did.
 */
#include "common/ui/sample_refusal.h"

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/ui/text_table.h"

namespace ui {

bool Refuse_Sample_File(const WavInfo& w, const std::string& path) {
  if (Holds_Sample(w)) return false;
  // A positive ErrNum means the reader refused the file, so its own text is shown.
  const std::string text = w.ErrNum > 0 ? w.ErrText : OwnText("sample_no_data") + "\n" + path;
  common_ctx().dialogs().message(text, OwnText("title_error"), MsgIcon::Critical, MsgButtons::OK);
  return true;
}

}  // namespace ui
