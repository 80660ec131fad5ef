#pragma once
// Colours of the owner-drawn button (CrystalButton). A colour is a Long with red in the low byte,
// then green, then blue. A property colour may instead be a system-colour reference
// (&H80000000 + the system colour's index), which Translate_Color turns into the colour itself.
// Mixing rounds each channel to the nearest whole number, halves to the even one; fractions are
// single precision, and the products are taken in double precision.

#include <array>
#include <cmath>
#include <stdexcept>

#include "common/platform/vb.h"

namespace crystal {

constexpr Long White = 0xFFFFFF;

constexpr int Red(Long c) { return c & 0xFF; }
constexpr int Green(Long c) { return (c >> 8) & 0xFF; }
constexpr int Blue(Long c) { return (c >> 16) & 0xFF; }
constexpr Long RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// One channel moved from a toward b by the fraction t.
inline int Blend_Channel(int a, int b, double t) { return static_cast<int>(std::nearbyint(a + t * (b - a))); }

// Blend_Channel of many pixels at one fraction, with the same results, from a table over the 511
// possible differences b - a.
class Channel_Blender {
 public:
  explicit Channel_Blender(double t);
  double fraction() const { return t_; }
  int operator()(int a, int b) const {
    const Step& s = steps_[static_cast<std::size_t>(b - a + 255)];
    const int v = a + s.whole;
    return v + (s.half ? (v & 1) : s.up);
  }

 private:
  // t × (b - a) as a whole part and what its fraction adds: 1 above a half, nothing below it,
  // and on an exact half whatever makes the result even.
  struct Step {
    int whole = 0;
    bool half = false;
    int up = 0;
  };
  double t_;
  std::array<Step, 511> steps_;
};

// The colour of a property value: system-colour references become the colour they stand for (an
// unknown index gives black, as the platform's colour lookup does); anything else keeps its low
// 24 bits.
Long Translate_Color(Long c);

// Per channel c1 + t * (c2 - c1).
Long BlendColors(Long c1, Long c2, Single t);
// Per channel c + amount * 255, held within 0..255.
Long BrightenColor(Long c, Single amount);

// A palette index outside 0..6 (run-time error 5, invalid procedure call or argument).
class Invalid_Call_Error : public std::invalid_argument {
 public:
  Invalid_Call_Error() : std::invalid_argument("Invalid procedure call or argument") {}
  static constexpr int Number = 5;
};

// The ten translated colours a button draws with. The two top colours hold -1 for automatic.
struct Palette {
  Long base = 0;
  Long pressed_face = 0;   // override slot 0
  Long slot1 = 0;          // override slot 1; no effect on the drawing
  Long text = 0;
  Long disabled_face = 0;  // slot 2
  Long disabled_text = 0;  // slot 3
  Long hover_face = 0;     // slot 4
  Long mask = 0;
  Long top_normal = -1;    // slot 5
  Long top_pressed = -1;   // slot 6

  // Derives the palette from the colour properties; slot 1 keeps its value, override colours of
  // the other slots are lost.
  void SetColors(Long back_color, Long fore_color, Long mask_color);
  // Puts a translated colour into an override slot 0..6; any other index throws
  // Invalid_Call_Error and changes nothing.
  void OverrideColor(Long index, Long color);
};

}  // namespace crystal
