#pragma once
// The update device whose decoder is waiting for new firmware: while the line signal (RTS) is on
// and the device passes rail bytes (the newer device in update mode, the older one always), every
// byte goes to the decoder's firmware loader, whose answers come back as frames of the kind
// "loader". Everything else is the plain update device. The port disappears once the loader says
// so (the fault "port gone after block n").

#include "tools/devsim/firmware_loader.h"
#include "tools/devsim/update_device.h"

namespace devsim {

class LoaderDevice : public UpdateDevice {
 public:
  explicit LoaderDevice(DeviceKind kind = DeviceKind::Lodra, int id = 200, int block_size = 64)
      : UpdateDevice(kind), loader(id, block_size) {}

  FirmwareLoader loader;

  void receive(const Bytes& bytes) override;
  void set_rts(bool on) override;
};

}  // namespace devsim
