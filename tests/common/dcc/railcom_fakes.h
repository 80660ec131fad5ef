#pragma once
// A cab as the RailCom decoder sees it, recording each value it receives, and the token split of
// an answer line.

#include <string>
#include <vector>

#include "common/dcc/cls_Railcom.h"

namespace testdcc {

class FakeCab : public dcc::RC_Cab {
 public:
  explicit FakeCab(Integer adr) : adr_(adr) {}
  Integer Akt_Lokadresse() const override { return adr_; }
  void RC_POM_CV(Integer v) override { note("RC_POM_CV", v); }
  void RC_Speed(Integer v) override { note("RC_Speed", v); }
  void RC_Stat(Integer v) override { note("RC_Stat", v); }
  void RC_Alarm(Integer v) override { note("RC_Alarm", v); }
  void RC_Temp(Integer v) override { note("RC_Temp", v); }
  void RC_Richtungsbyte(Integer v) override { note("RC_Richtungsbyte", v); }
  void RC_Spannung(Integer v) override { note("RC_Spannung", v); }
  std::vector<std::string> calls;

 private:
  void note(const char* what, Integer v) { calls.push_back(std::string(what) + " " + std::to_string(v)); }
  Integer adr_;
};

inline std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> t(1);
  for (char c : line) {
    if (c == ' ') t.emplace_back();
    else t.back() += c;
  }
  return t;
}

}  // namespace testdcc
