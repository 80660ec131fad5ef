#pragma once
// The layout of sounddesk's main window as pure functions of its outer size in twips: the size
// limits, and the positions and sizes of the controls of the samples page (0), the function-sound
// page (1) and the CV page (4) that follow the size. Controls are named as on the window; array
// members as "name(i)".

#include <map>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace sounddesk::main_layout {

struct Rect {
  Long Left = 0;
  Long Top = 0;
  Long Width = 0;
  Long Height = 0;
};
struct Size {
  Long W = 0;
  Long H = 0;
};

inline constexpr Long Min_W = 13485;
inline constexpr Long Max_W = 35685;
inline constexpr Long Min_H = 10425;
inline constexpr Long Max_H = 20000;
// The set editor's row on the samples page (its top): the file and sample lists end above it.
inline constexpr Long Set_Row_Top = 5340;
Size Limit_Size(Size s);

using Controls = std::map<std::string, Rect>;
// Every control the layout may move.
const std::vector<std::string>& Control_Names();
// Lays out the controls held in the map for the page shown (SSTab1 always); a control the map
// lacks is passed over. W and H are already limited.
void Layout(Controls& c, int page, Long W, Long H);

}  // namespace sounddesk::main_layout
