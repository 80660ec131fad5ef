#pragma once
// The two conversions almost every window needs: our UTF-8 texts to Qt's strings, and the object
// name of one control of a control array ("Name(3)"), by which tests and handlers find it.

#include <QString>
#include <string>

namespace ui {

inline QString q(const std::string& s) { return QString::fromStdString(s); }

inline QString indexed_name(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(name).arg(index);
}

}  // namespace ui
