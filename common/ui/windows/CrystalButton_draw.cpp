// CrystalButton's drawing: shape, placement and one pass over the control's image per drawing.
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "common/ui/windows/CrystalButton.h"

using namespace crystal;

namespace {

// Renders the button into the RGB32 image surface_ and shapes its window; qrgb turns a Long colour
// into an opaque QRgb through Red, Green and Blue. DrawButton first resolves the requested state
// against last_state_. When LayoutDirty is set it rebuilds the shape and layout. It then paints a
// vertical gradient row by row, draws the picture and caption at a small press offset, draws the
// outline on top and calls update() to schedule a repaint. MakeRegion derives both the outline
// points and the window mask from the same region_. CalcLayout sets prepared_dirty_, so the next
// DrawPicture rebuilds its cached copy of the picture.
QRgb qrgb(Long c) { return qRgb(Red(c), Green(c), Blue(c)); }

// CalcLayout measures with the same flags that DrawCaption draws with, so the wrapped height it
// measures matches the drawn text.
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

// force redraws even when the resolved state and the focus match the last drawing; without it such
// a call leaves the surface untouched.
void CrystalButton::DrawButton(Long state, bool force) {
  if (IsHidden || W == 0) return;
  // Without m_.SubClsActive a Hover request keeps whatever state was drawn last.
  if (!m_.SubClsActive && state == Hover) state = LastDrawn;
  // LastDrawn only names the previous state; from here on state is a real state that is stored as
  // last_state_.
  if (state == LastDrawn) state = last_state_;
  if (!force && state == last_state_ && HasFocus == LastFocus) return;
  last_state_ = state;
  LastFocus = HasFocus;
  // layout_ supplies the caption and picture rectangles used below, so it must be current before
  // anything is drawn.
  if (LayoutDirty) {
    MakeRegion();
    CalcLayout();
  }

  const bool value = Value();
  // look picks the colours while state picks the offsets. For example, an enabled, checked
  // checkbox asked for Normal gets the pressed face but keeps state Normal, so it is drawn at
  // offset 1,1.
  Long look = state;
  if (m_.CheckBox && value && m_.Enabled) {
    if (look == Normal || look == Hover) look = Pressed;
  } else if (ButtonIsDown && look == Normal) {
    look = Hover;
  }
  // An unchecked checkbox in the Pressed look keeps the base face and top_normal, because the
  // pressed face below requires pressed_look.
  const bool pressed_look = look == Pressed && (!m_.CheckBox || value);
  Long face = palette_.base;
  if (look == Hover) face = palette_.hover_face;
  if (look == Pressed && pressed_look) face = palette_.pressed_face;
  if (look == Disabled) face = palette_.disabled_face;
  Long top = pressed_look ? palette_.top_pressed : palette_.top_normal;
  // -1 means no top colour is configured; one is derived by blending the face with White at 0.8.
  if (top == -1) top = BlendColors(face, White, 0.8f);

  // The gradient covers every pixel, so the image needs no clearing first.
  const std::vector<Long> rows = Gradient_Rows(H, top, face);
  for (int y = 0; y < H; ++y) {
    auto* line = reinterpret_cast<QRgb*>(surface_.scanLine(y));
    std::fill(line, line + W, qrgb(rows[static_cast<std::size_t>(y)]));
  }

  // The caption is drawn twice, first in the highlight one pixel down and right, then in
  // disabled_text over it; a checked button shifts both by one more pixel.
  if (state == Disabled) {
    const Long highlight = BrightenColor(face, 0.2f);
    const int o = value ? 1 : 0;
    DrawPicture(o, o);
    DrawCaption(highlight, o + 1, o + 1);
    DrawCaption(palette_.disabled_text, o, o);
  } else if (state != Pressed && !value) {
    DrawPicture(0, 0);
    DrawCaption(palette_.text, 0, 0);
  } else if (state == Pressed && m_.CheckBox) {
    DrawCaption(palette_.text, 2, 2);
  } else {
    DrawPicture(1, 1);
    DrawCaption(palette_.text, 1, 1);
  }
  // The outline comes last so it lies over the picture and caption; its colour is the face
  // brightened by m_.BorderOffset.
  DrawOutline(BrightenColor(face, m_.BorderOffset));
  update();
}

void CrystalButton::MakeRegion() {
  region_ = Region(W, H, m_.CornerAngle, m_.Shape);
  outline_ = TraceOutline(region_);
  // The window's visible area: runs of inside pixels, rows with the same runs joined.
  QRegion visible;
  std::vector<std::pair<int, int>> runs;
  std::vector<std::pair<int, int>> band;
  int band_top = 0;
  // Adds one rectangle per run of the current band, spanning from band_top to bottom. Example: run
  // [2,8) on rows 0 to 2 gives QRect(2,0,6,3).
  auto close_band = [&](int bottom) {
    for (const auto& [x0, x1] : band) visible += QRect(x0, band_top, x1 - x0, bottom - band_top);
  };
  for (int y = 0; y < H; ++y) {
    runs.clear();
    for (int x = 0; x < W;) {
      if (!region_.inside(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < W && region_.inside(x, y)) ++x;
      runs.emplace_back(start, x);
    }
    // A row whose runs differ from the band closes the band at this row. An empty band, as at row
    // 0, adds nothing.
    if (runs != band) {
      close_band(y);
      band = runs;
      band_top = y;
    }
  }
  // The last band is still open after the loop and ends at H.
  close_band(H);
  // Qt shows only the pixels inside the mask, and the widget receives mouse events only there.
  setMask(visible);
}

void CrystalButton::CalcLayout() {
  // The flag is cleared first; everything below depends only on the current size, caption and
  // picture.
  LayoutDirty = false;
  const bool has_caption = !m_.Caption.empty();
  Size text;
  if (has_caption) {
    // The caption is measured in a box the size of the whole button with word wrap, so the height
    // includes every wrapped line; an empty caption leaves text at its default size.
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, W, H), kTextFlags,
                                                      QString::fromStdString(m_.Caption));
    text = {r.width(), r.height()};
  }
  layout_ = crystal::CalcLayout(W, H, has_caption, text, !picture_.isNull(), pic_size_, m_.PicAlign);
  // Picture placement may have changed, so DrawPicture must rebuild prepared_.
  prepared_dirty_ = true;
}

void CrystalButton::DrawCaption(Long color, int dx, int dy) {
  if (m_.Caption.empty()) return;
  const Rect& r = layout_.caption;
  QPainter p(&surface_);
  p.setFont(font());
  p.setPen(QColor(qrgb(color)));
  // TextDontClip lets the shifted text pass beyond the caption rectangle instead of being cut at
  // its edge.
  p.drawText(QRect(r.left + dx, r.top + dy, r.width(), r.height()), kTextFlags | Qt::TextDontClip,
             QString::fromStdString(m_.Caption));
}

void CrystalButton::DrawPicture(int dx, int dy) {
  if (picture_.isNull()) return;
  // Place_Picture gives the target rectangle and, for each axis, whether the picture is cropped
  // (copy, starting after skip) or scaled to the target.
  const Picture_Blit b = Place_Picture(layout_.picture, dx, dy, W, H, m_.PicSize);
  if (b.empty) return;
  const bool bitmap = !picture_.hasAlphaChannel();
  // Pictures with an alpha channel always use the key; an opaque picture uses it only with
  // m_.UseMask. Without UseMask the key is 0.
  const bool has_mask = m_.UseMask || !bitmap;
  const Long mask = m_.UseMask ? palette_.mask : 0;

  // The source at the target's size, prepared once per picture, colours and placement.
  const bool same_blit = prepared_for_.target.width() == b.target.width() &&
                         prepared_for_.target.height() == b.target.height() && prepared_for_.skip_x == b.skip_x &&
                         prepared_for_.skip_y == b.skip_y && prepared_for_.copy_x == b.copy_x &&
                         prepared_for_.copy_y == b.copy_y;
  if (prepared_dirty_ || !same_blit) {
    QImage source(picture_.size(), QImage::Format_RGB32);
    if (bitmap) {
      source = picture_.convertToFormat(QImage::Format_RGB32);
    } else {
      source.fill(qrgb(mask));
      QPainter p(&source);
      p.drawImage(0, 0, picture_);
    }
    const int tw = b.target.width();
    const int th = b.target.height();
    // A cropped axis copies at most what is left of the source after the skip. Example: tw 40,
    // source width 32, skip_x 4 gives dw 28. A scaled axis fills the whole target.
    const int dw = b.copy_x ? std::min(tw, source.width() - b.skip_x) : tw;
    const int dh = b.copy_y ? std::min(th, source.height() - b.skip_y) : th;
    prepared_ = QImage();
    // A crop that leaves nothing keeps prepared_ null, and the drawing step returns early.
    if (dw >= 1 && dh >= 1) {
      prepared_ = QImage(dw, dh, QImage::Format_RGB32);
      for (int y = 0; y < dh; ++y) {
        // Nearest-neighbour scaling: with source height 16 and th 32, target row 5 reads source
        // row 5*16/32 = 2.
        const int sy = b.copy_y ? b.skip_y + y : y * source.height() / th;
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* dst = reinterpret_cast<QRgb*>(prepared_.scanLine(y));
        for (int x = 0; x < dw; ++x) dst[x] = src[b.copy_x ? b.skip_x + x : x * source.width() / tw];
      }
    }
    prepared_for_ = b;
    prepared_dirty_ = false;
  }
  if (prepared_.isNull()) return;

  // A disabled button always draws its picture at 0.2 opacity, whatever m_.PicOpacity is.
  const double opacity = last_state_ == Disabled ? static_cast<double>(0.2f) : static_cast<double>(m_.PicOpacity);
  // Only the RGB bits are compared; alpha is masked off on both sides.
  const QRgb key = qrgb(mask) & 0xFFFFFF;
  // The target may reach past the surface; these bounds clip it to 0..W and 0..H.
  const int x0 = std::max(b.target.left, 0);
  const int x1 = std::min(b.target.left + prepared_.width(), W);
  const int y0 = std::max(b.target.top, 0);
  const int y1 = std::min(b.target.top + prepared_.height(), H);
  // The blender is rebuilt only when the opacity differs from the one it was made with.
  if (opacity < 1.0 && (!blender_ || blender_->fraction() != opacity)) blender_.emplace(opacity);
  for (int y = y0; y < y1; ++y) {
    // The row pointer is shifted back by target.left, so pic[x] is indexed by surface x.
    const auto* pic = reinterpret_cast<const QRgb*>(prepared_.constScanLine(y - b.target.top)) - b.target.left;
    auto* line = reinterpret_cast<QRgb*>(surface_.scanLine(y));
    // Fully opaque and unkeyed rows are copied whole.
    if (opacity == 1.0 && !has_mask) {
      std::copy(pic + x0, pic + x1, line + x0);
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      const QRgb p = pic[x];
      // Key pixels are skipped, so the gradient shows through.
      if (has_mask && (p & 0xFFFFFF) == key) continue;
      if (opacity < 1.0) {
        const QRgb bg = line[x];
        const Channel_Blender& blend = *blender_;
        line[x] = qRgb(blend(qRed(bg), qRed(p)), blend(qGreen(bg), qGreen(p)), blend(qBlue(bg), qBlue(p)));
      } else {
        line[x] = p;
      }
    }
  }
}

// Joins consecutive outline_ points with integer line steps, plotting only pixels inside the
// surface. With fewer than two points nothing is drawn, and shared endpoints are plotted twice.
void CrystalButton::DrawOutline(Long color) {
  const QRgb c = qrgb(color);
  auto plot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < W && y < H) reinterpret_cast<QRgb*>(surface_.scanLine(y))[x] = c;
  };
  for (std::size_t i = 1; i < outline_.size(); ++i) {
    int x = outline_[i - 1].x;
    int y = outline_[i - 1].y;
    const int x1 = outline_[i].x;
    const int y1 = outline_[i].y;
    const int dx = std::abs(x1 - x);
    const int dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;
    // Trace for (0,0) to (3,1): dx 3, dy -1, err 2. The steps give (1,0), then (2,1) where err
    // becomes 3, then (3,1), where the line stops.
    int err = dx + dy;
    for (;;) {
      plot(x, y);
      if (x == x1 && y == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
}
