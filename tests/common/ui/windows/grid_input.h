#pragma once
// Driving a Flex_Grid as the user does: typing into cells, clicking and dragging in its header.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "common/ui/windows/flex_grid.h"

namespace grid_input {

// Key presses with the characters of a text (any letters, umlauts included).
inline void type_text(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    const bool plain = ch.unicode() < 128 && ch.isLetterOrNumber();
    const int k = plain ? static_cast<int>(ch.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

// Types text into a data cell: the first key opens the grid's editor over the cell, Enter takes the
// text.
inline void type_into(ui::Flex_Grid& g, int row, int col, const QString& text) {
  g.set_Cell(row, col);
  g.view()->setFocus();
  type_text(g.view(), text.left(1));
  QLineEdit* e = g.Editor();
  ASSERT_NE(e, nullptr) << "typing opens the cell editor";
  type_text(e, text.mid(1));
  QTest::keyClick(e, Qt::Key_Return);
  // The editor takes its text on the way back to the event loop.
  QApplication::processEvents();
}

// A key pressed in the grid (not in its editor).
inline void key(ui::Flex_Grid& g, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(g.view(), static_cast<Qt::Key>(k), mods);
}

// The middle of a header cell, in the header's own coordinates.
inline QPoint header_point(ui::Flex_Grid& g, int col) {
  QHeaderView* h = g.header();
  return {h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2};
}

// The divider right of a column, in the header's coordinates.
inline QPoint divider_point(ui::Flex_Grid& g, int col) {
  QHeaderView* h = g.header();
  return {h->sectionViewportPosition(col) + h->sectionSize(col) - 1, h->height() / 2};
}

// Drags the header of column `col` onto the header of column `onto`.
inline void drag_header(ui::Flex_Grid& g, int col, int onto) {
  QWidget* vp = g.header()->viewport();
  const QPoint from = header_point(g, col);
  QHeaderView* h = g.header();
  const QPoint to(h->sectionViewportPosition(onto) + 3, h->height() / 2);
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  const QPoint step = (to - from) / 4;
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(vp, from + step * i);
  QTest::mouseMove(vp, to);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
}

// A point of the grid widget over a cell.
inline QPoint cell_point(ui::Flex_Grid& g, int row, int col) { return g.Cell_Rect(row, col).center(); }

}  // namespace grid_input
