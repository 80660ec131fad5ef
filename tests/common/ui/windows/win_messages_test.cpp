/*
 * Checks how winmsg translates between Qt events and Windows-style messages. From_Event reads key
 * presses, vertical wheel turns and Leave as WM_CHAR, WM_MOUSEWHEEL and WM_MOUSELEAVE, and gives
 * nothing for other events. To_Event builds events that From_Event reads back unchanged, and
 * Send_Message delivers a built event to a widget.
 */
#include "common/ui/windows/win_messages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include "tests/support/test_env.h"

using namespace winmsg;

namespace {

// Runs one key press with the given text, modifiers and repeat flag through From_Event.
std::optional<Message> key(int qtkey, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier,
                           bool autorep = false) {
  QKeyEvent e(QEvent::KeyPress, qtkey, mods, text, autorep);
  return From_Event(&e);
}

TEST(WinMessages, KeyPressYieldingOneCharacterIsWmCharWithItsCodePageCode) {
  struct Case {
    int qtkey;
    const char* utf8;
    std::optional<Long> code;
  } cases[] = {
      {Qt::Key_A, "a", 97},       {Qt::Key_A, "A", 65},           {Qt::Key_5, "5", 53},
      {Qt::Key_Udiaeresis, "ü", 0xFC}, {Qt::Key_unknown, "€", 0x80}, {Qt::Key_unknown, "Ł", '?'},
      {Qt::Key_Return, "\r", 13}, {Qt::Key_Backspace, "\b", 8},   {Qt::Key_Escape, "\x1b", 27},
      {Qt::Key_Left, "", std::nullopt},         // no character
      {Qt::Key_Delete, "\x7f", std::nullopt},   // the Delete key yields none either
      {Qt::Key_unknown, "ab", std::nullopt},    // two characters
      {Qt::Key_unknown, "😀", '?'},             // one character beyond 16 bits
  };
  // A character outside the code page, or beyond 16 bits, becomes '?'. No text, two characters, or
  // the Delete key give no message.
  for (const Case& c : cases) {
    const auto m = key(c.qtkey, QString::fromUtf8(c.utf8));
    ASSERT_EQ(m.has_value(), c.code.has_value()) << c.utf8;
    if (!m) continue;
    EXPECT_EQ(m->uMsg, WM_CHAR);
    EXPECT_EQ(m->wParam, *c.code) << c.utf8;
    // The low 16 bits of lParam carry the repeat count, which is 1 for a single press.
    EXPECT_EQ(m->lParam & 0xFFFF, 1) << "repeat count";
  }
  // Alt sets bit 29 and auto-repeat sets bit 30, on top of the repeat count of 1.
  EXPECT_EQ(key(Qt::Key_A, "a", Qt::AltModifier, true)->lParam, 1 | (1 << 29) | (1 << 30));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
  // A key release gives no message, even when it carries text.
  EXPECT_FALSE(From_Event(&release));
}

TEST(WinMessages, WheelAndLeave) {
  QWheelEvent down(QPointF(5, 6), QPointF(300, 40), QPoint(), QPoint(0, -240), Qt::LeftButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  const auto m = From_Event(&down);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->uMsg, WM_MOUSEWHEEL);
  // The high word of wParam is the signed delta, -240 for two notches down, and the low word holds
  // the key and button state.
  EXPECT_EQ(static_cast<std::int16_t>(m->wParam >> 16), -240);
  EXPECT_EQ(m->wParam & 0xFFFF, MK_CONTROL | MK_LBUTTON);
  // lParam packs the global position, y in the high word and x in the low word; the local point
  // (5, 6) does not appear.
  EXPECT_EQ(m->lParam, (40 << 16) | 300);

  QWheelEvent sideways(QPointF(), QPointF(), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
  // A horizontal turn has no vertical delta, so it gives no message.
  EXPECT_FALSE(From_Event(&sideways));

  QEvent leave(QEvent::Leave);
  EXPECT_EQ(From_Event(&leave)->uMsg, WM_MOUSELEAVE);
  QEvent enter(QEvent::Enter);
  EXPECT_FALSE(From_Event(&enter));
}

TEST(WinMessages, BuiltEventsReadBackAsTheSameMessage) {
  // The high word 0xFF88 is -120 as a signed 16-bit value, one notch down; the round trip must
  // keep its sign.
  const Message messages[] = {
      {WM_CHAR, 97, 1},
      {WM_CHAR, 0x80, 3 | (1 << 30)},
      {WM_CHAR, 13, 1},
      {WM_MOUSEWHEEL, static_cast<Long>((120u << 16) | MK_SHIFT), (200 << 16) | 100},
      {WM_MOUSEWHEEL, static_cast<Long>((0xFF88u << 16) | MK_RBUTTON), (7 << 16) | 9},
      {WM_MOUSELEAVE, 0, 0},
  };
  for (const Message& in : messages) {
    const auto e = To_Event(nullptr, in);
    ASSERT_TRUE(e);
    const auto out = From_Event(e.get());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->uMsg, in.uMsg);
    EXPECT_EQ(out->wParam, in.wParam) << in.uMsg;
    EXPECT_EQ(out->lParam, in.lParam) << in.uMsg;
  }
  // A message number that To_Event does not handle builds no event.
  EXPECT_FALSE(To_Event(nullptr, {0x0100, 65, 0}));
}

// Send_Message returns 1 here when the line edit received the character. The ü arrives through
// code 0xFC, and code 8 then deletes it as a Backspace.
TEST(WinMessages, SendMessageReachesTheWidget) {
  QLineEdit le;
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'k', 1), 1);
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 0xFC, 1), 1);
  EXPECT_EQ(le.text(), QString::fromUtf8("kü"));
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 8, 1), 1);
  EXPECT_EQ(le.text(), "k");
  EXPECT_EQ(Send_Message(&le, WM_MOUSEWHEEL, 120 << 16, 0), 0);  // a line edit takes no wheel
  EXPECT_EQ(Send_Message(&le, 0x0100, 65, 0), 0);               // not built: nothing sent
  EXPECT_EQ(le.text(), "k");
}

}  // namespace
