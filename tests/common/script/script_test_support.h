#pragma once
// Builders and a recording host for the script model tests.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/support/test_env.h"

namespace scripttest {

// A state with a command and its first parameters.
inline cls_Scriptstate st(Long command, std::initializer_list<Long> params = {}, std::string info = {}) {
  cls_Scriptstate s;
  s.set_Command(command);
  Long k = 0;
  for (Long v : params) s.set_Parameter(k++, v);
  s.set_Info(std::move(info));
  return s;
}

inline std::unique_ptr<cls_script> script(std::string name, std::initializer_list<cls_Scriptstate> states) {
  auto s = std::make_unique<cls_script>();
  s->set_Name(std::move(name));
  Long j = 0;
  for (const auto& x : states) s->set_ScriptState(j++, x);
  s->set_State_Count(j);
  return s;
}

// The states of a script in use, for comparisons.
inline std::vector<cls_Scriptstate> states_of(const cls_script& s) {
  std::vector<cls_Scriptstate> v;
  for (Long j = 0; j < s.State_Count(); ++j) v.push_back(s.ScriptState(j));
  return v;
}

// A fixture file of this project (tests/fixtures).
inline std::string fixture(const std::string& name) { return testenv::fixtures() + name; }

// Answers from maps and counts what the script code asked of its program.
class FakeHost : public ScriptHost {
 public:
  std::map<Long, Long> cvs;
  std::map<Long, std::string> sample_names;
  int modified_calls = 0;
  bool modified = false;
  int recalc_calls = 0;
  int redraw_calls = 0;
  bool editor_open = false;
  cls_script* edit_script = nullptr;
  int close_calls = 0;

  Long Get_CV_Wert(Long cv) override {
    auto it = cvs.find(cv);
    return it == cvs.end() ? 0 : it->second;
  }
  std::string Get_Sample_Name(Long n) override {
    auto it = sample_names.find(n);
    return it == sample_names.end() ? std::string() : it->second;
  }
  void Set_Modified(bool m) override { ++modified_calls; modified = m; }
  void Recalc_Size() override { ++recalc_calls; }
  void Redraw_Scripts() override { ++redraw_calls; }
  bool Script_Open() override { return editor_open; }
  cls_script* Edit_Script() override { return editor_open ? edit_script : nullptr; }
  void Close_Script_Editor() override {
    ++close_calls;
    editor_open = false;
  }
};

// A fresh context with a FakeHost.
class ScriptTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    testenv::ContextTest::SetUp();
    host_ = std::make_shared<FakeHost>();
    common_ctx().Script_Host = host_;
  }
  FakeHost& host() { return *host_; }
  cls_script_coll& scripts() { return Project_Scripts(); }

 private:
  std::shared_ptr<FakeHost> host_;
};

}  // namespace scripttest
