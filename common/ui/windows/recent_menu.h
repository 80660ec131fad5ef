#pragma once
// The recent-files entries of a file menu ("mnu_last_files(k)"): the files that no longer exist
// leave the list, the rest show newest first; an empty list shows entry 0 alone as "---".
// Entries beyond the list go, so no stale path stays clickable.

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;

namespace ui {

// actions holds entry 0 or is empty (entry 0 is then made); on_click gets the entry's position.
void Rebuild_Recent_Actions(QMenu* menu, std::vector<QAction*>& actions, std::vector<std::string>& files,
                            QObject* receiver, const std::function<void(int)>& on_click);

}  // namespace ui
