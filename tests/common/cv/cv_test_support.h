#pragma once
// Ground of the CV model tests: a fresh context with a current project, and a private shared data
// folder for the definition and help files.

#include <memory>
#include <string>

#include "common/cv/cls_CV_coll.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "tests/support/test_env.h"

namespace cvtest {

class CvTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    auto& c = common_ctx();
    c.Shared_Data_Path = tmp() + "data/";
    c.TQ_CVs_Path = c.Shared_Data_Path + "TQ_CVs.csv";
    c.TR_CVs_Path = c.Shared_Data_Path + "TR_CVs.csv";
    c.CV_Hilfe_Path = c.Shared_Data_Path + "CV_Hilfe_Texte.csv";
    c.AktProject = std::make_shared<cls_project>();
  }

  cls_project& P() { return *common_ctx().AktProject; }
  std::shared_ptr<cls_Lokset>& Akt() { return common_ctx().AktLokset; }

  // Writes a file into the shared data folder (text given in UTF-8, stored as Windows-1252).
  void put_data(const std::string& name, const std::string& utf8);
  void copy_fixture(const std::string& name);  // from tests/fixtures/cv/
  std::string data_file(const std::string& name) const { return common_ctx().Shared_Data_Path + name; }

  // Puts the project on a line with no definition file, then defines the given CVs by hand
  // (number, reset value) so that value rules can be tested without files.
  void use_line_without_files(bool tr, std::initializer_list<std::pair<Long, Integer>> cvs);

  // A loco set made current.
  std::shared_ptr<cls_Lokset> make_current(Integer setnum) {
    auto s = P().Loksets.Get_Obj(setnum);
    Akt() = s;
    return s;
  }
};

// The shipped data folder of the source tree.
std::string shipped_data();

}  // namespace cvtest
