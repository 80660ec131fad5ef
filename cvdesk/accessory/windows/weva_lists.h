#pragma once
// The time and percentage lists of the accessory-decoder configurator and its controls, in the
// user's number format: a time entry n shows n tenths of a second ("0,1s" ... "25,5s" in German,
// whole seconds without decimals), a percentage entry n shows n·100/256 with one decimal ("0,4 %").

#include <QString>

class QComboBox;

namespace weva_lists {
QString Zeit(int zehntel);         // "2,5s"
QString Prozent(int n);            // entry n from 1: "0,4 %"
void Fill_T16(QComboBox& list);    // 0,1s to 1,6s
void Fill_T255(QComboBox& list, const QString& first);  // first entry, then 0,1s to 25,5s
void Fill_P256(QComboBox& list);
void Fill_PowerOn(QComboBox& list);  // "Keiner", "Nach 0,1s" ...
// Selects position v when the list has it, else no entry (a value a file brought that no entry shows).
void Select(QComboBox& list, int v);
}  // namespace weva_lists
