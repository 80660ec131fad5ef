#pragma once
// What a user's hand does to the mapping windows: picks a list entry (the list's own activation,
// as a click on an entry raises it), types into a box, presses Ctrl+M on the main window, and finds
// element i of a control array.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace mapping_test {

inline void choose(QComboBox* list, int i) {
  list->setCurrentIndex(i);
  emit list->activated(i);
}

// Replaces the box's text by typing.
inline void type_into(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
  else QTest::keyClicks(box, text);
}

inline void ctrl_m(QWidget* main) {
  QWidget* f = QApplication::focusWidget();
  QWidget* target = f && f->window() == main ? f : main;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, "m");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_M, Qt::ControlModifier, "m");
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

template <class W>
W* element(const QWidget* window, const char* name, int i) {
  return window->findChild<W*>(QStringLiteral("%1(%2)").arg(name).arg(i));
}

inline std::vector<std::string> entries(const QComboBox* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->itemText(i).toStdString());
  return out;
}

}  // namespace mapping_test

#include <memory>
#include <stdexcept>

#include "common/ui/windows/form_registry.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/cls_Feature.h"

namespace mapping_test {

// Appends a feature of that kind and CV (with its output or group, on key row key) to the feature
// collection, as the analysis would; its position.
inline Integer add_feature(Long klasse, Long cv, Integer output_or_group = 0, Integer key = 1) {
  auto f = std::make_shared<cls_Feature>();
  f->Klasse = klasse;
  f->CV_Num = cv;
  f->FAIndex = output_or_group;
  f->SMGruppe = output_or_group;
  f->FTastIndex = key;
  FTypen().Add(f);
  return static_cast<Integer>(FTypen().Count());
}

// The window an opener just showed, made the active one.
template <class W>
W& activated(ui::FormInstance<W>& holder) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  W* w = holder.get();
  if (!w) throw std::runtime_error("the window did not open");
  QApplication::setActiveWindow(w);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  return *w;
}

// A CV-definition file (Windows-1252, CR LF) of CVs 1..1024, reset value 0, and the bit texts of
// CVs 33 (bits 0..6), 156 (bit 7), 348 (bits 0..4) and 394 (bit 6) as "<line> CV n bit b",
// leaving out the definitions of the CVs in skip.
inline std::string definitions(const std::string& line, std::vector<int> skip = {}) {
  std::string out = "\"Typ\",\"CV-Num\",\"CV-Bit\",\"Resetwert\",\"Deutsch\",\"Englisch\",\"Franzoesisch\"\r\n";
  const auto skipped = [&](int n) {
    for (int s : skip)
      if (s == n) return true;
    return false;
  };
  const std::vector<std::pair<int, std::vector<int>>> bits = {
      {33, {0, 1, 2, 3, 4, 5, 6}}, {156, {7}}, {348, {0, 1, 2, 3, 4}}, {394, {6}}};
  for (int n = 1; n <= 1024; ++n) {
    if (skipped(n)) continue;
    out += "\"CV\"," + std::to_string(n) + ",,0,\"CV " + std::to_string(n) + "\",\"CV " + std::to_string(n) + "\",\"CV " +
           std::to_string(n) + "\"\r\n";
    for (const auto& [cv, list] : bits) {
      if (cv != n) continue;
      for (int b : list) {
        const std::string t = line + " CV " + std::to_string(n) + " bit " + std::to_string(b);
        out += "\"CV-Bit\"," + std::to_string(n) + "," + std::to_string(b) + ",,\"" + t + "\",\"" + t + "\",\"" + t + "\"\r\n";
      }
    }
  }
  return out;
}

}  // namespace mapping_test
