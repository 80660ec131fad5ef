#include "common/ui/windows/app_look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "common/platform/context.h"

namespace ui {

namespace {

// The design font's dialog unit: 6 pixels an average letter of a..z and A..Z, 13 pixels a line.
constexpr double kLetterWidth = 6.0;
constexpr int kLineSpacing = 13;
constexpr int kLargestPixelSize = 12;
constexpr int kSmallestPixelSize = 8;

struct QtTexts {
  QPointer<QTranslator> translator;
  int requested = -1;
  QString folder;
  int loaded = 1;
};

QtTexts& qt_texts() {
  static QtTexts t;
  return t;
}

const char* language_code(int sprache) {
  switch (sprache) {
    case 0: return "de";
    case 2: return "fr";
    default: return nullptr;  // English: Qt's own texts are English
  }
}

}  // namespace

QStringList Design_Families() {
  // Liberation Sans and Arimo share Arial's letter widths, which come close to the design font's.
  return {"Liberation Sans", "Arimo", "Arial"};
}

QFont Design_Font(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  for (const QString& family : families) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      font.setFamilies({family});
      break;
    }
  }
  static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (int px = kLargestPixelSize; px > kSmallestPixelSize; --px) {
    font.setPixelSize(px);
    const QFontMetrics m(font);
    if (m.horizontalAdvance(letters) <= kLetterWidth * letters.size() && m.lineSpacing() <= kLineSpacing) return font;
  }
  font.setPixelSize(kSmallestPixelSize);
  return font;
}

void Use_Design_Font() { QApplication::setFont(Design_Font()); }

void Use_Qt_Texts(int sprache, const QString& folder) {
  QtTexts& t = qt_texts();
  const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  if (!QCoreApplication::instance() || (t.requested == sprache && t.folder == dir)) return;
  t.requested = sprache;
  t.folder = dir;
  if (t.translator) {
    QCoreApplication::removeTranslator(t.translator);
    delete t.translator;
  }
  t.loaded = 1;
  const char* code = language_code(sprache);
  if (!code) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // Without the file Qt's English texts stay; that is no error worth a message.
  if (!translator->load(QStringLiteral("qt_") + code, dir)) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  t.translator = translator;
  t.loaded = sprache;
}

void Follow_Language() { Use_Qt_Texts(common_ctx().Sprache); }

int Qt_Texts_Language() { return qt_texts().loaded; }

void Set_Up_Program_Look() {
  Use_Design_Font();
  Follow_Language();
}

}  // namespace ui
