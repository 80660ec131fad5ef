#include "common/platform/sleep_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QtGlobal>

namespace platform {

namespace {

// The login manager's inhibitor: the lock lives as long as the descriptor it hands out.
class LogindInhibitor : public SleepInhibitor {
 public:
  void acquire(const std::string& why) override {
    // The depth counts up even when the bus call below fails, so every acquire still pairs with a
    // release; a nested acquire never retries a failed lock.
    if (depth_++ > 0) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
      note_unavailable("no system bus");
      return;
    }
    QDBusInterface manager("org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", bus);
    if (!manager.isValid()) {
      note_unavailable("no login manager");
      return;
    }
    QString who = QCoreApplication::applicationName();
    // An empty application name is replaced so the lock always names a holder.
    if (who.isEmpty()) who = "korva";
    QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call("Inhibit", "sleep", who, QString::fromStdString(why), "block");
    if (!reply.isValid()) {
      note_unavailable(reply.error().message().toStdString());
      return;
    }
    fd_ = reply.value();
  }

  void release() override {
    // A release with no outstanding acquire is ignored, so the depth never goes negative.
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    fd_ = QDBusUnixFileDescriptor();  // closing our copy ends the lock
  }

  bool held() const override { return depth_ > 0; }

 private:
  void note_unavailable(const std::string& why) {
    // Logs at most once per inhibitor object, so repeated transfers without a bus do not repeat
    // the message.
    if (logged_) return;
    logged_ = true;
    qInfo("Sleep cannot be inhibited during transfers (%s); transfers run without it.", why.c_str());
  }

  int depth_ = 0;
  bool logged_ = false;
  QDBusUnixFileDescriptor fd_;
};

std::shared_ptr<SleepInhibitor>& installed_inhibitor() {
  static std::shared_ptr<SleepInhibitor> s;
  return s;
}

}  // namespace

SleepInhibitor& system_sleep_inhibitor() {
  // Built on first use and kept for the whole run.
  static LogindInhibitor s;
  return s;
}

SleepInhibitor& sleep_inhibitor() {
  // Chosen anew at each call; the guard captures it once so its release reaches the same inhibitor
  // it acquired.
  return installed_inhibitor() ? *installed_inhibitor() : system_sleep_inhibitor();
}

void set_sleep_inhibitor(std::shared_ptr<SleepInhibitor> s) { installed_inhibitor() = std::move(s); }

void RecordingSleepInhibitor::acquire(const std::string& why) {
  calls.push_back("acquire: " + why);
  ++depth_;
}

void RecordingSleepInhibitor::release() {
  // The release is recorded even when nothing is held; only the depth is clamped at zero.
  calls.push_back("release");
  if (depth_ > 0) --depth_;
}

Inhibit_Sleep::Inhibit_Sleep(const std::string& why) : keep_(installed_inhibitor()), s_(&sleep_inhibitor()) {
  s_->acquire(why);
}

Inhibit_Sleep::~Inhibit_Sleep() { s_->release(); }

}  // namespace platform
