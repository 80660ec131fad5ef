// The programs' font and Qt's own texts in the program's language.
#include "common/ui/windows/app_look.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <set>

#include "common/ui/windows/qt_dialogs.h"
#include "tests/support/modal_driver.h"
#include "tests/support/test_env.h"

namespace {

// 52 letters, so the average-width limit is a total advance of at most 6 × 52 = 312 pixels.
const QString kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// At most 6 pixels an average letter and 13 pixels a line, and the largest such size.
void expect_design_metrics(const QFont& f) {
  const QFontMetrics m(f);
  EXPECT_LE(m.horizontalAdvance(kLetters), 6 * kLetters.size());
  EXPECT_LE(m.lineSpacing(), 13);
  QFont larger = f;
  larger.setPixelSize(f.pixelSize() + 1);
  const QFontMetrics l(larger);
  // One pixel larger must break a limit, which makes f the largest pixel size that keeps both.
  EXPECT_TRUE(l.horizontalAdvance(kLetters) > 6 * kLetters.size() || l.lineSpacing() > 13);
}

TEST(DesignFont, IsTheInstalledFamilyAtTheDesignMetrics) {
  const QFont f = ui::Design_Font();
  // Expects that family to be installed where the test runs, at 10 pixels.
  EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans");
  EXPECT_EQ(f.pixelSize(), 10);
  expect_design_metrics(f);
}

TEST(DesignFont, AMissingFamilyFallsBackToTheSystemsSansAtTheDesignMetrics) {
  // The given family list holds only an unknown name, so a different family is chosen, yet it must
  // meet the same metrics.
  const QFont f = ui::Design_Font({"No Such Family"});
  EXPECT_NE(QFontInfo(f).family(), "No Such Family");
  expect_design_metrics(f);
}

class QtTexts : public testenv::ContextTest {
 protected:
  void TearDown() override {
    // Language 1 is restored, so later tests see English buttons, as the expected texts below
    // show.
    ui::Use_Qt_Texts(1);
    ContextTest::TearDown();
  }
};

// The buttons of a Yes/No/Cancel box of the program as the user reads them.
std::set<QString> yes_no_cancel_buttons() {
  std::set<QString> texts;
  // The driver runs the callback on the box once it shows: the button texts are collected without
  // their ampersands, and the box is dismissed so message() returns.
  testenv::ModalDriver modal;
  modal.then([&](QWidget* box) {
    for (auto* b : box->findChildren<QAbstractButton*>())
      if (!b->text().isEmpty()) texts.insert(b->text().remove('&'));
    testenv::ModalDriver::dismiss(box);
  });
  ui::QtDialogs().message("Änderungen Speichern?", "cvdesk", ui::MsgIcon::Question, ui::MsgButtons::YesNoCancel);
  return texts;
}

TEST_F(QtTexts, MessageBoxButtonsSpeakTheProgramsLanguage) {
  const struct {
    Integer sprache;
    std::set<QString> buttons;
  } cases[] = {{0, {"Ja", "Nein", "Abbrechen"}}, {1, {"Yes", "No", "Cancel"}}, {2, {"Oui", "Non", "Annuler"}},
               {0, {"Ja", "Nein", "Abbrechen"}}};
  for (const auto& k : cases) {
    common_ctx().Sprache = k.sprache;
    EXPECT_EQ(yes_no_cancel_buttons(), k.buttons) << k.sprache;
  }
}

TEST_F(QtTexts, AMissingTranslationLeavesEnglishSilently) {
  // tmp() holds no Qt translations, so the language falls back to 1.
  ui::Use_Qt_Texts(0, QString::fromStdString(tmp()));  // a folder without Qt's translations
  EXPECT_EQ(ui::Qt_Texts_Language(), 1);
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Yes");
  // No dialog is recorded, so the fallback shows the user no message.
  EXPECT_TRUE(dialogs().records().empty());
}

}  // namespace
