#pragma once
// CrystalButton: the owner-drawn button of the windows. It draws itself completely into its own
// image (a vertical gradient inside a round-cornered or square shape, an optional picture, a
// word-wrapped caption and a one-pixel outline), works as a push button or as a two-state check
// button (CheckBoxMode), shows a hover look while the pointer is over it and raises the mouse,
// keyboard and drag-and-drop events to its container as signals.
//
// A container either keeps the new control's values (the constructor sets them) or applies stored
// properties with ReadProperties, which also installs the hover tracking when SubClsActive is on.
// Colours are Longs (red in the low byte) or system-colour references. Mouse positions are pixels
// within the control; Left, Top, Width and Height are twips as the container sees them.

#include <QFont>
#include <QImage>
#include <QWidget>
#include <optional>
#include <string>

#include "common/platform/vb.h"
#include "common/ui/crystal_colors.h"
#include "common/ui/crystal_layout.h"
#include "common/ui/crystal_props.h"
#include "common/ui/crystal_shape.h"
#include "common/ui/property_bag.h"
#include "common/ui/windows/csubclass.h"

class QMimeData;

class CrystalButton : public QWidget, private iSubclass {
  Q_OBJECT

 public:
  // Button states of a drawing; LastDrawn stands for the state of the last drawing.
  static constexpr Long Normal = 0;
  static constexpr Long Hover = 1;
  static constexpr Long Pressed = 2;
  static constexpr Long Disabled = 3;
  static constexpr Long LastDrawn = -1;

  // A new control: the new-control values, its caption the given name (also its objectName).
  explicit CrystalButton(QWidget* parent = nullptr, const QString& name = {});
  ~CrystalButton() override;

  // Stored properties. Read applies them (the container's display name, font and fore colour give
  // the missing ones); Write saves all 25, defaults left out.
  void ReadProperties(const Property_Bag& bag);
  void WriteProperties(Property_Bag& bag) const;

  Long BackColor() const { return m_.BackColor; }
  void set_BackColor(Long c) { store_recolor(m_.BackColor, c); }
  Single BorderOffset() const { return m_.BorderOffset; }
  void set_BorderOffset(Single v) { store_recolor(m_.BorderOffset, v); }
  bool Blocked() const { return m_.Blocked; }
  void set_Blocked(bool v) { m_.Blocked = v; }
  const std::string& Caption() const { return m_.Caption; }
  void set_Caption(const std::string& text);
  bool CheckBoxMode() const { return m_.CheckBox; }
  void set_CheckBoxMode(bool v) { store_redraw(m_.CheckBox, v); }
  Long CornerAngle() const { return m_.CornerAngle; }
  void set_CornerAngle(Long v) { store_refresh(m_.CornerAngle, v); }
  bool Enabled() const { return m_.Enabled; }
  void set_Enabled(bool v);
  QFont Font() const { return font(); }
  void set_Font(const QFont& f);
  Long ForeColor() const { return m_.ForeColor; }
  void set_ForeColor(Long c);
  bool HandPointer() const { return m_.HandPointer; }
  void set_HandPointer(bool v);
  Long MaskColor() const { return m_.MaskColor; }
  void set_MaskColor(Long c);
  const QImage& MouseIcon() const { return mouse_icon_; }
  void set_MouseIcon(const QImage& icon);
  Long MousePointer() const { return mouse_pointer_; }
  void set_MousePointer(Long v);
  Long OLEDropMode() const { return ole_drop_mode_; }
  void set_OLEDropMode(Long v);
  const QImage& Picture() const { return picture_; }
  void set_Picture(const QImage& picture);
  Long PictureAlignment() const { return m_.PicAlign; }
  void set_PictureAlignment(Long v) { store_refresh(m_.PicAlign, v); }
  Long PictureSize() const { return m_.PicSize; }
  void set_PictureSize(Long v);
  Long PictureOpacity() const;
  void set_PictureOpacity(Long percent);
  Long Shape() const { return m_.Shape; }
  void set_Shape(Long v) { store_refresh(m_.Shape, v); }
  bool ShineFullLeft() const { return m_.ShineLeft; }
  void set_ShineFullLeft(bool v) { store_refresh(m_.ShineLeft, v); }
  bool ShineFullRight() const { return m_.ShineRight; }
  void set_ShineFullRight(bool v) { store_refresh(m_.ShineRight, v); }
  bool Sound() const { return m_.Sound; }
  void set_Sound(bool v) { m_.Sound = v; }
  bool SubClsActive() const { return m_.SubClsActive; }
  void set_SubClsActive(bool v) { m_.SubClsActive = v; }
  bool UseMaskColor() const { return m_.UseMask; }
  void set_UseMaskColor(bool v);
  bool Value() const { return m_.Value != 0; }
  void set_Value(bool v);

  QWidget* hwnd() { return this; }
  Long Left() const;
  Long Top() const;
  Long Width() const;
  Long Height() const;

  // Recomputes shape and placement, then redraws.
  void Refresh();
  // Puts a colour into palette slot 0..6 (0 pressed face, 1 unused, 2 disabled face, 3 disabled
  // text, 4 hover face, 5 top colour normal, 6 top colour pressed); another index throws
  // crystal::Invalid_Call_Error. The next change of BackColor, BorderOffset or ForeColor resets
  // the slots.
  void OverrideColor(Long Index, Long Color, bool NoRedraw = false);
  // Releases the button from code: not down, Value false (no Change), drawn Normal.
  void Reset_ButtonIsDown();
  // Draws a state (or LastDrawn); unless forced, only when the state or the focus changed.
  void DrawButton(Long state, bool force);
  // The access-key notice: the caption's access key (Alt + the key), or Enter (13) and Escape
  // (27) from a container that makes this button its default or cancel button.
  void AccessKeyPress(Integer KeyAscii);
  // The messages routed to the button (the mouse-leave notice).
  void Subclass_WndProc(bool bBefore, bool& bHandled, Long& lReturn, QWidget* hWnd, Long uMsg, Long wParam,
                        Long lParam);

  // The drawing as it stands: W × H pixels, meaningful inside the shape (mask()).
  const QImage& Surface() const { return surface_; }
  // The palette the drawing uses.
  const crystal::Palette& Colors() const { return palette_; }
  Long LastState() const { return last_state_; }

 signals:
  void Change();
  void Click();
  void DblClick();
  void KeyDown(Integer& KeyCode, Integer& Shift);
  void KeyPress(Integer& KeyAscii);
  void KeyUp(Integer& KeyCode, Integer& Shift);
  void MouseDown(Integer& Button, Integer& Shift, Single& X, Single& Y);
  void LeftMouseDown();
  void MouseEnter();
  void MouseLeave();
  void MouseMove(Integer& Button, Integer& Shift, Single& X, Single& Y);
  void MouseUp(Integer& Button, Integer& Shift, Single& X, Single& Y);
  void OLECompleteDrag(Long& Effect);
  void OLEDragDrop(const QMimeData* Data, Long& Effect, Integer& Button, Integer& Shift, Single& X, Single& Y);
  void OLEDragOver(const QMimeData* Data, Long& Effect, Integer& Button, Integer& Shift, Single& X, Single& Y,
                   Integer& State);
  void OLEGiveFeedback(Long& Effect, bool& DefaultCursors);
  void OLESetData(QMimeData* Data, Integer& DataFormat);
  void OLEStartDrag(QMimeData* Data, Long& AllowedEffects);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void WndProc(bool bBefore, bool& bHandled, Long& lReturn, QWidget* lng_hWnd, Long uMsg, Long wParam, Long lParam,
               Long& lParamUser) override;

  // Notifications of the control's window.
  void Button_Down(Integer Button, Integer Shift, Single X, Single Y);
  void Button_Up(Integer Button, Integer Shift, Single X, Single Y);
  void Double_Click();
  void Click_Completion();
  void Key_Down(Integer KeyCode, Integer Shift);
  void Key_Up(Integer KeyCode, Integer Shift);
  void Pointer_Moved(Integer Button, Integer Shift, Single X, Single Y, bool over);
  void Mouse_Leave();

  // The container's display name of the control, its font and its fore colour give these.
  crystal::Stored container_defaults() const;
  QFont container_font() const;
  void Redraw() { DrawButton(LastDrawn, true); }
  template <class T>
  void store_redraw(T& field, T v) {
    field = v;
    Redraw();
  }
  template <class T>
  void store_refresh(T& field, T v) {
    field = v;
    Refresh();
  }
  template <class T>
  void store_recolor(T& field, T v) {
    field = v;
    SetColors();
    Redraw();
  }
  void press_value();
  void release_value();
  void SetColors();
  void CalcPictureSize();
  void Apply_Access_Key();
  void Apply_Pointer();
  void Install_Hook();
  void MakeRegion();
  void CalcLayout();
  void DrawCaption(Long color, int dx, int dy);
  void DrawPicture(int dx, int dy);
  void DrawOutline(Long color);
  void Take_Capture();
  void Release_Capture();
  void PlayClickSound();
  void drag_event(QDropEvent* e, bool drop, Integer state);
  bool pointer_over(const QPointF& pos) const;

  // The stored properties; Font, Picture, MouseIcon, MousePointer and OLEDropMode are kept by the
  // widget and the members below, and taken from there when saved.
  crystal::Stored m_;
  QImage picture_;
  QImage mouse_icon_;
  Long mouse_pointer_ = 0;
  Long ole_drop_mode_ = 0;
  crystal::Palette palette_;
  crystal::Size pic_size_;  // drawn picture size

  // Internal state.
  bool HasFocus = false;
  bool PressHeld = false;
  bool ButtonIsDown = false;
  bool SpaceIsDown = false;
  bool IsHover = false;
  bool MouseInside = false;
  Integer LastButton = 0;
  bool LayoutDirty = true;
  bool IsHidden = true;
  bool IsInitialised = false;
  Long last_state_ = Normal;
  bool LastFocus = false;
  bool leave_tracked_ = false;  // a mouse-leave notice was asked for and has not come yet
  int shortcut_id_ = 0;

  // Double clicks: the last left press and whether it already was the second of a double click.
  quint64 last_press_time_ = 0;
  QPointF last_press_pos_;
  bool last_press_valid_ = false;
  bool last_press_double_ = false;

  // Geometry.
  int W = 0;
  int H = 0;
  crystal::Region region_;
  std::vector<crystal::Point> outline_;
  crystal::Layout layout_;
  QImage surface_;
  // The picture prepared for one placement (mask colour under icons, scaled to the target).
  QImage prepared_;
  crystal::Picture_Blit prepared_for_;
  bool prepared_dirty_ = true;
  std::optional<crystal::Channel_Blender> blender_;  // for the last picture opacity drawn

  cSubclass subclass_;
  bool hooked_ = false;
};
