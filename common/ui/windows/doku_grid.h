#pragma once
// What the two documentation windows (frm_Doku with UC_Info_FA, frm_Doku_FT) do alike with their
// grids and with their place beside the main window.

#include "common/platform/vb.h"

class QMenu;
class QWidget;
namespace ui { class Flex_Grid; }

namespace doku {

constexpr Long kColMargin = 100;  // beside the texts of a fitted data column
constexpr Long kGridBorder = 60;  // the grid's border around its cells

// A text pasted into the grid loses its line feeds (Paste_Filter); releasing the right button
// opens the pop-up menu.
void Bind_Grid(ui::Flex_Grid& g, QMenu* popup);
// Fits the data columns to their texts with the margin; column 1 keeps at least 2500 twips.
void Fit_Data_Columns(ui::Flex_Grid& g);
// Widens column c to its texts when the text does not fit it.
void Widen_For(ui::Flex_Grid& g, int c, const std::string& text);
// Keeps a window directly left of the main window when it was placed there (its left edge left
// of the main window's and both top edges equal).
void Dock_Left_Of(QWidget* main_window, QWidget* window);

}  // namespace doku
