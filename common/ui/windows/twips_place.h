#pragma once
// Places a control by its designed rectangle in twips (left, top, width, height in its
// container's coordinates).

#include <QString>
#include <QWidget>
#include <string>

#include "common/platform/twips.h"
#include "common/ui/windows/control_helpers.h"

namespace ui {

inline void place_twips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twips::to_px(left), twips::to_px(top), twips::to_px(width), twips::to_px(height));
}

// A new control of kind W in parent, with its object name, at its designed rectangle; a caption
// when one is given.
template <class W>
W* make_twips(QWidget* parent, const QString& name, int left, int top, int width, int height,
              const std::string& caption = {}) {
  auto* w = new W(parent);
  w->setObjectName(name);
  place_twips(w, left, top, width, height);
  if (!caption.empty()) set_caption(w, caption);
  return w;
}

}  // namespace ui
