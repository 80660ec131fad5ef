/*
 * Reads and writes the button's 25 stored properties in a property bag and finds a caption's
 * access key. each_stored pairs each name in Stored_Names with the matching member of a value set
 * and of a default set. Because of this, Read_Stored and Write_Stored visit the same names in the
 * same order, and each works against its default. Stored_Defaults fills the default set from the
 * display name, font and fore colour; every other member keeps Stored's own initialiser.
 */
#include "common/ui/crystal_props.h"

#include "common/platform/codepage.h"

namespace crystal {

// each_stored uses these names by index, so a new property needs an entry here, a larger array
// size and a matching call there.
const std::array<std::string_view, 25> Stored_Names = {
    "BackColor", "Blocked",  "Caption",      "CheckBox",  "CornerAngle", "Enabled",    "Font",
    "ForeColor", "HandPointer", "MaskColor", "MouseIcon", "MousePointer", "OLEDropMode", "Picture",
    "PicAlign",  "PicSize",  "PicOpacity",   "Shape",     "ShineLeft",   "ShineRight", "Sound",
    "SubClsActive", "UseMask", "Value",      "BorderOffset"};

namespace {

// Calls f(name, member of a, member of b) for every stored property, in the stored order.
template <class A, class B, class F>
void each_stored(A& a, B& b, F&& f) {
  f(Stored_Names[0], a.BackColor, b.BackColor);
  f(Stored_Names[1], a.Blocked, b.Blocked);
  f(Stored_Names[2], a.Caption, b.Caption);
  f(Stored_Names[3], a.CheckBox, b.CheckBox);
  f(Stored_Names[4], a.CornerAngle, b.CornerAngle);
  f(Stored_Names[5], a.Enabled, b.Enabled);
  f(Stored_Names[6], a.Font, b.Font);
  f(Stored_Names[7], a.ForeColor, b.ForeColor);
  f(Stored_Names[8], a.HandPointer, b.HandPointer);
  f(Stored_Names[9], a.MaskColor, b.MaskColor);
  f(Stored_Names[10], a.MouseIcon, b.MouseIcon);
  f(Stored_Names[11], a.MousePointer, b.MousePointer);
  f(Stored_Names[12], a.OLEDropMode, b.OLEDropMode);
  f(Stored_Names[13], a.Picture, b.Picture);
  f(Stored_Names[14], a.PicAlign, b.PicAlign);
  f(Stored_Names[15], a.PicSize, b.PicSize);
  f(Stored_Names[16], a.PicOpacity, b.PicOpacity);
  f(Stored_Names[17], a.Shape, b.Shape);
  f(Stored_Names[18], a.ShineLeft, b.ShineLeft);
  f(Stored_Names[19], a.ShineRight, b.ShineRight);
  f(Stored_Names[20], a.Sound, b.Sound);
  f(Stored_Names[21], a.SubClsActive, b.SubClsActive);
  f(Stored_Names[22], a.UseMask, b.UseMask);
  f(Stored_Names[23], a.Value, b.Value);
  f(Stored_Names[24], a.BorderOffset, b.BorderOffset);
}

// Lower case of a code-page character, as the captions' code page has it.
unsigned char props_lower(unsigned char c) {
  // ASCII capitals and the code-page range 0xC0..0xDE, except 0xD7, move up by 32; a few single
  // characters are handled on the lines below.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
  if (c == 0x9F) return 0xFF;
  return c;
}

}  // namespace

Stored Stored_Defaults(std::string display_name, std::string font, Long fore_color) {
  Stored d;
  d.Caption = std::move(display_name);
  d.Font = std::move(font);
  d.ForeColor = fore_color;
  return d;
}

Stored Read_Stored(const Property_Bag& bag, const Stored& defaults) {
  Stored s;
  each_stored(s, defaults, [&bag](std::string_view name, auto& value, const auto& def) {
    // Each member of s is set from the bag under its name, with the matching default member passed
    // along.
    value = bag.Read(name, def);
  });
  return s;
}

void Write_Stored(Property_Bag& bag, const Stored& values, const Stored& defaults) {
  each_stored(values, defaults, [&bag](std::string_view name, const auto& value, const auto& def) {
    // Each value is written under its name together with its default member.
    bag.Write(name, value, def);
  });
}

char32_t Access_Key(std::string_view caption) {
  // The caption is converted to the code page first so that each character is one byte and
  // props_lower can work on it.
  const std::string c = cp1252::from_utf8(caption);
  char32_t key = 0;
  // The loop stops before the last byte, so a trailing & gives no key, and an empty caption
  // returns 0. When several keys are marked the last one wins: "A&b&c" returns 'c'.
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i] != '&') continue;
    if (c[i + 1] == '&') {
      ++i;  // a literal ampersand
      continue;
    }
    // The key comes back in lower case, converted back from the code page to Unicode.
    key = cp1252::to_unicode(props_lower(static_cast<unsigned char>(c[i + 1])));
  }
  return key;
}

}  // namespace crystal
