/*
 * Turns a file-dialog filter string into name/pattern pairs, and implements the scripted dialogs
 * that tests install. Each ScriptedDialogs call first appends a Record of what was asked and then
 * takes the next queued Answer through take. This way records lists every dialog even when no
 * answer was queued. Without a matching answer, each call returns its Cancel value.
 */
#include "common/platform/dialogs.h"

namespace ui {

std::vector<std::pair<std::string, std::vector<std::string>>> parse_filter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : filter) {
    if (c == '|') { parts.push_back(cur); cur.clear(); }
    else cur.push_back(c);
  }
  parts.push_back(cur);
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  // Parts alternate between a name and its pattern list: "Text|*.txt; *.log|All|*.*" gives (Text,
  // {*.txt, *.log}) and (All, {*.*}). A trailing name without patterns is dropped, and an empty
  // filter gives no pairs.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::vector<std::string> pats;
    std::string p;
    for (char c : parts[i + 1]) {
      // Spaces are removed from patterns, and empty entries between semicolons are skipped.
      if (c == ';') { if (!p.empty()) pats.push_back(p); p.clear(); }
      else if (c != ' ') p.push_back(c);
    }
    if (!p.empty()) pats.push_back(p);
    out.emplace_back(parts[i], pats);
  }
  return out;
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(Kind k, const std::string& what) {
  // Only the front answer is looked at. If its kind differs, it stays queued and no answer is
  // consumed, so every later call meets the same front answer.
  if (!answers_.empty() && answers_.front().kind == k) {
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  if (on_unexpected) on_unexpected("unexpected dialog: " + what);
  return std::nullopt;
}

MsgResult ScriptedDialogs::message(const std::string& text, const std::string& title, MsgIcon icon,
                                   MsgButtons buttons) {
  // The record is stored before take, so an unexpected dialog still appears in records().
  records_.push_back({Kind::Message, text, title, icon, buttons, {}, {}, {}});
  auto a = take(Kind::Message, "message \"" + text + "\"");
  return a ? a->result : MsgResult::Cancel;
}

std::optional<std::string> ScriptedDialogs::input(const std::string& prompt, const std::string& title,
                                                  const std::string& default_text) {
  Record r{Kind::Input, prompt, title, MsgIcon::None, MsgButtons::OKCancel, {}, {}, {}};
  // The input box's default text is kept in the record's file name field.
  r.file.file_name = default_text;
  records_.push_back(r);
  auto a = take(Kind::Input, "input \"" + prompt + "\"");
  return a ? a->text : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::open_file(const FileRequest& req) {
  records_.push_back({Kind::OpenFile, req.title, req.title, MsgIcon::None, MsgButtons::OK, req, {}, {}});
  auto a = take(Kind::OpenFile, "open file \"" + req.title + "\"");
  return a ? a->text : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::save_file(const FileRequest& req) {
  records_.push_back({Kind::SaveFile, req.title, req.title, MsgIcon::None, MsgButtons::OK, req, {}, {}});
  auto a = take(Kind::SaveFile, "save file \"" + req.title + "\"");
  return a ? a->text : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::pick_folder(const std::string& title,
                                                        const std::string& initial_folder) {
  FileRequest req;
  req.title = title;
  req.initial_folder = initial_folder;
  records_.push_back({Kind::Folder, title, title, MsgIcon::None, MsgButtons::OK, req, {}, {}});
  auto a = take(Kind::Folder, "folder \"" + title + "\"");
  return a ? a->text : std::nullopt;
}

TwoStrings ScriptedDialogs::two_strings(const TwoStringRequest& req) {
  Record r{Kind::TwoStrings, req.caption, req.caption, MsgIcon::None, MsgButtons::OKCancel, {}, req, {}};
  records_.push_back(r);
  auto a = take(Kind::TwoStrings, "two texts \"" + req.caption + "\"");
  // No answer, or a Cancel answer, gives two empty texts. An OK answer that lacks a text fills
  // that text with an empty one.
  if (!a || a->result != MsgResult::OK) return {};
  return {a->text.value_or(""), a->second.value_or("")};
}

FontChoice ScriptedDialogs::font(const FontChoice& start) {
  Record r{Kind::Font, start.name, {}, MsgIcon::None, MsgButtons::OKCancel, {}, {}, start};
  records_.push_back(r);
  auto a = take(Kind::Font, "font \"" + start.name + "\"");
  // Without an answer, or after answer_font(nullopt), the start values come back unchanged.
  return a && a->font ? *a->font : start;
}

}  // namespace ui
