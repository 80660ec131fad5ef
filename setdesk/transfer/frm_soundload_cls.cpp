/*
 * Builds the serial host. Its wording leaves receive times out, and each Timer1 timeout goes to
 * the current transport's TimerCallback when one is set. The context holds the host, made on first
 * reference.
 */
#include "setdesk/transfer/frm_soundload_cls.h"

#include "setdesk/setdesk_context.h"

namespace setdesk {

namespace {
devlink::Wording soundload_wording() {
  devlink::Wording w = devlink::Wording::cv_window();
  w.receive_time = false;
  return w;
}
}  // namespace

frm_Soundload_cls::frm_Soundload_cls() : devlink::TickLink(soundload_wording()) {
  Timer1.on_timeout = [this] {
    if (ProtocollCls) ProtocollCls->TimerCallback();
  };
}

frm_Soundload_cls::~frm_Soundload_cls() {
  // Stopped first, so no tick reaches a transport once it is dropped.
  Timer1.stop();
  ProtocollCls = nullptr;
}

void frm_Soundload_cls::SComm1_OnComm() { MSComm1.OnComm(); }

frm_Soundload_cls& Soundload_Host() {
  auto& c = ctx();
  if (!c.Soundload_Host) c.Soundload_Host = std::make_shared<frm_Soundload_cls>();
  return *c.Soundload_Host;
}

void Unload_Soundload_Host() { ctx().Soundload_Host.reset(); }

}  // namespace setdesk
