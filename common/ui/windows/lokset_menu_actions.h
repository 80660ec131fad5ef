#pragma once
// The loco-set menu's entries as menu actions: one checkable action mnu_Loks(i) per entry of the
// context's mnu_Loks model, created and removed as the model grows and shrinks (entry 0 stays),
// with the model's captions and check marks.

#include <functional>
#include <vector>

#include "common/platform/vb.h"

class QAction;
class QMenu;
class QObject;

namespace ui {

// Brings actions (the menu's loco-set entries, in order) in step with the model; a new action
// runs on_click with its position when triggered. New actions go before `before` (null: at the
// end of the menu).
void Show_Lokset_Actions(QMenu* menu, std::vector<QAction*>& actions, QObject* receiver,
                         const std::function<void(Integer)>& on_click, QAction* before = nullptr);

}  // namespace ui
