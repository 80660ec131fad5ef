/*
 * Keeps a menu's loco-set actions in step with the context's mnu_Loks model: missing ones are
 * created and connected, extra ones deleted, then captions and check marks are copied.
 */
#include "common/ui/windows/lokset_menu_actions.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "common/platform/context.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"

namespace ui {

void Show_Lokset_Actions(QMenu* menu, std::vector<QAction*>& actions, QObject* receiver,
                         const std::function<void(Integer)>& on_click, QAction* before) {
  const auto& model = common_ctx().mnu_Loks;
  // Entry 0 always exists; the others come and go with the loco sets.
  while (actions.size() < model.size()) {
    // The new action's position, captured by value so each action reports its own index: the third
    // one created calls on_click(2).
    const int i = static_cast<int>(actions.size());
    auto* a = new QAction(menu);
    a->setObjectName(QStringLiteral("mnu_Loks(%1)").arg(i));
    a->setCheckable(true);
    QObject::connect(a, &QAction::triggered, receiver, ui::guarded([on_click, i](bool) { on_click(static_cast<Integer>(i)); }));
    menu->insertAction(before, a);
    actions.push_back(a);
  }
  // Never shrinks below one action, so with an empty model entry 0 stays, keeping its last caption
  // and check mark because the loop below sets none.
  while (actions.size() > std::max<std::size_t>(model.size(), 1)) {
    delete actions.back();
    actions.pop_back();
  }
  for (std::size_t i = 0; i < model.size(); ++i) {
    ui::set_caption(actions[i], model[i].Caption);
    actions[i]->setChecked(model[i].Checked);
  }
}

}  // namespace ui
