/*
 * Implements the owner-drawn button's stored properties, its input handling and its Qt event
 * plumbing. Qt events are turned into numeric button, shift and key codes by the helpers below,
 * then passed to the notification methods (Button_Down, Button_Up, Double_Click, Key_Down, Key_Up,
 * Pointer_Moved, Mouse_Leave). These share the flags PressHeld, ButtonIsDown, SpaceIsDown, IsHover
 * and LastButton, redraw through DrawButton and emit the signals. Click_Completion ends a click
 * only when LastButton is 1, the button is not Blocked and no press is still held. Property
 * setters store into m_ and then redraw or refresh, and paintEvent only copies surface_ to the
 * screen.
 */
#include "common/ui/windows/CrystalButton.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcutEvent>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

#include "common/platform/codepage.h"
#include "common/platform/twips.h"
#include "common/ui/crystal_props.h"
#include "common/ui/windows/win_messages.h"

using namespace crystal;

namespace {

constexpr int kMinSize = 15;  // pixels; a smaller button grows to this

// A null image gives empty bytes, which image_of reads back as a null image, so a missing picture
// survives a save and load.
Property_Bytes png_of(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Property_Bytes(bytes.begin(), bytes.end());
}

// Empty bytes give a null image without trying to decode; data QImage cannot decode also ends as a
// null image.
QImage image_of(const Property_Bytes& bytes) {
  if (bytes.empty()) return {};
  return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
}

// Mouse buttons and shift state as the events report them: 1 left, 2 right, 4 middle; 1 Shift,
// 2 Ctrl, 4 Alt.
Integer button_of(Qt::MouseButtons b) {
  Integer v = 0;
  if (b & Qt::LeftButton) v |= 1;
  if (b & Qt::RightButton) v |= 2;
  if (b & Qt::MiddleButton) v |= 4;
  return v;
}

Integer shift_of(Qt::KeyboardModifiers m) {
  Integer v = 0;
  if (m & Qt::ShiftModifier) v |= 1;
  if (m & Qt::ControlModifier) v |= 2;
  if (m & Qt::AltModifier) v |= 4;
  return v;
}

// The virtual-key code of a key (0 for keys without one here).
Integer key_code_of(const QKeyEvent* e) {
  // Gives keypad digits 96..105 (keypad 5 gives 101), and letters and top-row digits their Qt
  // code, which is the uppercase ASCII value ('A' gives 65). F1..F24 give 112..135, so F12 gives
  // 123.
  const int k = e->key();
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Integer>(96 + (k - Qt::Key_0));
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return static_cast<Integer>(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<Integer>(112 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Menu: return 93;
    // The keypad and main-keyboard forms of these keys differ; a main-keyboard asterisk has no
    // code here and gives 0.
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
  }
}

// Where and how an event happened, as the events report it.
struct Pointer {
  Integer button;
  Integer shift;
  Single x;
  Single y;
};
// Serves both mouse and drop events. The buttons are passed in separately because press and
// release report the single changing button, while moves and drags report every held button.
template <class E>
Pointer pointer_of(const E* e, Qt::MouseButtons buttons) {
  return {button_of(buttons), shift_of(e->modifiers()), static_cast<Single>(e->position().x()),
          static_cast<Single>(e->position().y())};
}

// Drop effects as the drag-and-drop events carry them: 1 copy, 2 move, 4 link.
Long effect_of(Qt::DropActions a) {
  Long v = 0;
  if (a & Qt::CopyAction) v |= 1;
  if (a & Qt::MoveAction) v |= 2;
  if (a & Qt::LinkAction) v |= 4;
  return v;
}

// When several effects are set, move wins over copy and copy over link: effect 3 gives MoveAction,
// and effect 0 gives IgnoreAction.
Qt::DropAction action_of(Long effect) {
  if (effect & 2) return Qt::MoveAction;
  if (effect & 1) return Qt::CopyAction;
  if (effect & 4) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// Values without a case, including 0, 1, 4 and 99, give the arrow. Apply_Pointer handles 0 and 99
// before it calls this.
Qt::CursorShape cursor_of(Long pointer) {
  switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

CrystalButton::CrystalButton(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  // Tracking delivers moves with no button held, which the hover look and MouseEnter depend on.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent covers the whole widget with surface_, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_ = container_defaults();
  // The hover hook stays off for a new control; only ReadProperties installs it.
  m_.SubClsActive = false;
  // Runs after m_ is filled, because the palette is built from m_'s colours.
  SetColors();
  IsInitialised = true;
}

CrystalButton::~CrystalButton() { subclass_.Terminate(); }

QFont CrystalButton::container_font() const {
  // Without a parent the application font stands in.
  return parentWidget() ? parentWidget()->font() : QApplication::font();
}

Stored CrystalButton::container_defaults() const {
  return Stored_Defaults(objectName().toStdString(), container_font().toString().toStdString(), Button_Text_Color);
}

void CrystalButton::ReadProperties(const Property_Bag& bag) {
  m_ = Read_Stored(bag, container_defaults());
  QFont f;
  // A stored font string that QFont cannot parse falls back to the container's font.
  if (!f.fromString(QString::fromStdString(m_.Font))) f = container_font();
  setFont(f);
  // The members kept outside m_ are set before CalcPictureSize and Apply_Pointer, which read them.
  picture_ = image_of(m_.Picture);
  mouse_icon_ = image_of(m_.MouseIcon);
  mouse_pointer_ = m_.MousePointer;
  ole_drop_mode_ = m_.OLEDropMode;
  setAcceptDrops(ole_drop_mode_ != 0);
  prepared_dirty_ = true;

  CalcPictureSize();
  Apply_Access_Key();
  setEnabled(m_.Enabled);
  Apply_Pointer();
  if (m_.SubClsActive) Install_Hook();
  LayoutDirty = true;
  IsInitialised = true;
  // The palette is rebuilt from the newly read colours before the final redraw.
  SetColors();
  Redraw();
}

void CrystalButton::WriteProperties(Property_Bag& bag) const {
  // Works on a copy so the method stays const; the five values kept outside m_ overwrite the
  // copy's fields.
  Stored s = m_;
  s.Font = font().toString().toStdString();
  s.Picture = png_of(picture_);
  s.MouseIcon = png_of(mouse_icon_);
  s.MousePointer = static_cast<Integer>(mouse_pointer_);
  s.OLEDropMode = static_cast<Integer>(ole_drop_mode_);
  Write_Stored(bag, s, container_defaults());
}

// ---- properties ----

void CrystalButton::set_Caption(const std::string& text) {
  m_.Caption = text;
  // Rebinds the shortcut to the new caption's access key; Refresh follows because the caption
  // changes the layout.
  Apply_Access_Key();
  Refresh();
}

void CrystalButton::set_Enabled(bool v) {
  m_.Enabled = v;
  setEnabled(v);
  // Not forced, so nothing is redrawn when the state and focus stay as last drawn.
  DrawButton(!v ? Disabled : (IsHover ? Hover : Normal), false);
}

void CrystalButton::set_Font(const QFont& f) {
  setFont(f);
  Refresh();
}

void CrystalButton::set_ForeColor(Long c) {
  m_.ForeColor = c;
  // While disabled the colour is only stored; it reaches the palette at the next SetColors.
  if (m_.Enabled) {
    SetColors();
    Redraw();
  }
}

void CrystalButton::set_HandPointer(bool v) {
  m_.HandPointer = v;
  Apply_Pointer();
}

void CrystalButton::set_MaskColor(Long c) {
  m_.MaskColor = c;
  // Only the mask slot changes, so the other palette slots are kept. The prepared picture carries
  // the mask colour and is marked stale.
  palette_.mask = Translate_Color(c);
  prepared_dirty_ = true;
  Redraw();
}

void CrystalButton::set_MouseIcon(const QImage& icon) {
  mouse_icon_ = icon;
  // 99 is the custom-icon case of Apply_Pointer; removing the icon returns to 0, no cursor of its
  // own.
  mouse_pointer_ = icon.isNull() ? 0 : 99;
  Apply_Pointer();
}

void CrystalButton::set_MousePointer(Long v) {
  // HandPointer takes precedence in Apply_Pointer, so it is turned off to let any pointer other
  // than 99 show.
  if (v != 99 && m_.HandPointer) m_.HandPointer = false;
  mouse_pointer_ = v;
  Apply_Pointer();
}

void CrystalButton::set_OLEDropMode(Long v) {
  ole_drop_mode_ = v;
  setAcceptDrops(v != 0);
}

void CrystalButton::set_Picture(const QImage& picture) {
  // A picture given while opacity is 0 gets full opacity 1. Removing the picture sets opacity to 0
  // and, below, PicSize to 0.
  if (!picture.isNull() && m_.PicOpacity == 0) m_.PicOpacity = 1;
  if (picture.isNull()) m_.PicOpacity = 0;
  picture_ = picture;
  prepared_dirty_ = true;
  if (picture_.isNull()) m_.PicSize = 0;
  CalcPictureSize();
  Refresh();
}

void CrystalButton::set_PictureSize(Long v) {
  // Without a picture the size stays 0 whatever is asked.
  m_.PicSize = picture_.isNull() ? 0 : v;
  CalcPictureSize();
  Refresh();
}

// Opacity is stored as a fraction; 0.35 reads as 35 percent.
Long CrystalButton::PictureOpacity() const { return vb::CLng(static_cast<double>(m_.PicOpacity) * 100.0); }

void CrystalButton::set_PictureOpacity(Long percent) {
  // Clamped to 10..100 percent: 5 stores 0.10 and 150 stores 1.0.
  m_.PicOpacity = static_cast<Single>(std::clamp<Long>(percent, 10, 100)) / 100.0f;
  Redraw();
}

void CrystalButton::set_UseMaskColor(bool v) {
  m_.UseMask = v;
  prepared_dirty_ = true;
  Redraw();
}

void CrystalButton::set_Value(bool v) {
  const bool old = Value();
  // In push-button mode v is not stored. If the button currently reads as down, the call completes
  // a click with LastButton set to 1, which releases it.
  if (m_.CheckBox) m_.Value = vb::Bool(v);
  if (!m_.CheckBox && Value()) {
    LastButton = 1;
    Click_Completion();
  } else {
    Redraw();
  }
  if (Value() != old) emit Change();
}

// Widget pixels converted to twips for the container.
Long CrystalButton::Left() const { return twips::from_px(x()); }
Long CrystalButton::Top() const { return twips::from_px(y()); }
Long CrystalButton::Width() const { return twips::from_px(width()); }
Long CrystalButton::Height() const { return twips::from_px(height()); }

// ---- operations ----

void CrystalButton::Refresh() {
  // LayoutDirty makes the forced redraw recompute shape and placement first.
  LayoutDirty = true;
  Redraw();
}

void CrystalButton::OverrideColor(Long Index, Long Color, bool NoRedraw) {
  palette_.OverrideColor(Index, Color);
  // NoRedraw lets several slots be set before a single redraw.
  if (!NoRedraw) Redraw();
}

void CrystalButton::Reset_ButtonIsDown() {
  ButtonIsDown = false;
  // A Space key still held keeps the press held. Value is cleared directly, so no Change is
  // emitted.
  PressHeld = SpaceIsDown;
  m_.Value = 0;
  DrawButton(Normal, true);
}

void CrystalButton::SetColors() {
  palette_.SetColors(m_.BackColor, m_.ForeColor, m_.MaskColor);
  // The prepared picture depends on the palette's mask colour and must be rebuilt.
  prepared_dirty_ = true;
}

void CrystalButton::CalcPictureSize() {
  if (picture_.isNull()) {
    pic_size_ = {};
    return;
  }
  // The previous drawn size is passed in along with the stored size mode and the picture's pixel
  // size.
  pic_size_ = crystal::CalcPictureSize(m_.PicSize, {picture_.width(), picture_.height()}, pic_size_);
}

void CrystalButton::Apply_Access_Key() {
  // Only one shortcut is registered at a time; 0 means none is held.
  if (shortcut_id_) releaseShortcut(shortcut_id_);
  shortcut_id_ = 0;
  const char32_t key = Access_Key(m_.Caption);
  // The "&" mnemonic makes Alt plus the key deliver a Shortcut event to event().
  if (key) shortcut_id_ = grabShortcut(QKeySequence::mnemonic(QStringLiteral("&") + QString::fromUcs4(&key, 1)));
}

void CrystalButton::Apply_Pointer() {
  // Precedence: hand pointer, then the custom icon (99 with an icon), then 0 which drops back to
  // the parent's cursor, then the numbered shapes. A 99 without an icon falls through to cursor_of
  // and shows the arrow.
  if (m_.HandPointer) {
    setCursor(Qt::PointingHandCursor);
  } else if (mouse_pointer_ == 99 && !mouse_icon_.isNull()) {
    setCursor(QCursor(QPixmap::fromImage(mouse_icon_)));
  } else if (mouse_pointer_ == 0) {
    unsetCursor();
  } else {
    setCursor(cursor_of(mouse_pointer_));
  }
}

void CrystalButton::Install_Hook() {
  // hooked_ keeps the hook from being installed twice; the leave message is requested only when
  // subclassing succeeded.
  if (hooked_) return;
  hooked_ = subclass_.Subclass(this, this);
  if (hooked_) subclass_.AddMsg(this, winmsg::WM_MOUSELEAVE, cSubclass::MSG_AFTER);
}

void CrystalButton::WndProc(bool bBefore, bool& bHandled, Long& lReturn, QWidget* lng_hWnd, Long uMsg, Long wParam,
                            Long lParam, Long&) {
  // The user parameter is not needed and is dropped.
  Subclass_WndProc(bBefore, bHandled, lReturn, lng_hWnd, uMsg, wParam, lParam);
}

void CrystalButton::Subclass_WndProc(bool, bool&, Long&, QWidget*, Long uMsg, Long, Long) {
  // Only a leave that the tracking asked for counts: one request covers one leave.
  if (uMsg != winmsg::WM_MOUSELEAVE || !leave_tracked_) return;
  leave_tracked_ = false;
  Mouse_Leave();
}

void CrystalButton::PlayClickSound() {
  // The click sound is a resource the programs do not ship; with Sound on there is nothing to play.
}

void CrystalButton::Take_Capture() {
  // No grab while the window is inactive or the button is hidden; see changeEvent for why a grab
  // must not outlive activation.
  if (QWidget::mouseGrabber() != this && isVisible() && isActiveWindow()) grabMouse();
}

void CrystalButton::Release_Capture() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

bool CrystalButton::pointer_over(const QPointF& pos) const {
  // Flooring puts -0.5 at -1, outside. On a 100×30 button, x = 100 is already outside. An empty
  // mask makes the whole rectangle count.
  const int x = static_cast<int>(std::floor(pos.x()));
  const int y = static_cast<int>(std::floor(pos.y()));
  if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
  return mask().isEmpty() || mask().contains(QPoint(x, y));
}

// ---- input ----

// A left press: a check button flips, a push button is down.
void CrystalButton::press_value() {
  if (m_.CheckBox) {
    m_.Value = vb::Bool(!Value());
  } else {
    m_.Value = vb::True;
  }
}

// The press is over: a push button is up again.
void CrystalButton::release_value() {
  if (!m_.CheckBox) m_.Value = vb::False;
}

void CrystalButton::Button_Down(Integer Button, Integer Shift, Single X, Single Y) {
  if (m_.HandPointer) setCursor(Qt::PointingHandCursor);
  LastButton = Button;
  const bool old = Value();
  // Only the left button changes the press state; other buttons just record LastButton and emit
  // MouseDown.
  if (Button == 1) {
    HasFocus = PressHeld = ButtonIsDown = true;
    press_value();
    if (!SpaceIsDown) {
      DrawButton(Pressed, false);
    } else if (!IsHover) {
      ButtonIsDown = false;
      DrawButton(Normal, false);
      ButtonIsDown = true;
    }
  }
  emit MouseDown(Button, Shift, X, Y);
  if (Value() != old) emit Change();
}

void CrystalButton::Button_Up(Integer Button, Integer Shift, Single X, Single Y) {
  // Non-left releases are ignored entirely, including by mouseReleaseEvent.
  if (Button != 1) return;
  if (m_.HandPointer && IsHover) setCursor(Qt::PointingHandCursor);
  ButtonIsDown = false;
  // While Space is held PressHeld stays true, so the Click_Completion that mouseReleaseEvent calls
  // next does nothing until Space is released.
  PressHeld = SpaceIsDown;
  Release_Capture();
  const bool old = Value();
  release_value();
  if (SpaceIsDown && !IsHover) {
    DrawButton(Pressed, false);
  } else if (LastButton == 8) {
    DrawButton(IsHover ? Hover : Normal, false);
  }
  PlayClickSound();
  emit MouseUp(Button, Shift, X, Y);
  if (Value() != old) emit Change();
}

void CrystalButton::Double_Click() {
  if (LastButton != 1) return;
  // LastButton 8 keeps the release that follows from completing a second click; this double click
  // emits its Click itself.
  LastButton = 8;
  PressHeld = ButtonIsDown = true;
  Take_Capture();
  HasFocus = true;
  const bool old = Value();
  press_value();
  DrawButton(Pressed, false);
  if (Value() != old) emit Change();
  emit Click();
}

void CrystalButton::Click_Completion() {
  // Example: a mouse release while Space is held has PressHeld true and yields no click; the Space
  // release clicks later.
  if (LastButton != 1 || m_.Blocked || PressHeld) return;
  ButtonIsDown = SpaceIsDown = false;
  const bool old = Value();
  release_value();
  if (IsHover) {
    DrawButton(Hover, m_.CheckBox);
  } else {
    // Forced so the Normal look is redrawn even if it was the last state drawn.
    DrawButton(Normal, true);
  }
  PlayClickSound();
  emit Click();
  if (Value() != old) emit Change();
}

void CrystalButton::Key_Down(Integer KeyCode, Integer Shift) {
  if (KeyCode == 32) {
    // Shift 4 is Alt, so Alt+Space does not press the button.
    if (Shift != 4) {
      PressHeld = SpaceIsDown = true;
      Take_Capture();
      if (!ButtonIsDown) DrawButton(Pressed, false);
    }
    emit KeyDown(KeyCode, Shift);
  } else if (KeyCode >= 37 && KeyCode <= 40) {
    // Moving the focus runs the focus loss at once, which clears SpaceIsDown; the press it held
    // still ends in a click.
    const bool space = SpaceIsDown;
    // Right and Down (39, 40) move the focus forward, Left and Up backward, and only without
    // modifiers.
    if (Shift == 0) focusNextPrevChild(KeyCode == 39 || KeyCode == 40);
    if (space) {
      Release_Capture();
      LastButton = 1;
      Click_Completion();
    }
  } else {
    // Any other key cancels a Space press without a click.
    if (SpaceIsDown) {
      PressHeld = SpaceIsDown = false;
      Release_Capture();
      DrawButton(IsHover ? Hover : Normal, false);
    }
    emit KeyDown(KeyCode, Shift);
  }
}

void CrystalButton::Key_Up(Integer KeyCode, Integer Shift) {
  if (KeyCode != 32) {
    PlayClickSound();
  } else {
    // If the mouse is still holding the button, the Space release does not click, and the capture
    // stays for the mouse.
    PressHeld = ButtonIsDown;
    if (SpaceIsDown) {
      SpaceIsDown = false;
      LastButton = 1;
      Click_Completion();
    }
    if (PressHeld) {
      Take_Capture();
    } else {
      Release_Capture();
    }
  }
  emit KeyUp(KeyCode, Shift);
}

void CrystalButton::AccessKeyPress(Integer KeyAscii) {
  if (!m_.Enabled) return;
  if (SpaceIsDown) Release_Capture();
  // A check button ignores Enter and Escape, so default or cancel handling never toggles it.
  if (m_.CheckBox && (KeyAscii == 13 || KeyAscii == 27)) return;
  // Cleared so that the click completes even while Space is held.
  PressHeld = false;
  LastButton = 1;
  Click_Completion();
}

void CrystalButton::Pointer_Moved(Integer Button, Integer Shift, Single X, Single Y, bool over) {
  Apply_Pointer();
  if (over) {
    // Without the hook IsHover is only set here; the branch below clears it when the pointer is
    // outside.
    if (m_.SubClsActive) IsHover = true;
    if (SpaceIsDown) {
      if (ButtonIsDown) DrawButton(Pressed, false);
    } else {
      DrawButton(PressHeld ? Pressed : Hover, false);
    }
    if (MouseInside) {
      emit MouseMove(Button, Shift, X, Y);
    } else {
      // The first move inside emits MouseEnter instead of MouseMove and asks for one leave notice.
      MouseInside = true;
      leave_tracked_ = true;
      emit MouseEnter();
    }
  } else if (IsHover) {
    IsHover = false;
    if (!SpaceIsDown && !ButtonIsDown) DrawButton(Normal, false);
    emit MouseLeave();
  } else if (ButtonIsDown) {
    // Outside while the mouse button is held under capture: drawn Normal, without a leave notice.
    last_state_ = Normal;
    DrawButton(Normal, false);
  }
}

void CrystalButton::Mouse_Leave() {
  // MouseInside is cleared so the next move inside emits MouseEnter again.
  IsHover = MouseInside = false;
  // While Space is held the pressed look stays and no MouseLeave is emitted.
  if (SpaceIsDown) return;
  if (m_.Enabled) DrawButton(Normal, LastButton == 1);
  emit MouseLeave();
}

// ---- Qt events ----

bool CrystalButton::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut && shortcut_id_ &&
      static_cast<QShortcutEvent*>(e)->shortcutId() == shortcut_id_) {
    const char32_t key = Access_Key(m_.Caption);
    // The access key is passed as a code-page 1252 byte, like a typed KeyAscii.
    AccessKeyPress(static_cast<Integer>(cp1252::from_unicode(key)));
    return true;
  }
  return QWidget::event(e);
}

void CrystalButton::paintEvent(QPaintEvent*) {
  // Nothing is painted until the first resize creates the surface.
  if (surface_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, surface_);
}

void CrystalButton::resizeEvent(QResizeEvent*) {
  const int w = width();
  const int h = height();
  if (w < kMinSize || h < kMinSize) {
    // A shown button hears of the new size at once; a button still being shown does not.
    resize(std::max(w, kMinSize), std::max(h, kMinSize));
    // A shown widget has already rebuilt the surface in the nested resizeEvent. For example, 10×40
    // becomes 15×40, the nested call sets W to 15, and this outer call stops.
    if (W == width() && H == height() && !surface_.isNull()) return;
  }
  W = width();
  H = height();
  // Each resize builds a new black surface and a new layout.
  surface_ = QImage(W, H, QImage::Format_RGB32);
  surface_.fill(Qt::black);
  LayoutDirty = true;
  Redraw();
}

void CrystalButton::showEvent(QShowEvent*) {
  // IsHidden starts true, so the first show refreshes, and so does each show after a hide.
  if (!IsHidden) return;
  IsHidden = false;
  Refresh();
}

void CrystalButton::hideEvent(QHideEvent*) { IsHidden = true; }

void CrystalButton::mousePressEvent(QMouseEvent* e) {
  if (m_.Blocked) return;
  const Integer button = button_of(e->button());
  if (!button) return;
  // Qt may report the second press of a double click as a plain press, so the double-click
  // interval and distance are checked here as well.
  bool second = false;
  if (button == 1) {
    const auto* hints = QGuiApplication::styleHints();
    second = last_press_valid_ && !last_press_double_ &&
             e->timestamp() - last_press_time_ < static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
             (e->position() - last_press_pos_).manhattanLength() <= hints->mouseDoubleClickDistance();
  }
  last_press_valid_ = button == 1;
  // A press that completed a double click cannot start another: presses at 1000, 1250 and 1400 ms
  // with a 400 ms interval give one double click and then a plain press.
  last_press_double_ = second;
  last_press_time_ = e->timestamp();
  last_press_pos_ = e->position();
  if (second) {
    Double_Click();
    return;
  }
  const Pointer p = pointer_of(e, e->button());
  Button_Down(p.button, p.shift, p.x, p.y);
}

void CrystalButton::mouseDoubleClickEvent(QMouseEvent* e) {
  if (m_.Blocked) return;
  const Integer button = button_of(e->button());
  if (!button) return;
  // Where the second press came as a press of its own, it was handled there.
  if (e->timestamp() == last_press_time_ && (last_press_valid_ || button != 1)) return;
  // Otherwise the event counts as a press here; a double click of another button goes to
  // Button_Down like a press.
  last_press_valid_ = button == 1;
  last_press_double_ = button == 1;
  last_press_time_ = e->timestamp();
  last_press_pos_ = e->position();
  if (button == 1) {
    Double_Click();
  } else {
    const Pointer p = pointer_of(e, e->button());
    Button_Down(p.button, p.shift, p.x, p.y);
  }
}

void CrystalButton::mouseReleaseEvent(QMouseEvent* e) {
  if (m_.Blocked || e->button() != Qt::LeftButton) return;
  const Pointer p = pointer_of(e, e->button());
  Button_Up(p.button, p.shift, p.x, p.y);
  // Completes the click only when the release lands inside the shape, after Button_Up has reset
  // the press.
  if (pointer_over(e->position())) Click_Completion();
}

void CrystalButton::mouseMoveEvent(QMouseEvent* e) {
  if (m_.Blocked) return;
  const Pointer p = pointer_of(e, e->buttons());
  Pointer_Moved(p.button, p.shift, p.x, p.y, pointer_over(e->position()));
}

void CrystalButton::keyPressEvent(QKeyEvent* e) {
  if (m_.Blocked) return;
  Key_Down(key_code_of(e), shift_of(e->modifiers()));
  // Alt combinations are access keys, so they raise no KeyPress; only keys that yield a character
  // do.
  if (!(e->modifiers() & Qt::AltModifier)) {
    if (const std::optional<winmsg::Message> m = winmsg::From_Event(e); m && m->uMsg == winmsg::WM_CHAR) {
      Integer KeyAscii = static_cast<Integer>(m->wParam);
      emit KeyPress(KeyAscii);
    }
  }
  // Enter and Escape still reach the window's default and cancel buttons.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) e->ignore();
}

void CrystalButton::keyReleaseEvent(QKeyEvent* e) {
  // A held key repeats its press only; its release comes once, at the end.
  if (m_.Blocked || e->isAutoRepeat()) return;
  Key_Up(key_code_of(e), shift_of(e->modifiers()));
}

void CrystalButton::changeEvent(QEvent* e) {
  // A capture ends when another window becomes active: here it is a grab of the desktop's pointer,
  // which would otherwise keep every other program from the mouse until the next click.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) Release_Capture();
  QWidget::changeEvent(e);
}

void CrystalButton::focusInEvent(QFocusEvent*) {
  // While a press is held the pressed look is kept.
  HasFocus = true;
  if (!PressHeld) DrawButton(Normal, false);
}

// A press does not survive losing the focus; Key_Down relies on this clearing SpaceIsDown.
void CrystalButton::focusOutEvent(QFocusEvent*) { HasFocus = PressHeld = ButtonIsDown = SpaceIsDown = false; }

void CrystalButton::drag_event(QDropEvent* e, bool drop, Integer state) {
  // Effect is passed to the signals by reference; whatever the receivers leave in it picks the
  // drop action, and 0 ignores the drag.
  Long effect = effect_of(e->possibleActions());
  Pointer p = pointer_of(e, e->buttons());
  if (drop) {
    emit OLEDragDrop(e->mimeData(), effect, p.button, p.shift, p.x, p.y);
  } else {
    emit OLEDragOver(e->mimeData(), effect, p.button, p.shift, p.x, p.y, state);
  }
  const Qt::DropAction action = action_of(effect);
  if (action == Qt::IgnoreAction) {
    e->ignore();
  } else {
    e->setDropAction(action);
    e->accept();
  }
}

// State 0 is enter, 2 is over, and dragLeaveEvent sends 1.
void CrystalButton::dragEnterEvent(QDragEnterEvent* e) { drag_event(e, false, 0); }

void CrystalButton::dragMoveEvent(QDragMoveEvent* e) { drag_event(e, false, 2); }

void CrystalButton::dragLeaveEvent(QDragLeaveEvent*) {
  // The signal takes references, so the values are local variables; a leave carries no data and
  // zero position.
  Long effect = 0;
  Integer button = 0;
  Integer shift = 0;
  Single X = 0;
  Single Y = 0;
  Integer state = 1;
  emit OLEDragOver(nullptr, effect, button, shift, X, Y, state);
}

void CrystalButton::dropEvent(QDropEvent* e) { drag_event(e, true, 0); }
