/*
 * Routes each received byte to the firmware loader while RTS is on and rail bytes pass, else to
 * the plain update device, and passes RTS changes to the loader.
 */
#include "tools/devsim/loader_device.h"

namespace devsim {

void LoaderDevice::receive(const Bytes& bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  for (std::uint8_t b : bytes) {
    const bool rail = mode() == Mode::Update || kind() == DeviceKind::Updra;
    if (!(rts() && rail)) {
      UpdateDevice::receive({b});
      continue;
    }
    note_received({b});
    const bool was_due = loader.vanish_due();
    if (auto a = loader.take(b)) answer("loader", {*a}, answer_delay_ms);
    // Gone after the answer to the block it was told to stop at.
    if (!was_due && loader.vanish_due()) vanish_after = answers();
  }
}

void LoaderDevice::set_rts(bool on) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  const bool was = rts();
  UpdateDevice::set_rts(on);
  // Only a change reaches the loader; setting the same level again signals nothing.
  if (on != was) loader.line_signal(on);
}

}  // namespace devsim
