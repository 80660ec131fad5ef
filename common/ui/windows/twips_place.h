#pragma once
// Places a control by its designed rectangle in twips (left, top, width, height in its
// container's coordinates).

#include <QWidget>

#include "common/platform/twips.h"

namespace ui {

inline void place_twips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twips::to_px(left), twips::to_px(top), twips::to_px(width), twips::to_px(height));
}

}  // namespace ui
