/*
 * Converts and mixes the owner-drawn button's colours: it translates property colours, blends and
 * brightens them channel by channel, and derives a Palette from the three colour properties.
 * SetColors recomputes every derived slot except slot 1, so an override survives only if
 * OverrideColor runs after it. Channel_Blender precomputes, for one fixed fraction, the same
 * rounding that Blend_Channel does.
 */
#include "common/ui/crystal_colors.h"

#include <algorithm>
#include <cstdint>

namespace crystal {

namespace {

// The platform's default system colours by index (scroll bar, desktop, captions, menus, window,
// frames, texts, highlight, button face, shadow, grey text, button text, ...).
constexpr std::array<Long, 31> kSystemColors = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
    RGB(240, 240, 240)};

int clamp_channel(int v) { return std::clamp(v, 0, 255); }

}  // namespace

Channel_Blender::Channel_Blender(double t) : t_(t) {
  // There is one entry for each difference b - a from -255 to 255, stored at index d + 255.
  for (int d = -255; d <= 255; ++d) {
    const double x = t * d;
    const double whole = std::floor(x);
    const double f = x - whole;
    Step& s = steps_[static_cast<std::size_t>(d + 255)];
    s.whole = static_cast<int>(whole);
    // Example t = 0.5, d = 3: x = 1.5, whole = 1, half is set. For a = 0 the blender takes v = 1,
    // which is odd, so it adds 1 and gives 2, the even result that nearbyint also gives.
    s.half = f == 0.5;
    s.up = f > 0.5 ? 1 : 0;
  }
}

Long Translate_Color(Long c) {
  const auto u = static_cast<std::uint32_t>(c);
  // A colour counts as a system-colour reference only when its high byte is exactly 0x80. Any
  // other high byte is masked off below.
  if ((u & 0xFF000000u) == 0x80000000u) {
    const std::uint32_t index = u & 0xFFFFFFu;
    return index < kSystemColors.size() ? kSystemColors[index] : 0;
  }
  return static_cast<Long>(u & 0xFFFFFFu);
}

Long BlendColors(Long c1, Long c2, Single t) {
  const double f = t;
  return RGB(Blend_Channel(Red(c1), Red(c2), f), Blend_Channel(Green(c1), Green(c2), f),
             Blend_Channel(Blue(c1), Blue(c2), f));
}

Long BrightenColor(Long c, Single amount) {
  const double d = static_cast<double>(amount) * 255.0;
  // The shift is amount × 255, then rounded and clamped. Example: -0.15 gives -38.25, so channel
  // 200 becomes 161.75, which rounds to 162.
  auto ch = [d](int v) { return clamp_channel(static_cast<int>(std::nearbyint(v + d))); };
  return RGB(ch(Red(c)), ch(Green(c)), ch(Blue(c)));
}

void Palette::SetColors(Long back_color, Long fore_color, Long mask_color) {
  base = Translate_Color(back_color);
  pressed_face = BrightenColor(base, -0.15f);
  text = Translate_Color(fore_color);
  disabled_face = base;
  // Disabled text is the fore colour moved 60 % of the way toward white.
  disabled_text = BlendColors(text, White, 0.6f);
  hover_face = BrightenColor(base, 0.1f);
  mask = Translate_Color(mask_color);
  // Both top colours go back to -1 (automatic), which drops any override they had.
  top_normal = -1;
  top_pressed = -1;
}

void Palette::OverrideColor(Long index, Long color) {
  Long* slots[] = {&pressed_face, &slot1, &disabled_face, &disabled_text, &hover_face, &top_normal, &top_pressed};
  // The index is checked before anything is written. Index 0 maps to pressed_face and 6 to
  // top_pressed, in the order of slots.
  if (index < 0 || index >= static_cast<Long>(std::size(slots))) throw Invalid_Call_Error();
  *slots[index] = Translate_Color(color);
}

}  // namespace crystal
