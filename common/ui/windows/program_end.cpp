#include "common/ui/windows/program_end.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "common/platform/context.h"

namespace ui {

int End_Program(int exit_code) {
  common_ctx().Prg_Closing = true;
  // A window's destructor may unload another one; a few rounds reach the last of them.
  for (int round = 0; round < 4; ++round) {
    // Closed and unloaded windows wait for the event loop to delete them, and it runs no more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (windows.isEmpty()) break;
    QList<QPointer<QWidget>> left;
    for (QWidget* w : windows) left.append(w);
    // Deleting one window may delete others it owns.
    for (const QPointer<QWidget>& w : left) delete w.data();
  }
  // The windows reach the context from their destructors: it goes after them.
  install_context(nullptr);
  return exit_code;
}

}  // namespace ui
