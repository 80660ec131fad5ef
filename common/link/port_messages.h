#pragma once
// What the link windows say when a serial port does not open: the port and the reason in the
// user's language, and for a refused permission what the user can do about it. A program whose
// language has no texts of our own (a fourth language of the flasher) gets the English ones.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/serial_control.h"

namespace devlink {

// What failed where a port would not open: the port and the reason, with what to do about a refused
// permission, and where the program lets the user choose another port when none is chosen or the
// chosen one is not there.
std::vector<std::string> port_open_failure_lines(const std::string& port, const serial::OpenError& error);

// The line that says the port went away under a running job (device unplugged, port closed under
// the program); "" while the serial control still holds it open.
std::string port_lost_line(const serial::SerialControl& control);

// One of our own link messages in the user's language (English for a language without our texts),
// its marks %1, %2, ... replaced by the arguments in order.
std::string link_message(std::string_view key, std::initializer_list<std::string> args = {});

// The message of key about a port where nothing fitting answered, and on a line of its own where
// the program lets the user choose another port (when the program names that place).
std::vector<std::string> port_answer_lines(std::string_view key, const std::string& port);
// What a job says when CV cv (as the CV lists name it) got no answer through port: the CV, the port,
// both causes (the decoder left the track or is off, or the port is another device's), and on a
// line of its own where the program lets the user choose another port.
std::vector<std::string> cv_no_answer_lines(const std::string& cv, const std::string& port);
// The same for a write of CV cv, and then how many CVs were written before it.
std::vector<std::string> cv_write_no_answer_lines(const std::string& cv, const std::string& port, long written);
// Why a write ended (lines), and then how many CVs were written before it.
std::vector<std::string> with_cvs_written(std::vector<std::string> lines, long written);
// The CV that holds the decoder's type (read as such over SUSI; the rails have a query of its own).
inline constexpr long kDecoderTypeCv = 250;
// CV n (its number) as these messages name it: as the CV lists do, and the decoder type with its
// name, since on the rails the type is read by a query of its own and not as a CV.
std::string answer_cv_name(long n);
// What got no answer on a read of address (CV number - 1; on the rails 30000 and 30001 are the
// queries of the decoder type and the protocol version), as the lines of its tries name it.
std::string read_try_subject(long address);
// The line that shows that subject got no answer and goes out again as try `attempt` of `of`.
std::string no_answer_try_line(const std::string& subject, int attempt, int of);
// Lines as one text, each on a line of its own.
std::string join_lines(const std::vector<std::string>& lines);

}  // namespace devlink
