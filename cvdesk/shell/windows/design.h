#pragma once
// Creating design-time controls: a control of a kind, with its object name, its designed
// rectangle in twips (in its container's coordinates) and its built-in text.

#include <QString>
#include <QWidget>
#include <string>

#include "common/platform/twips.h"
#include "common/ui/windows/control_helpers.h"
#include "cvdesk/shell/main_layout.h"

namespace design {

inline QRect to_px(const main_layout::Rect& r) {
  return QRect(twips::to_px(r.Left), twips::to_px(r.Top), twips::to_px(r.Width), twips::to_px(r.Height));
}

inline main_layout::Rect to_twips(const QRect& r) {
  return {static_cast<Single>(twips::from_px(r.x())), static_cast<Single>(twips::from_px(r.y())),
          static_cast<Single>(twips::from_px(r.width())), static_cast<Single>(twips::from_px(r.height()))};
}

// "name" or, for element i of a control array, "name(i)".
inline QString name_of(const char* name, int index = -1) {
  return index < 0 ? QString(name) : QStringLiteral("%1(%2)").arg(name).arg(index);
}

template <class W>
W* make(QWidget* parent, const QString& name, const main_layout::Rect& r, const std::string& text = {}) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setGeometry(to_px(r));
  if (!text.empty()) ui::set_caption(w, text);
  return w;
}

}  // namespace design
