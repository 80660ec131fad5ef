/*
 * error_message sorts a rethrown error into the user's text, and internal_text gives the log's
 * text, falling back to error_message. run_guarded calls the handler. If the handler fails,
 * run_guarded restores Event_Lock, logs, and shows a message.
 */
#include "common/ui/handler_guard.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/record_fields.h"
#include "common/platform/vb.h"
#include "common/ui/text_table.h"

namespace ui {

std::string error_message(std::exception_ptr error) {
  try {
    // Rethrowing lets the catch clauses sort by type. The specific types come before
    // std::exception, because filesystem_error and bad_alloc are std::exceptions too and would
    // otherwise read as an internal error.
    std::rethrow_exception(error);
  } catch (const vb::OverflowError&) {
    return OwnText("error_overflow");
  } catch (const std::bad_alloc&) {
    return OwnText("error_out_of_memory");
  } catch (const std::filesystem::filesystem_error& e) {
    std::string text = OwnText("error_file_access");
    // The file's path goes on a line of its own below the text.
    if (!e.path1().empty()) text += "\r\n" + e.path1().string();
    return text;
  } catch (const records::TypeMismatch&) {
    return OwnText("error_type_mismatch");
  } catch (const records::PastEnd&) {
    return OwnText("error_past_end");
  } catch (const std::exception& e) {
    // Our errors carry a message of the text tables; any other text is the program's inside and
    // goes to the log only.
    if (*e.what() && Begins_With_Table_Text(e.what())) return e.what();
    // An empty what() falls through to "unknown error".
    if (*e.what()) return OwnText("error_internal");
  } catch (...) {
  }
  return OwnText("error_unknown");
}

std::string internal_text(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // Non-standard errors, and those with an empty text, log the shown text instead.
    if (*e.what()) return e.what();
  } catch (...) {
  }
  return error_message(error);
}

bool run_guarded(const std::function<void()>& handler) {
  CommonContext& ctx = common_ctx();
  // This is read before the handler runs, because the handler may change or leave the lock held.
  const Long lock_on_entry = ctx.Event_Lock;
  std::exception_ptr error;
  try {
    handler();
    return true;
  } catch (...) {
    error = std::current_exception();
  }
  // The context may have been replaced by the handler; reach the current one.
  common_ctx().Event_Lock = lock_on_entry;
  const std::string text = error_message(error);
  // The log gets the untranslated text, and the message box gets the translated one.
  std::fprintf(stderr, "error in an event handler: %s\n", internal_text(error).c_str());
  common_ctx().dialogs().message(text, OwnText("title_error"), MsgIcon::Critical, MsgButtons::OK);
  return false;
}

}  // namespace ui
