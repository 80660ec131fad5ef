/*
 * Keeps one log window and one help box per run as context pointers. Each is created on first show
 * and deleted on close through WA_DeleteOnClose; its destroyed signal then clears the pointer. The
 * info box is a new modal dialog each time.
 */
#include "flashdesk/windows/fd_windows.h"

#include "common/ui/windows/frm_log.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/windows/frm_du_hilfe.h"
#include "flashdesk/windows/frm_du_info.h"

namespace flashdesk {

void Show_Log_Window() {
  auto& c = ctx();
  if (!c.log_window) {
    frm_log::Options opt;
    opt.row_end = "\r";  // each row followed by CR alone
    auto* w = new frm_log(opt, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    c.log_window = w;
    c.Logging_On = true;
    // Log lines reach the window through Log_Sink until the window is destroyed.
    c.Log_Sink = [w](const std::string& line) { w->add_line(line); };
    // The handler looks the context up again instead of using c, and resets the fields so the next
    // call creates a new window.
    QObject::connect(w, &QObject::destroyed, [] {
      // The context may already be gone at the end of a test.
      if (auto* fc = dynamic_cast<FlashdeskContext*>(&common_ctx())) {
        fc->log_window = nullptr;
        fc->Logging_On = false;
        fc->Log_Sink = nullptr;
      }
    });
  }
  c.log_window->show();
  c.log_window->raise();
  c.log_window->activateWindow();
}

void Show_Help_Box() {
  auto& c = ctx();
  if (!c.help_box) {
    auto* w = new frm_Du_Hilfe;
    w->setAttribute(Qt::WA_DeleteOnClose);
    c.help_box = w;
    QObject::connect(w, &QObject::destroyed, [] {
      if (auto* fc = dynamic_cast<FlashdeskContext*>(&common_ctx())) fc->help_box = nullptr;
    });
  }
  c.help_box->show();
  c.help_box->raise();
}

void Show_Info_Box(QWidget* parent) {
  frm_Du_Info box(parent);
  box.exec();
}

void Unload_Log_And_Help() {
  auto& c = ctx();
  // Closing deletes each window, and their destroyed handlers reset the context fields.
  if (c.log_window) c.log_window->close();
  if (c.help_box) c.help_box->close();
}

}  // namespace flashdesk
