/*
 * Builds the locale-formatted time and percentage entries of the configurator's combo boxes and
 * selects an entry by position; each Fill_ function only appends, in rising value order.
 */
#include "cvdesk/accessory/windows/weva_lists.h"

#include <QComboBox>
#include <QLocale>

namespace weva_lists {

QString Zeit(int zehntel) {
  const QLocale loc;
  // 25 tenths gives "2.5s" with one decimal, while 20 gives "2s" because a whole second drops the
  // decimal.
  return loc.toString(zehntel / 10.0, 'f', zehntel % 10 == 0 ? 0 : 1) + "s";
}

// For example, n = 64 gives 64·100/256 = 25.0, shown as "25.0 %".
QString Prozent(int n) { return QLocale().toString(n * 100.0 / 256.0, 'f', 1) + " %"; }

void Fill_T16(QComboBox& list) {
  for (int n = 1; n <= 16; ++n) list.addItem(Zeit(n));
}

void Fill_T255(QComboBox& list, const QString& first) {
  list.addItem(first);
  for (int n = 1; n <= 255; ++n) list.addItem(Zeit(n));
}

void Fill_P256(QComboBox& list) {
  for (int n = 1; n <= 256; ++n) list.addItem(Prozent(n));
}

void Fill_PowerOn(QComboBox& list) {
  list.addItem("Keiner");
  for (int n = 1; n <= 255; ++n) list.addItem("Nach " + Zeit(n));
}

void Select(QComboBox& list, int v) { list.setCurrentIndex(v >= 0 && v < list.count() ? v : -1); }

}  // namespace weva_lists
