// A project file written by sounddesk, read by cvdesk's KSJ CV import: every CV value and every
// loco set's value that sounddesk wrote arrives in cvdesk's model as written.
#include <gtest/gtest.h>

#include <map>

#include "common/cv/cls_CV_Wert.h"
#include "common/project/ksj_text.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/codepage.h"
#include "cvdesk/cvpage/cv_files.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/sounddesk/ksj/ksj_fixture.h"

namespace {

// The values a KSJ text sets: "CV" lines by number, "LokspezCV" lines by loco set and number.
struct Written_Values {
  std::map<Long, Integer> cvs;
  std::map<std::pair<Integer, Long>, Integer> set_values;
};

Written_Values values_in(const std::string& cp1252) {
  Written_Values out;
  Integer lok = -1;
  for (const std::string& line : textlines::split(cp1252::to_utf8(cp1252))) {
    ksj::Reader r(line);
    const std::string key = r.text();
    if (key == "LOK") {
      r.number();  // the set's kind
      lok = static_cast<Integer>(r.number().value_or(-1));
    } else if (key == "CV" || key == "LokspezCV") {
      const Long n = static_cast<Long>(r.number().value_or(-1));
      const Integer v = static_cast<Integer>(r.number().value_or(-1));
      if (key == "CV") out.cvs[n] = v;
      else out.set_values[{lok, n}] = v;
    }
  }
  return out;
}

class KsjCvImportCross : public sdtest::KsjTest {};

TEST_F(KsjCvImportCross, CvdeskReadsTheSetValuesSounddeskWrote) {
  build_rich_project(tmp() + "cross/");
  const std::string path = c().Prj_Dir + c().Prj_File;
  const Written_Values written = values_in(save_bytes());
  ASSERT_FALSE(written.cvs.empty());
  ASSERT_FALSE(written.set_values.empty());
  // The values the file must carry: the project's, a loco-specific one, a CV set's.
  EXPECT_EQ(written.cvs.at(300), 12);
  EXPECT_EQ(written.set_values.at({1, 270}), 33);
  EXPECT_EQ(written.set_values.at({201, 56}), 21);

  // cvdesk with a new project on the same CV table, then its import of the file.
  const std::string tq = c().TQ_CVs_Path, tr = c().TR_CVs_Path, help = c().CV_Hilfe_Path;
  CvdeskContext& cv = install<CvdeskContext>();
  cv.TQ_CVs_Path = tq;
  cv.TR_CVs_Path = tr;
  cv.CV_Hilfe_Path = help;
  cv.AktProject = std::make_shared<cls_project>();
  project().CDecoder.set_Flashtyp(1);
  ASSERT_GT(project().CVC.Count(), 0);
  cv.AktLokset = project().Loksets.Get_Obj(1);
  project().CVC.Akt_Refs();
  const cvfiles::Import_Result res = cvfiles::ImportCvKsj(path);
  ASSERT_TRUE(res.read);
  EXPECT_EQ(res.refused, "");
  EXPECT_EQ(res.skipped, 0);
  cls_project& p = project();
  for (const auto& [n, v] : written.cvs) EXPECT_EQ(p.CVC.Wert(n), v) << "CV " << n;
  for (const auto& [key, v] : written.set_values) {
    const auto& [lok, n] = key;
    ASSERT_TRUE(p.Loksets.Exists_Lokset(lok)) << "loco set " << lok;
    EXPECT_EQ(p.Loksets.Get_Obj(lok)->CVWert(n), v) << "loco set " << lok << ", CV " << n;
  }
}

}  // namespace
