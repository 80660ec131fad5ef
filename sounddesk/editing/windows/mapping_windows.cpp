/*
 * Hangs a Mapping_Windows holder under the main window, with one form instance each for the
 * mapping editor and the two documentation windows. It registers the window-menu hooks in
 * ctx().Menu_Hooks that show them, and gives the matching menu actions their shortcuts. Later
 * calls find the holder again by its object name. When the holder is destroyed, the hooks are
 * erased.
 */
#include "sounddesk/editing/windows/mapping_windows.h"

#include <QAction>
#include <QKeySequence>
#include <QObject>

#include "common/mapping/smapp_image.h"
#include "common/mapping/windows/frm_SMapp.h"
#include "common/ui/windows/doku_host.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {
namespace {

// The three windows, owned by the main window.
class Mapping_Windows : public QObject {
 public:
  explicit Mapping_Windows(QObject* parent) : QObject(parent) { setObjectName("Mapping_Windows"); }
  ui::FormInstance<frm_SMapp> SMapp;
  ui::FormInstance<frm_Doku> Doku;
  ui::FormInstance<frm_Doku_FT> Doku_FT;
};

Mapping_Windows* windows_of(Frm_Main& main) {
  // The lookup checks direct children only and gives null before Attach_Mapping_Windows has run.
  // The static_cast relies on no other child carrying this object name.
  return static_cast<Mapping_Windows*>(main.findChild<QObject*>("Mapping_Windows", Qt::FindDirectChildrenOnly));
}

std::shared_ptr<doku::Doku_Host> doku_host(Frm_Main& main) {
  // The host refers to main by reference, so it must not outlive the main window.
  return std::make_shared<doku::Project_Doku_Host>([&main]() -> QWidget* { return &main; });
}

template <class W>
void show_window(W& w) {
  w.show();
  w.raise();
  // raise and activateWindow bring an already open window to the front instead of leaving it
  // behind main.
  w.activateWindow();
}

void shortcut(Frm_Main& main, const char* entry, const QKeySequence& keys) {
  // A menu entry that cannot be found is skipped without error. The application context makes the
  // key work from every window, not only from main.
  if (auto* a = main.findChild<QAction*>(entry)) {
    a->setShortcut(keys);
    a->setShortcutContext(Qt::ApplicationShortcut);
  }
}

}  // namespace

void Show_SMapp(Frm_Main& main) {
  Mapping_Windows* ws = windows_of(main);
  // Without a holder, or with the editor already visible, nothing happens.
  if (!ws || (ws->SMapp && ws->SMapp.get()->isVisible())) return;
  // After a Yes the CV list and the key information show the written CVs at once.
  auto host = std::make_shared<Project_SMapp_Host>([] {
    Run_Hook(ctx().Hooks.Redraw_CV_List);
    Run_Hook(ctx().Hooks.Update_Func);
  });
  show_window(ws->SMapp.instance(&main, host, false));
}

void Attach_Mapping_Windows(Frm_Main& main) {
  auto* ws = new Mapping_Windows(&main);
  Frm_Main* m = &main;
  auto& hooks = ctx().Menu_Hooks;
  hooks["mnu_Korva_Mapping"] = [m] { Show_SMapp(*m); };
  hooks["OpenSMapp"] = [m] { Show_SMapp(*m); };
  hooks["mnu_function_outputs"] = [m, ws] { show_window(ws->Doku.instance(doku_host(*m))); };
  hooks["mnu_function_keys"] = [m, ws] { show_window(ws->Doku_FT.instance(doku_host(*m))); };
  shortcut(main, "mnu_Korva_Mapping", QKeySequence(Qt::CTRL | Qt::Key_M));
  shortcut(main, "mnu_function_outputs", QKeySequence(Qt::CTRL | Qt::Key_D));
  shortcut(main, "mnu_function_keys", QKeySequence(Qt::CTRL | Qt::Key_T));
  // The hooks capture the holder pointer, so they are removed with it rather than left to call
  // into destroyed windows.
  QObject::connect(ws, &QObject::destroyed, [] {
    auto& h = ctx().Menu_Hooks;
    for (const char* name : {"mnu_Korva_Mapping", "OpenSMapp", "mnu_function_outputs", "mnu_function_keys"}) h.erase(name);
  });
}

}  // namespace sounddesk
