#pragma once
// Message boxes, input boxes and file/folder dialogs behind one interface. The programs install
// the Qt implementation (common/ui/windows/qt_dialogs.h); tests install ScriptedDialogs, which
// answers from a queue and records every dialog, so no test ever blocks on a modal dialog.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// The two-text dialog: its caption, the two labels and the start texts of the two boxes.
struct TwoStringRequest {
  std::string caption;
  std::string label1;
  std::string text1;
  std::string label2;
  std::string text2;
};
// What the two-text dialog hands back: the two texts after OK, two empty texts after Cancel.
struct TwoStrings {
  std::string first;
  std::string second;
};

struct FileRequest {
  std::string title;
  std::string initial_folder;
  std::string file_name;
  std::string default_ext;  // without the point, e.g. "ksq"
  std::string filter;       // "Name|*.a;*.b|Other|*.c"
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MsgResult message(const std::string& text, const std::string& title,
                            MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::OK) = 0;
  // Input box: the text typed, or nullopt for Cancel.
  virtual std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                           const std::string& default_text = {}) = 0;
  // File dialogs: the chosen path, or nullopt for Cancel.
  virtual std::optional<std::string> open_file(const FileRequest& req) = 0;
  virtual std::optional<std::string> save_file(const FileRequest& req) = 0;
  virtual std::optional<std::string> pick_folder(const std::string& title,
                                                 const std::string& initial_folder) = 0;
  // Asks for two texts at once (Get_2_Strings). Cancel gives two empty texts.
  virtual TwoStrings two_strings(const TwoStringRequest& req) = 0;
};

// Splits a "Name|*.a;*.b|Other|*.c" filter into (name, patterns) pairs.
std::vector<std::pair<std::string, std::vector<std::string>>> parse_filter(const std::string& filter);

// Answers dialogs from a queue. A dialog with no queued answer calls on_unexpected (tests make it
// fail the test) and then answers Cancel.
class ScriptedDialogs : public Dialogs {
 public:
  enum class Kind { Message, Input, OpenFile, SaveFile, Folder, TwoStrings };
  struct Record {
    Kind kind;
    std::string text;   // message text, input prompt or file-dialog title
    std::string title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    FileRequest file;
    TwoStringRequest two;  // the two-text dialog's request
  };
  struct Answer {
    Kind kind;
    MsgResult result = MsgResult::OK;
    std::optional<std::string> text;  // input text / path; nullopt = Cancel
    std::optional<std::string> second;  // second text of the two-text dialog
  };
  static Answer make(Kind k, MsgResult r, std::optional<std::string> text = std::nullopt,
                     std::optional<std::string> second = std::nullopt) {
    Answer a{k, r, std::move(text), std::move(second)};
    return a;
  }

  void answer_message(MsgResult r) { answers_.push_back(make(Kind::Message, r, std::nullopt)); }
  void answer_input(std::optional<std::string> t) { answers_.push_back(make(Kind::Input, MsgResult::OK, std::move(t))); }
  void answer_open(std::optional<std::string> p) { answers_.push_back(make(Kind::OpenFile, MsgResult::OK, std::move(p))); }
  void answer_save(std::optional<std::string> p) { answers_.push_back(make(Kind::SaveFile, MsgResult::OK, std::move(p))); }
  void answer_folder(std::optional<std::string> p) { answers_.push_back(make(Kind::Folder, MsgResult::OK, std::move(p))); }
  // OK with the two texts.
  void answer_two_strings(std::string first, std::string second) {
    answers_.push_back(make(Kind::TwoStrings, MsgResult::OK, std::move(first), std::move(second)));
  }
  // Cancel.
  void answer_two_strings_cancel() { answers_.push_back(make(Kind::TwoStrings, MsgResult::Cancel)); }

  const std::vector<Record>& records() const { return records_; }
  std::size_t pending() const { return answers_.size(); }
  void clear() { records_.clear(); answers_.clear(); }
  // Called with a description when a dialog comes with no queued answer of its kind.
  std::function<void(const std::string&)> on_unexpected;

  MsgResult message(const std::string& text, const std::string& title, MsgIcon icon,
                    MsgButtons buttons) override;
  std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                   const std::string& default_text) override;
  std::optional<std::string> open_file(const FileRequest& req) override;
  std::optional<std::string> save_file(const FileRequest& req) override;
  std::optional<std::string> pick_folder(const std::string& title,
                                         const std::string& initial_folder) override;
  TwoStrings two_strings(const TwoStringRequest& req) override;

 private:
  std::optional<Answer> take(Kind k, const std::string& what);
  std::deque<Answer> answers_;
  std::vector<Record> records_;
};

}  // namespace ui
