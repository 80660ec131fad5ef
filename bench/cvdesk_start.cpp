// From process start to a shown main window: cvdesk (its whole load with the empty start-up
// project, offscreen) against a minimal Qt Widgets program that shows one main window (see
// bench/start_race.h). Target: cvdesk's median at most twice the minimal program's.

#include <QApplication>
#include <clocale>

#include "bench/start_race.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

int cvdesk_child(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<CvdeskContext>());
  // A dialog here would be a failure of the start: it answers at once.
  common_ctx().set_dialogs(std::make_shared<ui::ScriptedDialogs>());
  auto* w = new Frm_Main;
  w->Form_Load({});
  bench::Report_Shown(*w);
  const int rc = app.exec();
  delete w;
  install_context(nullptr);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString(argv[1]) : QString();
  if (mode == "--minimal") return bench::Minimal_Main_Window_Child(argc, argv);
  if (mode == "--cvdesk") return cvdesk_child(argc, argv);
  return bench::Run_Start_Race(argc, argv, {"cvdesk", "shown window", "--cvdesk", "--minimal"});
}
