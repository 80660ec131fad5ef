#include "common/ui/windows/form_registry.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>

namespace {

// Marks a window that was unloaded and waits for its deletion.
constexpr char kUnloaded[] = "korva_unloaded";
// Marks a window whose destruction is already connected to the registry.
constexpr char kWatched[] = "korva_forget_watched";

std::map<const QObject*, std::function<void()>>& forgets() {
  // Never destroyed, so that it outlives every window, also one deleted by an exit handler.
  static auto* m = new std::map<const QObject*, std::function<void()>>;
  return *m;
}

void forget_now(const QObject* w) {
  auto it = forgets().find(w);
  if (it == forgets().end()) return;
  auto forget = std::move(it->second);
  forgets().erase(it);
  if (forget) forget();
}

bool loaded_with_name(const QWidget* w, const QString& name) {
  return w->objectName() == name && !w->property(kUnloaded).toBool();
}

QWidgetList top_level_windows() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::topLevelWidgets()
                                                                   : QWidgetList();
}

}  // namespace

namespace ui {

void set_form_forget(QWidget* w, std::function<void()> forget) {
  if (!w) return;
  if (!forget) {
    forgets().erase(w);
    return;
  }
  forgets()[w] = std::move(forget);
  if (!w->property(kWatched).toBool()) {
    w->setProperty(kWatched, true);
    QObject::connect(w, &QObject::destroyed, [w] { forget_now(w); });
  }
}

void unload_now(QWidget* w) {
  if (!w) return;
  w->hide();
  w->setProperty(kUnloaded, true);
  forget_now(w);
  w->deleteLater();
}

}  // namespace ui

bool Is_Form_Loaded(const std::string& name) {
  const QString n = QString::fromStdString(name);
  for (const QWidget* w : top_level_windows())
    if (loaded_with_name(w, n)) return true;
  return false;
}

void Unload_Form_By_Name(const std::string& name) {
  const QString n = QString::fromStdString(name);
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : top_level_windows())
    if (loaded_with_name(w, n)) windows.append(w);
  for (const QPointer<QWidget>& w : windows) {
    // A close handler may unload or destroy other windows, even this one.
    if (!w || !loaded_with_name(w, n)) continue;
    if (!w->close() || !w) continue;  // the close handler refused
    ui::unload_now(w);
  }
}
