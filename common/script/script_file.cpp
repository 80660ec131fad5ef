#include "common/script/script_file.h"

#include <climits>
#include <cmath>

#include "common/script/cls_script_coll.h"
#include "common/script/mod_scripts.h"

std::string Script_File_Text(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '"') c = '\'';
  return s;
}

void Write_Script_Records(records::FieldWriter& w, const cls_script& ksj) {
  w.string("Name").string(Script_File_Text(ksj.Name())).end_record();
  for (Long i = 0; i < ksj.State_Count(); ++i) {
    const cls_Scriptstate& st = ksj.ScriptState(i);
    w.string("State").whole(i).end_record();
    w.string("Command").whole(st.Command()).end_record();
    for (Long k = 1; k <= Get_Param_Count(st.Command()); ++k)
      w.string("Parameter").whole(k).whole(st.Parameter(k - 1)).end_record();
    w.string("Info").string(Script_File_Text(st.Info())).end_record();
  }
}

std::string Ktx_Text(const cls_script& ksj) {
  records::FieldWriter w;
  w.string("Scripts").end_record();
  w.string("Script").string("1").end_record();
  Write_Script_Records(w, ksj);
  w.string("/Scripts").end_record();
  return w.text();
}

namespace {

// A number field as a 32-bit value (rounded half to even; values beyond the range are held at its
// ends, where every later check sees them as out of range).
Long to_long(double v) {
  const double r = vb::RoundHalfEven(v);
  if (!(r >= static_cast<double>(INT_MIN))) return INT_MIN;
  if (r > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<Long>(r);
}

class SectionReader {
 public:
  SectionReader(records::FieldReader& r, cls_script_coll& into, Long next_number, ScriptFileRead& result)
      : r_(r), into_(into), next_(next_number), res_(result) {}

  // Reads one scripts section after its "Scripts" tag. False when the reading must stop.
  bool read_section() {
    while (!r_.eof()) {
      const std::string tag = r_.read_string();
      if (tag == "/Scripts") return true;
      if (tag == "Script") {
        r_.read_number();  // the script's number in its file: not used
        if (next_ > cls_script_coll::Max_Scripts) {
          res_.limit_reached = true;
          return false;
        }
        script_ = &into_.AddScript();
        ++next_;
        state_ = 0;
        skipping_ = false;
      } else if (tag == "Name") {
        std::string name = r_.read_string();
        if (script_) script_->set_Name(std::move(name));
      } else if (tag == "State") {
        const double i = r_.read_number();
        if (!script_) continue;
        const double whole = vb::RoundHalfEven(i);
        skipping_ = !(whole >= 0 && whole <= 255);
        if (skipping_) {
          res_.skipped_states.emplace_back(into_.Count(), i);
          continue;
        }
        state_ = static_cast<Long>(whole);
        script_->set_State_Count(state_ + 1);
      } else if (tag == "Command") {
        const double c = r_.read_number();
        if (!current()) continue;
        if (const Long cmd = to_long(c); cmd >= 0 && cmd < Script_Command_Count) current()->set_Command(cmd);
        else skip("\"Command\"," + vb::Str(c));
      } else if (tag == "Parameter") {
        const double k = r_.read_number();
        const Long v = to_long(r_.read_number());
        if (!current()) continue;
        if (const Long index = to_long(k); index >= 1 && index <= cls_Scriptstate::Param_Slots)
          current()->set_Parameter(index - 1, v);
        else skip("\"Parameter\"," + vb::Str(k));
      } else if (tag == "Info") {
        std::string info = r_.read_string();
        if (current()) current()->set_Info(std::move(info));
      }
      // Any other field is no record of this section; the next field is read as a tag.
    }
    return false;  // the file ended inside the section
  }

 private:
  // A record that would break the model: left out and reported with its state.
  void skip(const std::string& record) {
    res_.skipped_records.emplace_back(into_.Count(), "State " + std::to_string(state_) + " " + record);
  }

  // The state that records go to; none before the first "Script" and while a state is skipped.
  cls_Scriptstate* current() { return script_ && !skipping_ ? &script_->ScriptState(state_) : nullptr; }

  records::FieldReader& r_;
  cls_script_coll& into_;
  Long next_;
  ScriptFileRead& res_;
  cls_script* script_ = nullptr;
  Long state_ = 0;
  bool skipping_ = false;
};

}  // namespace

ScriptFileRead Read_Script_Records(records::FieldReader& r, cls_script_coll& into, Long next_number) {
  ScriptFileRead result;
  SectionReader section(r, into, next_number, result);
  try {
    while (!r.eof()) {
      const std::string tag = r.read_string();
      if (tag == "Scripts") {
        if (!section.read_section()) break;
      } else if (tag.empty() || tag[0] == ';') {
        continue;
      } else {
        // Another section of a project file: skip to the tag that closes it. A closing tag stands
        // alone at the start of its line; a value beginning with "/" inside a record (a path, a
        // text) closes nothing.
        while (!r.eof()) {
          const bool line_start = r.at_line_start();
          if (const std::string f = r.read_string(); line_start && !f.empty() && f[0] == '/') break;
        }
      }
    }
  } catch (const records::PastEnd&) {
    // The last record was cut off: keep what was read.
  }
  return result;
}
