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

// The font dialog's values: face name, size in points and bold flag.
struct FontChoice {
  std::string name;
  double size = 8.25;
  bool bold = false;
  bool operator==(const FontChoice&) const = default;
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
  // The font dialog (screen fonts) started with a font: the values it holds when it closes, which
  // after Cancel are the start values.
  virtual FontChoice font(const FontChoice& start) = 0;
};

// Splits a "Name|*.a;*.b|Other|*.c" filter into (name, patterns) pairs.
std::vector<std::pair<std::string, std::vector<std::string>>> parse_filter(const std::string& filter);

// Answers dialogs from a queue. A dialog with no queued answer calls on_unexpected (tests make it
// fail the test) and then answers Cancel.
class ScriptedDialogs : public Dialogs {
 public:
  enum class Kind { Message, Input, OpenFile, SaveFile, Folder, TwoStrings, Font };
  struct Record {
    Kind kind;
    std::string text;   // message text, input prompt or file-dialog title
    std::string title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    FileRequest file;
    TwoStringRequest two;  // the two-text dialog's request
    FontChoice font;       // the font dialog's start values
  };
  struct Answer {
    Kind kind;
    MsgResult result = MsgResult::OK;
    std::optional<std::string> text;  // input text / path; nullopt = Cancel
    std::optional<std::string> second;  // second text of the two-text dialog
    std::optional<FontChoice> font;     // the font chosen; nullopt = Cancel
  };
  static Answer make(Kind k, MsgResult r, std::optional<std::string> text = std::nullopt,
                     std::optional<std::string> second = std::nullopt) {
    Answer a{k, r, std::move(text), std::move(second), std::nullopt};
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

  void answer_font(std::optional<FontChoice> f) {
    Answer a = make(Kind::Font, f ? MsgResult::OK : MsgResult::Cancel);
    a.font = std::move(f);
    answers_.push_back(std::move(a));
  }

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
  FontChoice font(const FontChoice& start) override;

 private:
  std::optional<Answer> take(Kind k, const std::string& what);
  std::deque<Answer> answers_;
  std::vector<Record> records_;
};

}  // namespace ui
