#include "common/platform/context.h"

#include <cstdio>
#include <stdexcept>

#include "common/platform/dialogs.h"

namespace {
// The holder is never destroyed: a process that ends outside main's return (exit called by Qt on
// a lost display) would otherwise release the context and its windows from the exit handlers, after
// Qt's own statics are gone. The normal end releases it inside main (ui::End_Program).
std::unique_ptr<CommonContext>& slot() {
  static auto* ctx = new std::unique_ptr<CommonContext>;
  return *ctx;
}

// Used until a program installs its dialogs: every dialog is answered Cancel/empty and logged on
// stderr, so code that runs without a window never blocks.
class HeadlessDialogs : public ui::Dialogs {
 public:
  ui::MsgResult message(const std::string& text, const std::string& title, ui::MsgIcon,
                        ui::MsgButtons) override {
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    return ui::MsgResult::Cancel;
  }
  std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> open_file(const ui::FileRequest&) override { return std::nullopt; }
  std::optional<std::string> save_file(const ui::FileRequest&) override { return std::nullopt; }
  std::optional<std::string> pick_folder(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  ui::TwoStrings two_strings(const ui::TwoStringRequest&) override { return {}; }
  ui::FontChoice font(const ui::FontChoice& start) override { return start; }
};
}  // namespace

CommonContext::CommonContext() : dialogs_(std::make_shared<HeadlessDialogs>()) {}
CommonContext::~CommonContext() = default;

ui::Dialogs& CommonContext::dialogs() { return *dialogs_; }
void CommonContext::set_dialogs(std::shared_ptr<ui::Dialogs> d) {
  dialogs_ = d ? std::move(d) : std::make_shared<HeadlessDialogs>();
}

CommonContext& common_ctx() {
  auto& s = slot();
  if (!s) s = std::make_unique<CommonContext>();
  return *s;
}

void install_context(std::unique_ptr<CommonContext> ctx) { slot() = std::move(ctx); }
