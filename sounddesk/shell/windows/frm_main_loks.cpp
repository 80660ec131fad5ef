// The loco-set manager beside the main window: opened from the loco-set menu and the button next
// to the loco-set list, one instance, modeless.
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include "common/ui/handler_guard.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_Loks.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {
namespace {

// One loco-set manager for the program; the QPointer turns null when the window is deleted.
QPointer<frm_Loks> loks_window;

void Show_Loks(Frm_Main* main) {
  auto& c = ctx();
  // The open flag is set on each show and cleared by On_Unload, which is attached only to a newly
  // made window.
  c.frm_Loks_open = true;
  if (!loks_window) {
    loks_window = new frm_Loks(main);
    loks_window->On_Unload = [] { ctx().frm_Loks_open = false; };
  }
  frm_Loks* f = loks_window.data();
  f->show();
  // A minimised manager is restored, then raised and activated.
  if (f->isMinimized()) f->showNormal();
  f->raise();
  f->activateWindow();
}

}  // namespace

// Null when no manager window exists.
frm_Loks* Loks_Window() { return loks_window.data(); }

void Attach_Loks(Frm_Main& w) {
  auto& c = ctx();
  Frm_Main* main = &w;
  // operator[] replaces any hook already registered under this name.
  c.Menu_Hooks["mnu_Lok_uebersicht"] = [main] { Show_Loks(main); };
  c.Hooks.RedrawSets = [] {
    if (loks_window) loks_window->RedrawSets();
  };
  c.Hooks.Select_Listitem_by_Setnummer_extern = [] {
    if (loks_window) loks_window->Select_Listitem_by_Setnummer_extern();
  };

  auto* cmd_Loks = new QPushButton(w.combo_Loks->parentWidget());
  cmd_Loks->setObjectName("cmd_Loks");
  // When combo_Loks sits in a box layout, it moves into a new row at its old index with the button
  // beside it, and its stretch of 1 gives it the spare width; otherwise the button is left outside
  // any layout.
  if (auto* column = qobject_cast<QBoxLayout*>(w.combo_Loks->parentWidget()->layout())) {
    auto* row = new QHBoxLayout;
    const int at = column->indexOf(w.combo_Loks);
    column->removeWidget(w.combo_Loks);
    row->addWidget(w.combo_Loks, 1);
    row->addWidget(cmd_Loks);
    column->insertLayout(at, row);
  }
  QObject::connect(cmd_Loks, &QPushButton::clicked, &w, ui::guarded([main](bool) { Show_Loks(main); }));
  // The button says what the menu entry says, in every language.
  if (auto* entry = w.findChild<QAction*>("mnu_Lok_uebersicht")) {
    cmd_Loks->setText(entry->text());
    // QAction::changed also follows text changes, and the connection ends with the button.
    QObject::connect(entry, &QAction::changed, cmd_Loks, [cmd_Loks, entry] { cmd_Loks->setText(entry->text()); });
  }
  // Clears the loco-set entries only when the current context is still a SounddeskContext; with
  // any other context nothing is touched.
  QObject::connect(&w, &QObject::destroyed, [] {
    auto* current = dynamic_cast<SounddeskContext*>(&common_ctx());
    if (!current) return;
    auto& c = *current;
    c.Menu_Hooks.erase("mnu_Lok_uebersicht");
    c.Hooks.RedrawSets = nullptr;
    c.Hooks.Select_Listitem_by_Setnummer_extern = nullptr;
    c.frm_Loks_open = false;
  });
}

}  // namespace sounddesk
