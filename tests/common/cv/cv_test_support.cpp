/*
 * Helpers of the CV test fixture place files into the test's private shared data folder, either
 * from UTF-8 text converted to Windows-1252 or copied byte for byte from the fixtures folder. They
 * also pick a line whose definition paths point at files nothing here writes, so its CVs come only
 * from a given list.
 */
#include "tests/common/cv/cv_test_support.h"

#include "common/platform/codepage.h"

namespace cvtest {

void CvTest::put_data(const std::string& name, const std::string& utf8) {
  testenv::write_file(data_file(name), cp1252::from_utf8(utf8));
}

void CvTest::copy_fixture(const std::string& name) {
  // The fixtures beside the sources (the shared data folder's parent is the source tree).
  const std::string bytes = testenv::read_file(std::string(KORVA_SOURCE_DATA_DIR) + "/../tests/fixtures/cv/" + name);
  // An empty read counts as a missing fixture; the assertion ends only this helper, not the
  // calling test.
  ASSERT_FALSE(bytes.empty()) << name;
  testenv::write_file(data_file(name), bytes);
}

void CvTest::use_line_without_files(bool tr, std::initializer_list<std::pair<Long, Integer>> cvs) {
  auto& c = common_ctx();
  c.TQ_CVs_Path = tmp() + "none/TQ_CVs.csv";
  c.TR_CVs_Path = tmp() + "none/TR_CVs.csv";
  // Type 3 picks the TR line and type 1 the TQ line; the CVs are added after the switch so its
  // load cannot clear them.
  P().CDecoder.set_Flashtyp(tr ? 3 : 1);
  for (auto& [n, r] : cvs) P().CVC.Add_CV(n)->set_Resetwert(r);
}

std::string shipped_data() { return std::string(KORVA_SOURCE_DATA_DIR) + "/"; }

}  // namespace cvtest
