/*
 * Rebuilds the recent-files actions in place. Entry 0 is kept, every other entry is deleted and
 * recreated, and captions follow the remaining files.
 */
#include "common/ui/windows/recent_menu.h"

#include <QAction>
#include <QMenu>

#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/windows/control_helpers.h"

namespace ui {

void Rebuild_Recent_Actions(QMenu* menu, std::vector<QAction*>& actions, std::vector<std::string>& files,
                            QObject* receiver, const std::function<void(int)>& on_click) {
  // Missing files leave the caller's list itself, not only the menu.
  std::erase_if(files, [](const std::string& f) { return !File_Exists(f); });
  auto add = [&](int index) {
    auto* a = new QAction(menu);
    a->setObjectName(QStringLiteral("mnu_last_files(%1)").arg(index));
    QObject::connect(a, &QAction::triggered, receiver, ui::guarded([on_click, index](bool) { on_click(index); }));
    menu->addAction(a);
    actions.push_back(a);
  };
  if (actions.empty()) add(0);
  while (actions.size() > 1) {
    delete actions.back();
    actions.pop_back();
  }
  // "---" shows only for an empty list; the first file replaces it.
  actions[0]->setText("---");
  std::size_t i = 0;
  // Files are stored oldest first, so they are walked in reverse. For {a,b,c}, entry 0 shows c and
  // entry 2 shows a; on_click receives the entry position.
  for (auto it = files.rbegin(); it != files.rend(); ++it, ++i) {
    if (i >= actions.size()) add(static_cast<int>(i));
    set_caption(actions[i], *it);
  }
}

}  // namespace ui
