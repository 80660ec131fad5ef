/*
 * Builds the link windows' messages from OwnText in the user's language, filling the %n marks with
 * arguments. The line builders compose these texts: a port or CV failure line, followed where it
 * applies by the port-choice line and the count of CVs written.
 */
#include "common/link/port_messages.h"

#include "common/cv/cls_CV.h"
#include "common/platform/context.h"
#include "common/ui/text_table.h"

namespace devlink {

namespace {

void replace(std::string& text, const std::string& mark, const std::string& by) {
  // Only the first occurrence of mark is replaced.
  const auto at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), by);
}

int message_language() {
  const int sprache = common_ctx().Sprache;
  // A Sprache outside 0 to kTextLanguages - 1 falls back to language 1.
  return sprache >= 0 && sprache < kTextLanguages ? sprache : 1;
}

}  // namespace

std::string link_message(std::string_view key, std::initializer_list<std::string> args) {
  std::string text = OwnText(key, message_language());
  int n = 1;
  // Arguments are numbered from 1 in order: with {"COM3", "5"}, %1 becomes COM3 and %2 becomes 5;
  // a mark without an argument stays in the text.
  for (const std::string& arg : args) replace(text, "%" + std::to_string(n++), arg);
  return text;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  // A newline goes before each line except while text is still empty.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

namespace {

// No port, or one that is not there: the user chooses another where the program keeps its port.
std::vector<std::string> with_port_choice(std::vector<std::string> lines) {
  // The choice line is added only when the context supplies Port_Choice_Place; its result fills
  // %1.
  if (const auto& place = common_ctx().Port_Choice_Place) lines.push_back(link_message("link_port_choice", {place()}));
  return lines;
}

}  // namespace

std::vector<std::string> port_answer_lines(std::string_view key, const std::string& port) {
  return with_port_choice({link_message(key, {port})});
}

std::vector<std::string> cv_no_answer_lines(const std::string& cv, const std::string& port) {
  return with_port_choice({link_message("link_cv_no_answer", {cv, port})});
}

std::vector<std::string> with_cvs_written(std::vector<std::string> lines, long written) {
  lines.push_back(link_message("link_cvs_written", {std::to_string(written)}));
  return lines;
}

std::vector<std::string> cv_write_no_answer_lines(const std::string& cv, const std::string& port, long written) {
  return with_cvs_written(cv_no_answer_lines(cv, port), written);
}

std::string answer_cv_name(long n) {
  if (n == kDecoderTypeCv) return link_message("link_type_cv");
  return CV_List_Number(n);
}

std::string read_try_subject(long address) {
  if (address == 30001) return link_message("link_protocol_version");
  // Addresses are CV number - 1, so address 28 is named by CV number 29; 30000 is named as the
  // type CV.
  return "CV " + answer_cv_name(address == 30000 ? kDecoderTypeCv : address + 1);
}

std::string no_answer_try_line(const std::string& subject, int attempt, int of) {
  return subject + ": " + link_message("link_no_answer_try", {std::to_string(attempt), std::to_string(of)});
}

std::vector<std::string> port_open_failure_lines(const std::string& port, const serial::OpenError& error) {
  const int lang = message_language();
  using serial::OpenFailure;
  // An empty port name is treated as no port at all, whatever the reason says.
  if (error.reason == OpenFailure::NoPort || port.empty()) return with_port_choice({OwnText("port_none", lang)});
  std::string reason;
  switch (error.reason) {
    case OpenFailure::NotFound: reason = OwnText("port_not_found", lang); break;
    case OpenFailure::PermissionDenied: reason = OwnText("port_permission_denied", lang); break;
    case OpenFailure::Busy: reason = OwnText("port_busy", lang); break;
    default: reason = error.message; break;
  }
  std::string line = OwnText("port_open_failed", lang);
  replace(line, "%1", port);
  replace(line, "%2", reason);
  std::vector<std::string> lines{line};
  if (error.reason == OpenFailure::PermissionDenied) lines.push_back(OwnText("port_dialout_hint", lang));
  // Only a port that was not found also gets the port choice; a refused permission gets the
  // dialout hint.
  if (error.reason == OpenFailure::NotFound) return with_port_choice(lines);
  return lines;
}

std::string port_lost_line(const serial::SerialControl& control) {
  // An empty string means the port is still open.
  if (control.PortOpen()) return {};
  return link_message("link_port_lost", {control.CommPort()});
}

}  // namespace devlink
