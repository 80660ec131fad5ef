#pragma once
// Joins a value field of the set editor to its change handler: the handler sees each new text and
// leaves in it what the field shows; a rewritten text is put back into the box, which runs the
// handler once more with it (the handlers' rules are settled by then, so it stops there).

#include <QLineEdit>
#include <functional>
#include <string>

#include "common/ui/handler_guard.h"

namespace sounddesk {

inline void Bind_Value_Box(QLineEdit* box, std::function<void(std::string& text)> handler) {
  QObject::connect(box, &QLineEdit::textChanged, box, ui::guarded([box, handler](const QString& now) {
                     std::string text = now.toStdString();
                     handler(text);
                     const QString shown = QString::fromStdString(text);
                     if (shown == now) return;
                     box->setText(shown);
                     box->setCursorPosition(static_cast<int>(shown.size()));
                   }));
}

}  // namespace sounddesk
