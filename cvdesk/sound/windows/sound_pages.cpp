/*
 * Makes the four sound-page presenters of a main window and points six window hooks at them; the
 * sequence page and the inputs page each answer two hooks. Every hook reaches its page through
 * on(), so a hook called after its page is gone does nothing.
 */
#include "cvdesk/sound/windows/sound_pages.h"

#include <QPointer>

#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/sound/windows/function_sounds_page.h"
#include "cvdesk/sound/windows/inputs_page.h"
#include "cvdesk/sound/windows/sequence_page.h"
#include "cvdesk/sound/windows/thresholds_page.h"

namespace {

// A hook that runs f on the page while it exists (the pages go with the window).
template <class Page, class F>
auto on(Page* page, F f) {
  // The QPointer turns null when the page is destroyed, and f is held by value inside the hook.
  return [p = QPointer<Page>(page), f] {
    if (p) f(*p);
  };
}

}  // namespace

void Attach_Sound_Pages(Frm_Main& w) {
  auto* keys = new Function_Sounds_Page(w);
  auto* steps = new Thresholds_Page(w);
  auto* sequences = new Sequence_Page(w);
  auto* inputs = new Inputs_Page(w);
  Frm_Main::Hooks& h = w.hooks;
  h.Update_Func = on(keys, [](Function_Sounds_Page& p) { p.Update_Func(); });
  h.FillSoundSequenceList = on(steps, [](Thresholds_Page& p) { p.FillSoundSequenceList(); });
  h.FillSequenceRandomLists = on(sequences, [](Sequence_Page& p) { p.FillSequenceRandomLists(); });
  h.LoadSequenceRandomSets = on(sequences, [](Sequence_Page& p) { p.LoadSequenceRandomSets(); });
  h.FillKeyCombos = on(inputs, [](Inputs_Page& p) { p.FillKeyCombos(); });
  h.LoadReedPantoServo = on(inputs, [](Inputs_Page& p) { p.LoadReedPantoServo(); });
}
