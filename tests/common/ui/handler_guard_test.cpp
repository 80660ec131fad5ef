/*
 * Checks run_guarded and guarded, which run an event handler, catch whatever it throws and show
 * one critical message in the language set by common_ctx().Sprache. Known errors map to fixed
 * texts and the program's own texts pass through. Texts that only the program's inner code
 * produces are replaced by a general internal-error text, while internal_text still gives them
 * back for the log. After a failure the event lock returns to its value before the handler.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/platform/record_fields.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "tests/support/test_env.h"

namespace {

class HandlerGuard : public testenv::ContextTest {
 protected:
  // Runs a failing handler and returns the one message it produced.
  ui::ScriptedDialogs::Record shown_for(const std::function<void()>& handler) {
    // One OK answer is scripted so the message box can close; exactly one record is expected, and
    // an empty record is returned rather than reading past an empty list.
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::OK);
    EXPECT_FALSE(ui::run_guarded(handler));
    EXPECT_EQ(dialogs().records().size(), 1u);
    return dialogs().records().empty() ? ui::ScriptedDialogs::Record{} : dialogs().records().back();
  }
};

TEST_F(HandlerGuard, ShowsTheErrorInTheUsersLanguage) {
  struct { Integer lang; const char* title; const char* overflow; const char* unknown; } langs[] = {
      {0, "Fehler", "Überlauf", "Unbekannter Fehler"},
      {1, "Error", "Overflow", "Unknown error"},
      {2, "Erreur", "Dépassement de capacité", "Erreur inconnue"}};
  for (auto l : langs) {
    common_ctx().Sprache = l.lang;
    // CInt rounds 32767.5 half to even to 32768, one past the 16-bit maximum, so it throws
    // overflow.
    auto r = shown_for([] { vb::CInt(32767.5); });
    EXPECT_EQ(r.kind, ui::ScriptedDialogs::Kind::Message);
    EXPECT_EQ(r.title, l.title);
    EXPECT_EQ(r.text, l.overflow);
    EXPECT_EQ(r.icon, ui::MsgIcon::Critical);
    // A thrown value of no exception type gets the unknown-error text.
    EXPECT_EQ(shown_for([] { throw 42; }).text, l.unknown);
  }
}

TEST_F(HandlerGuard, KindsOfErrors) {
  common_ctx().Sprache = 1;
  // Our messages, also with details after them, are shown as they are.
  const std::string ours = OwnText("error_file_access");
  EXPECT_EQ(shown_for([&] { throw std::runtime_error(ours); }).text, ours);
  // Details after an own text, such as a path on the next line, keep the text recognised and are
  // shown with it.
  EXPECT_EQ(shown_for([&] { throw std::runtime_error(ours + "\n/x/y"); }).text, ours + "\n/x/y");
  EXPECT_EQ(shown_for([] {
              // A file system error is shown as the access error text, then CR LF, then the path
              // it names.
              throw std::filesystem::filesystem_error(
                  "mkdir", "/x/y", std::make_error_code(std::errc::permission_denied));
            }).text,
            "Path/File access error\r\n/x/y");
  EXPECT_EQ(shown_for([] { throw records::TypeMismatch("x"); }).text, "Type mismatch");
  EXPECT_EQ(shown_for([] { throw records::PastEnd(); }).text, "Input past end of file");
  EXPECT_EQ(shown_for([] { throw std::bad_alloc(); }).text, "Out of memory");
}

TEST_F(HandlerGuard, TheProgramsInsideReachesTheLogNotTheUser) {
  for (Integer lang : {0, 1, 2}) {
    common_ctx().Sprache = lang;
    for (const char* inside : {"no current loco set", "vector::_M_range_check: __n (which is 3) >= this->size()"}) {
      // Both texts come from inside the program, one from the standard library's range check, and
      // the user sees only the internal-error text of the current language.
      EXPECT_EQ(shown_for([&] { throw std::runtime_error(inside); }).text, OwnText("error_internal", lang));
      EXPECT_EQ(shown_for([&] { throw std::out_of_range(inside); }).text, OwnText("error_internal", lang));
      // internal_text returns the original message for the log.
      EXPECT_EQ(ui::internal_text(std::make_exception_ptr(std::runtime_error(inside))), inside);
    }
  }
}

TEST_F(HandlerGuard, NormalHandlerShowsNothingAndKeepsItsState) {
  int runs = 0;
  EXPECT_TRUE(ui::run_guarded([&] {
    ++runs;
    ++common_ctx().Event_Lock;
  }));
  EXPECT_EQ(runs, 1);
  // After a normal run the guard leaves the lock where the handler put it.
  EXPECT_EQ(common_ctx().Event_Lock, 1);
  EXPECT_TRUE(dialogs().records().empty());
}

TEST_F(HandlerGuard, FailedHandlerReleasesTheEventLock) {
  common_ctx().Event_Lock = 2;
  shown_for([] {
    common_ctx().Event_Lock += 1;
    throw std::runtime_error("x");
  });
  // The handler raised the lock to 3; the guard puts it back to 2, the value on entry, not to 0.
  EXPECT_EQ(common_ctx().Event_Lock, 2);
}

TEST_F(HandlerGuard, GuardedSlotKeepsTheWindowUsable) {
  common_ctx().Sprache = 1;
  QPushButton button;
  int clicks = 0;
  // guarded wraps the lambda into a slot for the clicked signal; the throw on the first click is
  // caught inside it, so the second click still reaches the handler.
  QObject::connect(&button, &QPushButton::clicked, ui::guarded([&](bool) {
                     if (++clicks == 1) throw vb::OverflowError();
                   }));
  // Only one answer is scripted, since only the first click fails.
  dialogs().answer_message(ui::MsgResult::OK);
  button.click();
  button.click();
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Overflow");
}

}  // namespace
