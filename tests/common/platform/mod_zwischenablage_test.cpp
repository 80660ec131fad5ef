/*
 * Checks Set_Clipboard_Text and Get_Clipboard_Text against the application clipboard. Text with
 * CRLF, non-ASCII characters, or nothing at all survives a round trip as UTF-8. A clipboard
 * holding no text reads as empty, and text is cut at its first null.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "common/platform/mod_zwischenablage.h"

namespace {

TEST(Clipboard, TextRoundTrips) {
  for (const std::string text : {"CV 1 = 3\r\nCV 29 = 6", "Größe € ½", ""}) {
    EXPECT_TRUE(Set_Clipboard_Text(0, text, true));
    EXPECT_EQ(Get_Clipboard_Text(0), text);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
  }
}

TEST(Clipboard, ClipboardWithoutTextReadsEmpty) {
  auto* data = new QMimeData;
  data->setData("application/octet-stream", QByteArray("\x01\x02", 2));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_EQ(Get_Clipboard_Text(0), "");
}

TEST(Clipboard, TextEndsAtANullCharacter) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8("ab\0cd", 5));
  EXPECT_EQ(Get_Clipboard_Text(0), "ab");
}

}  // namespace
