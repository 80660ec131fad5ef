#pragma once
// The stored properties of the owner-drawn button (CrystalButton): 25 names, each with its type
// and default, written in a fixed order and left out when equal to the default. The container
// gives three of the defaults: its display name for the control (the caption), its font (as
// QFont::toString() text) and its fore colour. Picture and MouseIcon are image files (PNG bytes,
// empty for none). Also the caption's access key.

#include <array>
#include <string>
#include <string_view>

#include "common/ui/property_bag.h"

namespace crystal {

constexpr Long Default_BackColor = 12230304;  // red 160, green 158, blue 186
constexpr Long Default_MaskColor = 12632256;  // grey 192
// The container's fore colour when it names none: the system's button-text colour.
constexpr Long Button_Text_Color = static_cast<Long>(0x80000012u);

struct Stored {
  Long BackColor = Default_BackColor;
  bool Blocked = false;
  std::string Caption;
  bool CheckBox = false;
  Long CornerAngle = 4;
  bool Enabled = true;
  std::string Font;
  Long ForeColor = Button_Text_Color;
  bool HandPointer = false;
  Long MaskColor = Default_MaskColor;
  Property_Bytes MouseIcon;
  Integer MousePointer = 0;
  Integer OLEDropMode = 0;
  Property_Bytes Picture;
  Long PicAlign = 4;
  Long PicSize = 0;
  Single PicOpacity = 1;
  Long Shape = 0;
  bool ShineLeft = false;
  bool ShineRight = false;
  bool Sound = false;
  bool SubClsActive = true;
  bool UseMask = true;
  Integer Value = 0;  // 0 false, any other value true
  Single BorderOffset = 0;
};

// The stored names in the order they are written.
extern const std::array<std::string_view, 25> Stored_Names;

// The defaults, with the container's display name, font and fore colour.
Stored Stored_Defaults(std::string display_name, std::string font, Long fore_color);
// Reads every stored property; a missing entry gives its default.
Stored Read_Stored(const Property_Bag& bag, const Stored& defaults);
// Writes all 25 in their order, leaving out those equal to their default.
void Write_Stored(Property_Bag& bag, const Stored& values, const Stored& defaults);

// The caption's access key, lower case: the character after the last single "&" ("&&" is a
// literal ampersand); 0 when there is none. A caption of UTF-8 text.
char32_t Access_Key(std::string_view caption);

}  // namespace crystal
