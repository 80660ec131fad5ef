#pragma once
// Drives the CV window as the device menu does: job flags, Download_Gestartet and Fertig cleared,
// shown modeless; then the event loop runs until the job has ended (the window then waits for
// OK) or the window has closed.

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
