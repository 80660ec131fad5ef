#pragma once
// Drives the CV window as the device menu does: job flags, Download_Gestartet and Fertig cleared,
// shown modeless; then the event loop runs until the job has ended (the window then waits for
// OK) or the window has closed.

#include <QPushButton>
#include <QTimer>
#include <functional>
#include <mutex>

#include "common/link/windows/frm_download.h"
#include "common/platform/ticks.h"

inline Frm_Download& start_job(Frm_Download& f, bool upload, bool type_only = false, bool test = false) {
  f.Upload = upload;
  f.Nur_Typ_Fragen = type_only;
  f.Test_CV_Read = test;
  f.Download_Gestartet = false;
  f.Fertig = false;
  f.show();
  return f;
}

inline void until_job_ended(Frm_Download& f, long max_ticks = 100000) {
  ticks::wait_until([&] { return f.Fertig || (f.Download_Gestartet && !f.Job_Aktiv); }, max_ticks);
}

// Plays the user who stops a read part way: once the simulated device has served CV `cv`, the
// stop button of the CV window that `window` gives is clicked (looked at every 10 ms).
template <class Device>
void stop_read_once_served(QTimer& timer, std::function<Frm_Download*()> window, Device& device, long cv) {
  QObject::connect(&timer, &QTimer::timeout, [&timer, window, &device, cv] {
    Frm_Download* f = window();
    if (!f || !f->Job_Aktiv) return;
    std::lock_guard<std::recursive_mutex> lock(device.mutex());
    if (device.reads.count(cv) == 0) return;
    f->findChild<QPushButton*>("Command1")->click();
    timer.stop();
  });
  timer.start(10);
}
