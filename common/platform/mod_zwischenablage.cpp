/*
 * Reads and writes the system clipboard's text while a GUI application runs; without one, reading
 * gives "" and writing gives false.
 */
#include "common/platform/mod_zwischenablage.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
QClipboard* clipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}
}  // namespace

std::string Get_Clipboard_Text(Long) {
  QClipboard* cb = clipboard();
  if (!cb) return {};
  std::string text = cb->text().toStdString();
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return text;
}

bool Set_Clipboard_Text(Long, const std::string& text, bool clear_first) {
  QClipboard* cb = clipboard();
  if (!cb) return false;
  if (clear_first) cb->clear();
  const QString q = QString::fromStdString(text);
  cb->setText(q);
  // Success is judged by reading the clipboard back and comparing it with what was set.
  return cb->text() == q;
}
