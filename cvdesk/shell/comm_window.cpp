#include <QCoreApplication>

#include "common/link/windows/frm_comm.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace cvdesk {

frm_comm& comm_window() {
  auto& slot = ctx().Frm_Comm;
  if (!slot) {
    // A window left over when the application object is already gone cannot be destroyed safely;
    // it is then left to the end of the process.
    slot = std::shared_ptr<frm_comm>(new frm_comm(), [](frm_comm* w) {
      if (QCoreApplication::instance()) delete w;
    });
  }
  return *slot;
}

}  // namespace cvdesk
