/*
 * Drives CrystalButton inside a host widget through its drawing, its stored properties and its
 * input. Drawing tests read the button's Surface image pixel by pixel and compare it with
 * Gradient_Rows and BlendColors worked out from the same colours. Input tests send Qt mouse, key,
 * drag and shortcut events straight to the button with QApplication::sendEvent, and compare the
 * names its signals produced, in order, with an expected list. The fixture owns the host, so every
 * button made by make goes away with it in TearDown. Mouse timestamps only rise from time_, and
 * the gaps between them decide whether two presses make a double click.
 */
#include "common/ui/windows/CrystalButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/crystal_props.h"
#include "tests/common/ui/windows/leave_on_hide.h"
#include "tests/support/test_env.h"

// Qt's own way of offering a key press to the shortcuts of the active window.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

using namespace crystal;

namespace {

using Pixel = std::tuple<int, int, int>;

// Only red, green and blue are compared, so alpha never takes part in a pixel check.
Pixel px(const QImage& img, int x, int y) {
  const QRgb c = img.pixel(x, y);
  return {qRed(c), qGreen(c), qBlue(c)};
}
// The same triple taken from a Long colour, so image pixels and computed colours compare directly.
Pixel px(Long c) { return {Red(c), Green(c), Blue(c)}; }

class ButtonTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // Every button made by make is a child of host, so resetting host in TearDown deletes them
    // before the base TearDown runs.
    host = std::make_unique<QWidget>();
    host->resize(400, 200);
  }
  void TearDown() override {
    host.reset();
    ContextTest::TearDown();
  }

  // The caption starts as the name "cmd_test"; host and button are both shown so that events and
  // Surface act on a visible widget.
  CrystalButton* make(int w = 100, int h = 30) {
    auto* b = new CrystalButton(host.get(), "cmd_test");
    b->setGeometry(10, 10, w, h);
    host->show();
    b->show();
    return b;
  }

  // Records the button's events by name; mouse events with their button.
  void record(CrystalButton* b) {
    // Every handler appends to events, so a test sees the order in which the signals fired.
    auto add = [this](std::string s) { events.push_back(std::move(s)); };
    QObject::connect(b, &CrystalButton::Change, [add] { add("Change"); });
    QObject::connect(b, &CrystalButton::Click, [add] { add("Click"); });
    QObject::connect(b, &CrystalButton::DblClick, [add] { add("DblClick"); });
    // Key signals record the key code: the space bar shows as 32.
    QObject::connect(b, &CrystalButton::KeyDown, [add](Integer& k, Integer&) { add("KeyDown " + std::to_string(k)); });
    QObject::connect(b, &CrystalButton::KeyPress, [add](Integer& k) { add("KeyPress " + std::to_string(k)); });
    QObject::connect(b, &CrystalButton::KeyUp, [add](Integer& k, Integer&) { add("KeyUp " + std::to_string(k)); });
    auto mouse = [add](const char* name) {
      // Mouse signals record the button number, as the tests use them: 1 for left, 2 for right, 0
      // for a move with none held.
      return [add, name](Integer& button, Integer&, Single&, Single&) { add(name + std::to_string(button)); };
    };
    QObject::connect(b, &CrystalButton::MouseDown, mouse("MouseDown "));
    QObject::connect(b, &CrystalButton::MouseUp, mouse("MouseUp "));
    QObject::connect(b, &CrystalButton::MouseMove, mouse("MouseMove "));
    QObject::connect(b, &CrystalButton::MouseEnter, [add] { add("MouseEnter"); });
    QObject::connect(b, &CrystalButton::MouseLeave, [add] { add("MouseLeave"); });
    QObject::connect(b, &CrystalButton::OLEDragOver,
            [add](const QMimeData*, Long&, Integer&, Integer&, Single&, Single&, Integer& state) {
              // The drag state is recorded; a drag entering the button gives 0.
              add("OLEDragOver " + std::to_string(state));
            });
    QObject::connect(b, &CrystalButton::OLEDragDrop,
            [add](const QMimeData*, Long&, Integer&, Integer&, Single&, Single&) { add("OLEDragDrop"); });
  }
  using Names = std::vector<std::string>;

  // Mouse events at a point of the button; presses more than a double-click time apart unless
  // `after` says otherwise.
  void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, quint64 after = 1000,
             QPoint at = {50, 15}) {
    // Each event's timestamp is time_ after adding `after`, so the default of 1000 separates
    // presses while a release 10 later stays in the same click.
    time_ += after;
    // The global position is mapped from the button, so the event's local and global points agree.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    e.setTimestamp(time_);
    QApplication::sendEvent(w, &e);
  }
  void click(QWidget* w, quint64 after = 1000) {
    mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, after);
    // The release comes 10 later with no button held, which completes the click.
    mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 10);
  }
  void move(QWidget* w, QPoint at = {50, 15}) { mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 10, at); }
  static void key(QWidget* w, QEvent::Type type, int k, const QString& text = {}) {
    // The text matters: a space sent with " " also raises KeyPress 32.
    QKeyEvent e(type, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
  }

  std::unique_ptr<QWidget> host;
  Names events;
  // Timestamps start at 100000 and only rise during a test.
  quint64 time_ = 100000;
};

// ---- drawing ----

TEST_F(ButtonTest, DefaultColoursShadeTheFaceAndOutlineIt) {
  CrystalButton* b = make();
  // An empty caption leaves column 50 free of text, so it shows only the face.
  b->set_Caption("");
  const QImage& img = b->Surface();
  ASSERT_EQ(img.size(), QSize(100, 30));
  const std::vector<Long> rows = Gradient_Rows(30, RGB(236, 236, 241), 12230304);
  // Rows 1 to 28 follow the gradient from RGB(236, 236, 241) to 12230304.
  for (int y = 1; y < 29; ++y) EXPECT_EQ(px(img, 50, y), px(rows[static_cast<std::size_t>(y)])) << "row " << y;
  // Rows 0 and 29 carry the outline, in the face colour while BorderOffset is 0.
  EXPECT_EQ(px(img, 50, 0), Pixel(160, 158, 186));
  EXPECT_EQ(px(img, 50, 29), Pixel(160, 158, 186));
  // The mask leaves out the corner pixel but keeps the left edge at mid-height.
  EXPECT_FALSE(b->mask().contains(QPoint(0, 0))) << "round corners";
  EXPECT_TRUE(b->mask().contains(QPoint(0, 15)));

  // The cases run in order on one button and keep each other's settings: hover turns SubClsActive
  // on, and the check case sets BorderOffset back to 0 after the 0.2 case.
  struct Case {
    const char* what;
    std::function<void()> act;
    Pixel outline;
  } cases[] = {
      {"hover", [b] { b->set_SubClsActive(true); b->DrawButton(CrystalButton::Hover, true); }, {186, 184, 212}},
      {"pressed", [b] { b->DrawButton(CrystalButton::Pressed, true); }, {122, 120, 148}},
      {"outline 0.2", [b] { b->set_BorderOffset(0.2f); b->DrawButton(CrystalButton::Normal, true); }, {211, 209, 237}},
      {"check button on",
       [b] {
         b->set_BorderOffset(0);
         b->set_CheckBoxMode(true);
         b->set_Value(true);
         b->DrawButton(CrystalButton::Normal, true);
       },
       {122, 120, 148}},
  };
  for (const Case& c : cases) {
    c.act();
    // Row 29 is the bottom outline, in the colour each state expects.
    EXPECT_EQ(px(b->Surface(), 50, 29), c.outline) << c.what;
  }
  // The check button that is on shades from the pressed face's own top colour.
  const std::vector<Long> pressed = Gradient_Rows(30, BlendColors(RGB(122, 120, 148), White, 0.8f), RGB(122, 120, 148));
  EXPECT_EQ(px(b->Surface(), 50, 5), px(pressed[5]));
}

TEST_F(ButtonTest, ShapesAndSizes) {
  CrystalButton* b = make();
  // Shape 3 keeps both corners, with no rounding.
  b->set_Shape(3);
  EXPECT_TRUE(b->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(b->mask().contains(QPoint(99, 29)));

  CrystalButton* left = make(75, 30);
  // Shape 1 on a 75-pixel button keeps the top-left corner and the top at x 37, but cuts the
  // top-right corner.
  left->set_Shape(1);
  EXPECT_TRUE(left->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(left->mask().contains(QPoint(37, 0)));
  EXPECT_FALSE(left->mask().contains(QPoint(74, 0)));

  CrystalButton* low = make(40, 10);
  // Each side is held at 15 pixels at least: 40×10 becomes 40×15, 10×40 becomes 15×40, and Surface
  // follows the new size.
  EXPECT_EQ(low->size(), QSize(40, 15));
  CrystalButton* narrow = make(10, 40);
  EXPECT_EQ(narrow->size(), QSize(15, 40));
  EXPECT_EQ(narrow->Surface().size(), QSize(15, 40));
}

TEST_F(ButtonTest, OpacityIsHeldWithinTenToAHundred) {
  CrystalButton* b = make();
  // Values are held to 10..100: 5 becomes 10, 250 becomes 100, and 33 stays.
  b->set_PictureOpacity(5);
  EXPECT_EQ(b->PictureOpacity(), 10);
  b->set_PictureOpacity(250);
  EXPECT_EQ(b->PictureOpacity(), 100);
  b->set_PictureOpacity(33);
  EXPECT_EQ(b->PictureOpacity(), 33);

  b->set_PictureSize(3);
  // Without a picture the size stays 0; a null picture sets the opacity to 0, and a real one sets
  // it to 100.
  EXPECT_EQ(b->PictureSize(), 0) << "no picture, no size";
  QImage pic(8, 8, QImage::Format_RGB32);
  pic.fill(Qt::red);
  b->set_Picture(QImage());
  EXPECT_EQ(b->PictureOpacity(), 0);
  b->set_Picture(pic);
  EXPECT_EQ(b->PictureOpacity(), 100);
}

TEST_F(ButtonTest, OverrideColours) {
  CrystalButton* b = make();
  b->set_Caption("");
  const QImage before = b->Surface();
  const Palette colors = b->Colors();
  try {
    // Slot 7 is rejected with Invalid_Call_Error number 5, and neither the palette bytes nor the
    // surface change.
    b->OverrideColor(7, 0);
    ADD_FAILURE() << "slot 7 accepted";
  } catch (const Invalid_Call_Error&) {
    EXPECT_EQ(Invalid_Call_Error::Number, 5);
  }
  EXPECT_EQ(std::memcmp(&colors, &b->Colors(), sizeof colors), 0);
  EXPECT_EQ(b->Surface(), before);

  // Slot 5 replaces the gradient's top colour, as row 3 shows.
  b->OverrideColor(5, RGB(240, 247, 255));
  const std::vector<Long> custom = Gradient_Rows(30, RGB(240, 247, 255), 12230304);
  EXPECT_EQ(px(b->Surface(), 50, 3), px(custom[3]));
  // Setting BackColor drops the override: top_normal becomes -1 and the face goes back to the
  // default gradient.
  b->set_BackColor(12230304);
  EXPECT_EQ(b->Colors().top_normal, -1) << "the override is lost";
  const std::vector<Long> plain = Gradient_Rows(30, RGB(236, 236, 241), 12230304);
  EXPECT_EQ(px(b->Surface(), 50, 3), px(plain[3]));
}

TEST_F(ButtonTest, PictureWithMaskColourAndDisabledAtTwentyPercent) {
  CrystalButton* b = make();
  b->set_Caption("");
  QImage pic(16, 16, QImage::Format_RGB32);
  pic.fill(qRgb(255, 0, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) pic.setPixel(x, y, qRgb(192, 192, 192));  // the mask colour
  b->set_Picture(pic);
  b->set_PictureOpacity(50);
  // 16 × 16 centred on 100 × 30: (42, 7)-(58, 23).
  const std::vector<Long> rows = Gradient_Rows(30, RGB(236, 236, 241), 12230304);
  // Row 10 of the face gradient lies behind the picture; x 45 is in its red half and x 54 in its
  // grey half.
  const Long bg = rows[10];
  // At opacity 50 the red is blended halfway into the face.
  EXPECT_EQ(px(b->Surface(), 45, 10), px(BlendColors(bg, RGB(255, 0, 0), 0.5f)));
  EXPECT_EQ(px(b->Surface(), 54, 10), px(bg)) << "the mask colour shows the face";

  // Without the mask colour the grey half is drawn as it is, and at full opacity the red shows
  // unblended.
  b->set_UseMaskColor(false);
  b->set_PictureOpacity(100);
  EXPECT_EQ(px(b->Surface(), 54, 10), Pixel(192, 192, 192));
  EXPECT_EQ(px(b->Surface(), 45, 10), Pixel(255, 0, 0));

  b->set_Enabled(false);
  EXPECT_EQ(b->LastState(), CrystalButton::Disabled);
  // A disabled button draws the picture at 0.2, while the stored PictureOpacity stays 100.
  EXPECT_EQ(px(b->Surface(), 45, 10), px(BlendColors(bg, RGB(255, 0, 0), 0.2f)));
  EXPECT_EQ(b->PictureOpacity(), 100);
}

// ---- stored properties ----

TEST_F(ButtonTest, StoredPropertiesApplyAndSave) {
  CrystalButton* fresh = make();
  EXPECT_FALSE(fresh->SubClsActive()) << "a new control";
  EXPECT_EQ(fresh->Caption(), "cmd_test");
  Property_Bag saved;
  fresh->WriteProperties(saved);
  // A new control writes only SubClsActive, whose false differs from the stored default; reading
  // without an entry gives true, as checked below.
  ASSERT_EQ(saved.entries().size(), 1u) << "a new control differs from the stored defaults in one property";
  EXPECT_EQ(saved.entries()[0].first, "SubClsActive");

  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  fresh->set_Picture(pic);
  fresh->set_Caption("&Go");
  fresh->set_CheckBoxMode(true);
  fresh->set_Value(true);
  Property_Bag bag;
  fresh->WriteProperties(bag);

  CrystalButton* read = make();
  // Caption, Value and picture come back from the bag, and SubClsActive is read as false, as it
  // was saved.
  read->ReadProperties(bag);
  EXPECT_FALSE(read->SubClsActive()) << "as the new control saved it";
  EXPECT_EQ(read->Caption(), "&Go");
  EXPECT_TRUE(read->Value());
  ASSERT_FALSE(read->Picture().isNull());
  EXPECT_EQ(read->Picture().pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(read->PictureOpacity(), 100);

  Property_Bag one;
  // An Integer 1 under "Value" reads as true, and the missing SubClsActive entry reads as true.
  one.put("Value", Integer{1});
  one.put("CheckBox", true);
  read->ReadProperties(one);
  EXPECT_TRUE(read->Value()) << "1 is true as well";
  EXPECT_TRUE(read->SubClsActive()) << "read without an entry";
}

// ---- input ----

TEST_F(ButtonTest, PushButtonClick) {
  CrystalButton* b = make();
  record(b);
  mouse(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  // Pressing a push button sets Value and the Pressed state before the release.
  EXPECT_TRUE(b->Value());
  EXPECT_EQ(b->LastState(), CrystalButton::Pressed);
  mouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 10);
  // The press raises MouseDown then Change, and the release raises MouseUp, Change and Click.
  EXPECT_EQ(events, (Names{"MouseDown 1", "Change", "MouseUp 1", "Change", "Click"}));
  EXPECT_FALSE(b->Value());
  EXPECT_EQ(b->LastState(), CrystalButton::Normal);

  events.clear();
  // On an idle push button set_Value raises nothing and Value stays false.
  b->set_Value(true);
  EXPECT_TRUE(events.empty()) << "an idle push button only redraws";
  EXPECT_FALSE(b->Value());

  // Released from code while held: no longer down, Value false without a Change.
  mouse(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  events.clear();
  // The reset returns the button to Normal with Value false and no Change, so the later release
  // adds only MouseUp and Click.
  b->Reset_ButtonIsDown();
  EXPECT_FALSE(b->Value());
  EXPECT_EQ(b->LastState(), CrystalButton::Normal);
  mouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 10);
  EXPECT_EQ(events, (Names{"MouseUp 1", "Click"}));
}

TEST_F(ButtonTest, PointerShapes) {
  CrystalButton* b = make();
  // HandPointer gives the pointing hand, pointer 99 keeps it, pointer 1 clears it to the arrow,
  // and setting an icon makes pointer 99 with a bitmap cursor.
  b->set_HandPointer(true);
  EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
  b->set_MousePointer(99);
  EXPECT_TRUE(b->HandPointer());
  b->set_MousePointer(1);
  EXPECT_FALSE(b->HandPointer());
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::black);
  b->set_MouseIcon(icon);
  EXPECT_EQ(b->MousePointer(), 99);
  EXPECT_EQ(b->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(ButtonTest, CheckButtonDoubleClickFlipsTwiceAndClicksTwice) {
  CrystalButton* b = make();
  b->set_CheckBoxMode(true);
  record(b);
  // The first click turns the check button on.
  click(b);
  EXPECT_TRUE(b->Value());
  // The second press within the double-click time, as Qt delivers it: a press and a double click.
  mouse(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 100);
  mouse(b, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 0);
  mouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 10);
  EXPECT_FALSE(b->Value());
  // The second press gives no MouseDown; its Change and Click come before the release's MouseUp,
  // so Value flips twice in all.
  EXPECT_EQ(events, (Names{"MouseDown 1", "Change", "MouseUp 1", "Click", "Change", "Click", "MouseUp 1"}));

  // A double click that comes without its press counts the same.
  events.clear();
  click(b);
  mouse(b, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 100);
  mouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 10);
  EXPECT_FALSE(b->Value());
  // Each click counts once, and no DblClick is raised, so the value ends where it began.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Click"), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "DblClick"), 0);
}

TEST_F(ButtonTest, RightButtonOnlyPresses) {
  CrystalButton* b = make();
  record(b);
  mouse(b, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
  mouse(b, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 10);
  // The right button raises only MouseDown 2: no MouseUp, Change or Click, and the state stays
  // Normal.
  EXPECT_EQ(events, (Names{"MouseDown 2"}));
  EXPECT_EQ(b->LastState(), CrystalButton::Normal);
}

TEST_F(ButtonTest, MouseReleasedWhileSpaceIsHeldClicksAtSpaceUp) {
  CrystalButton* b = make();
  record(b);
  key(b, QEvent::KeyPress, Qt::Key_Space, " ");
  // While space is held the mouse click raises no Click and the button stays Pressed; only the
  // space release completes it.
  click(b);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Click"), 0);
  EXPECT_EQ(b->LastState(), CrystalButton::Pressed);
  key(b, QEvent::KeyRelease, Qt::Key_Space, " ");
  EXPECT_EQ(events, (Names{"KeyDown 32", "KeyPress 32", "MouseDown 1", "Change", "MouseUp 1", "Change", "Click",
                           "KeyUp 32"}));
}

TEST_F(ButtonTest, BlockedRaisesOnlyDragEvents) {
  CrystalButton* b = make();
  // Blocked with drop mode 1: mouse, move and key input raise nothing, while dragging still raises
  // its events.
  b->set_Blocked(true);
  b->set_OLEDropMode(1);
  record(b);
  click(b);
  move(b);
  key(b, QEvent::KeyPress, Qt::Key_Space, " ");
  key(b, QEvent::KeyRelease, Qt::Key_Space, " ");
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(b->Value());

  QMimeData data;
  data.setText("feature");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b, &drop);
  // Entering raises OLEDragOver with state 0, and the drop raises OLEDragDrop and is accepted.
  EXPECT_EQ(events, (Names{"OLEDragOver 0", "OLEDragDrop"}));
  EXPECT_TRUE(drop.isAccepted());
}

TEST_F(ButtonTest, CheckButtonIgnoresEnterAndEscapeButNotItsAccessKey) {
  CrystalButton* b = make();
  b->set_CheckBoxMode(true);
  // "&&" is a literal ampersand, so "&b" makes b the access key and a is none.
  b->set_Caption("&&a&b");
  record(b);
  // A check button ignores 13 and 27 given as access keys.
  b->AccessKeyPress(13);
  b->AccessKeyPress(27);
  EXPECT_TRUE(events.empty());

  // The host must be the active window for the shortcut override to reach the button's access key.
  QApplication::setActiveWindow(host.get());
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(host.get(), 0, Qt::Key_B, Qt::AltModifier, "b", false, 1));
  EXPECT_EQ(events, (Names{"Click"}));
  EXPECT_FALSE(qt_sendShortcutOverrideEvent(host.get(), 0, Qt::Key_A, Qt::AltModifier, "a", false, 1))
      << "the doubled ampersand is no access key";

  b->set_CheckBoxMode(false);
  events.clear();
  b->AccessKeyPress(13);
  // A push button does click when 13 is given.
  EXPECT_EQ(events, (Names{"Click"})) << "a push button clicks on Enter";
}

TEST_F(ButtonTest, ArrowKeysMoveTheFocusWithoutKeyDown) {
  CrystalButton* first = make();
  CrystalButton* second = make();
  // The second button sits below the first, so Right moves the focus there without raising
  // KeyDown.
  second->move(10, 50);
  QApplication::setActiveWindow(host.get());
  first->setFocus();
  ASSERT_TRUE(first->hasFocus());
  record(first);
  key(first, QEvent::KeyPress, Qt::Key_Right);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_TRUE(events.empty());

  second->setFocus();
  // With Shift held, the Left arrow leaves the focus where it is.
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
  QApplication::sendEvent(second, &shifted);
  EXPECT_TRUE(second->hasFocus()) << "with Shift the arrow does nothing";
}

TEST_F(ButtonTest, HoverEndsWithTheLeaveNotice) {
  CrystalButton* fresh = make();
  record(fresh);
  move(fresh);
  move(fresh);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(fresh, &leave);
  // A new control has SubClsActive off: two moves give MouseEnter then MouseMove 0, the leave
  // raises no MouseLeave, and the state stays Normal.
  EXPECT_EQ(events, (Names{"MouseEnter", "MouseMove 0"})) << "a new control has no hover tracking";
  EXPECT_EQ(fresh->LastState(), CrystalButton::Normal);

  CrystalButton* b = make();
  // Reading an empty bag turns SubClsActive on, so a move draws the hover outline and the leave
  // raises MouseLeave.
  b->ReadProperties(Property_Bag{});
  events.clear();
  record(b);
  move(b);
  EXPECT_EQ(b->LastState(), CrystalButton::Hover);
  EXPECT_EQ(px(b->Surface(), 50, 29), Pixel(186, 184, 212));
  QApplication::sendEvent(b, &leave);
  EXPECT_EQ(events, (Names{"MouseEnter", "MouseLeave"}));
  EXPECT_EQ(b->LastState(), CrystalButton::Normal);
  // A second leave without a new move raises nothing more.
  QApplication::sendEvent(b, &leave);
  EXPECT_EQ(events.size(), 2u) << "one tracking request covers one leave";
}

TEST_F(ButtonTest, ADestroyedButtonIsCalledNoMore) {
  LeaveOnHide leave_on_hide;
  int leaves = 0;
  // The button has no parent here, so it is deleted by hand.
  auto* b = new CrystalButton(nullptr, "cmd_gone");
  b->resize(100, 30);
  b->ReadProperties(Property_Bag{});
  b->show();
  move(b);
  b->installEventFilter(&leave_on_hide);
  QObject::connect(b, &CrystalButton::MouseLeave, [&leaves] { ++leaves; });
  // Deleting the hovered button with the filter installed must raise no MouseLeave to the
  // connected handler.
  delete b;
  EXPECT_EQ(leaves, 0);
}

}  // namespace
