#pragma once
// setdesk's design-time controls: a control with its object name ("name(i)" for element i of a
// control array), its rectangle in twips inside its container and its caption.

#include <QString>
#include <QWidget>
#include <string>

#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"

namespace setdesk::sd {

struct Twips_Rect {
  int left, top, width, height;
};

inline QString name_of(const char* name, int index) { return QStringLiteral("%1(%2)").arg(name).arg(index); }

template <class W>
W* make(QWidget* parent, const QString& name, Twips_Rect r, const std::string& caption = {}) {
  auto* w = new W(parent);
  w->setObjectName(name);
  ui::place_twips(w, r.left, r.top, r.width, r.height);
  if (!caption.empty()) ui::set_caption(w, caption);
  return w;
}

}  // namespace setdesk::sd
