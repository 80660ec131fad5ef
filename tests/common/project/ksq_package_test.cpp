/*
 * Tests saving and loading of the ksq package file through the PackageTest fixture. Save_ksq_file
 * writes a header whose fixed offsets point to the image, the CV list and several name tables, and
 * the tests follow those pointers with u16 and u32. A failed save must report a Save_Error and
 * keep the previous file. A failed load must leave the current project, loco set and scripts
 * untouched. The composer helpers build packages byte by byte so that loading can be tested
 * against files the saver would never write.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <map>
#include <optional>

#include "common/platform/context.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "tests/common/project/image_composer.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Header traced here: 'S','P' at 0, value 2 at 2 for flash type 3, image offset 128 at 5, image
// length at 9, CV list offset at 13, entry count 1020 at 17, set-name offset at 60 and set count
// at 64.
TEST_F(PackageTest, StartupProjectSavesHeaderImageCvListAndSetNames) {
  ASSERT_TRUE(ksq.Save_ksq_file(path("empty.ksq"))) << (ksq.Save_Error ? ksq.Save_Error->Text : "");
  const Bytes f = bytes_of(path("empty.ksq"));
  ASSERT_GE(f.size(), 128u);
  EXPECT_EQ(f[0], 'S');
  EXPECT_EQ(f[1], 'P');
  EXPECT_EQ(u16(f, 2), 2);  // flash type 3
  EXPECT_EQ(u32(f, 5), 128);
  const long long len = u32(f, 9);
  EXPECT_EQ(u32(f, 13), 128 + len);  // the CV list right behind the image
  EXPECT_EQ(u16(f, 17), 1020);
  const long long sets = u32(f, 60);
  // The set-name table follows the CV list, which takes 1020 entries × 3 bytes = 3060 bytes.
  EXPECT_EQ(sets, 128 + len + 3060);
  EXPECT_EQ(u16(f, 64), 1);
  // Set-name table: 201, "CV-Set 201", and the file ends there.
  const std::string name = "CV-Set 201";
  // A set-name entry is a number byte, a length byte and the name, so "CV-Set 201" takes 1 + 1 +
  // 10 bytes and the file ends right after it.
  ASSERT_EQ(static_cast<long long>(f.size()), sets + 2 + static_cast<long long>(name.size()));
  EXPECT_EQ(f[sets], 201);
  EXPECT_EQ(f[sets + 1], name.size());
  EXPECT_EQ(std::string(f.begin() + sets + 2, f.end()), name);
  // The startup project leaves these section pointers and counts at zero, and bytes 86 to 127 of
  // the header at zero.
  for (std::size_t at : {28u, 34u, 38u, 48u, 54u, 66u, 72u, 78u}) EXPECT_EQ(u32(f, at), 0) << at;
  EXPECT_EQ(u16(f, 32), 0);
  for (std::size_t i = 86; i < 128; ++i) EXPECT_EQ(f[i], 0) << i;
}

}  // namespace

namespace {

// The CV list is taken from the first loco set whatever set is current, so the 99 written to the
// second set must not appear.
TEST_F(PackageTest, CvListHoldsTheFirstLocoSetsValues) {
  auto& ctx = common_ctx();
  auto first = p().Loksets.Get_Obj(1);
  auto second = p().Loksets.Get_Obj(2);
  ctx.AktLokset = second;
  p().Set_Lokset_CV(513, 99);
  ctx.AktLokset = first;
  p().Set_Lokset_CV(513, 44);
  p().CVC.set_Wert(1, 42);
  p().CVC.set_Wert(7, 9);
  ctx.AktLokset = second;  // saving does not depend on the current set, and restores it
  ASSERT_TRUE(ksq.Save_ksq_file(path("cv.ksq")));
  EXPECT_EQ(ctx.AktLokset, second);
  const Bytes f = bytes_of(path("cv.ksq"));
  const std::size_t list = static_cast<std::size_t>(u32(f, 13));
  ASSERT_EQ(u16(f, 17), 1020);
  std::map<long long, int> value_of;
  for (std::size_t e = 0; e < 1020; ++e) {
    // Each entry is 3 bytes: a 16-bit CV number and a value byte at +2. Numbers rise strictly from
    // 0 to 0x03FF and skip 259 to 262, which gives 1024 − 4 = 1020 entries.
    const long long num = u16(f, list + 3 * e);
    EXPECT_FALSE(num >= 259 && num <= 262) << num;
    if (e > 0) {
      EXPECT_GT(num, u16(f, list + 3 * (e - 1)));
    }
    value_of[num] = f[list + 3 * e + 2];
  }
  EXPECT_EQ(u16(f, list), 0);
  EXPECT_EQ(u16(f, list + 3 * 1019), 0x03FF);
  // These expectations tie CVC entry 1 to list number 0 and set CV 513 to list number 512, while
  // CVC entry 7's value 9 does not show at number 6.
  EXPECT_EQ(value_of.at(0), 42);
  EXPECT_EQ(value_of.at(6), 0);
  EXPECT_EQ(value_of.at(512), 44);
}

// Only sample 12 counts: sample 14 has no name and sample 20 has kind 0. Its entry holds the bytes
// 0x00, 0x0C, four zero bytes, the length 5 and the name.
TEST_F(PackageTest, SampleNameTableListsNamedSamplesOfAKind) {
  add_sample(12, false, 10, 0x04, 3).Name = "Pfiff";
  add_sample(14, false, 10, 0x04, 3);  // no name
  p().Sample(20).Name = "Ohne Art";    // kind 0
  ASSERT_TRUE(ksq.Save_ksq_file(path("names.ksq")));
  const Bytes f = bytes_of(path("names.ksq"));
  const std::size_t at = static_cast<std::size_t>(u32(f, 28));
  ASSERT_NE(at, 0u);
  EXPECT_EQ(u16(f, 32), 1);
  const Bytes want{0x00, 0x0C, 0, 0, 0, 0, 5, 'P', 'f', 'i', 'f', 'f'};
  EXPECT_EQ(Bytes(f.begin() + at, f.begin() + at + want.size()), want);
}

// Entries run in key order, 2 before 29. An entry is an index byte, a length byte and the text, so
// "Horn" takes 1 + 1 + 4 = 6 bytes and entry 29 starts at +6 with index 255. Loading maps 255 back
// to key 29.
TEST_F(PackageTest, FunctionKeyEntry29TravelsAsIndex255) {
  p().set_TastenInfo(29, "Rangiergang");
  p().set_TastenInfo(2, "Horn");
  ASSERT_TRUE(ksq.Save_ksq_file(path("keys.ksq")));
  const Bytes f = bytes_of(path("keys.ksq"));
  const std::size_t at = static_cast<std::size_t>(u32(f, 72));
  EXPECT_EQ(u16(f, 76), 2);
  EXPECT_EQ(f[at], 2);
  EXPECT_EQ(f[at + 6], 255);
  ASSERT_TRUE(ksq.load_ksq_file(path("keys.ksq")));
  EXPECT_EQ(p().TastenInfo(29), "Rangiergang");
  EXPECT_EQ(p().TastenInfo(2), "Horn");
}

// Saves that fail keep the previous file and leave nothing beside it.
TEST_F(PackageTest, FailedSavesKeepThePreviousFile) {
  const std::string target = path("keep.ksq");
  ASSERT_TRUE(ksq.Save_ksq_file(target));
  const Bytes before = bytes_of(target);
  struct Case {
    const char* what;
    std::function<void()> change, undo;
    const char* part;  // the part the message names; none when the save succeeds
  };
  // Each case pushes one part past what the file can hold. 255 author characters still save and
  // 256 do not. Set number 300 fails in the set-name table because, as the first test shows, that
  // table stores the number in one byte.
  const std::vector<Case> cases = {
      {"author of 255 characters", [] { p().Author_Name = std::string(255, 'a'); }, [] { p().Author_Name.clear(); }, nullptr},
      {"author of 256 characters", [] { p().Author_Name = std::string(256, 'a'); }, [] { p().Author_Name.clear(); },
       "ksq_part_author_name"},
      {"17 scripts",
       [] {
         for (int k = 0; k < 17; ++k) Project_Scripts().AddScript().set_Name("S");
       },
       [] { Project_Scripts().Clear(); }, "ksq_part_scripts"},
      {"loco set 300", [] { p().Loksets.Get_Obj(300); }, [] { p().Loksets.Remove_Setnummer(300); },
       "ksq_part_set_names"},
  };
  for (const Case& c : cases) {
    c.change();
    const bool saved = ksq.Save_ksq_file(target);
    EXPECT_EQ(saved, c.part == nullptr) << c.what;
    if (c.part) {
      ASSERT_TRUE(ksq.Save_Error.has_value()) << c.what;
      // The message is three lines: the failure text, the target path, and the "not storable" text
      // followed by the part's own text.
      EXPECT_EQ(ksq.Save_Error->Text, OwnText("ksq_save_failed") + "\n" + target + "\n" + OwnText("ksq_part_not_storable") +
                                          " " + OwnText(c.part));
      EXPECT_EQ(ksq.Save_Error->Title, "Fehler");
      // Unsavable_Part must name the same part without attempting a save.
      EXPECT_TRUE(ksq.Unsavable_Part() == std::optional<std::string>(c.part)) << c.what << " is found without a save";
      EXPECT_EQ(bytes_of(target), before) << c.what;
    }
    // Only the target may remain in the temp folder, after failed and successful saves alike.
    EXPECT_EQ(QDir(QString::fromStdString(tmp())).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.what;
    c.undo();
    // Undoing and saving again lets the next case start from a project that saves.
    ASSERT_TRUE(ksq.Save_ksq_file(target));
  }
}

TEST_F(PackageTest, FailedLoadsLeaveTheOpenProjectAsItWas) {
  ASSERT_TRUE(ksq.Save_ksq_file(path("good.ksq")));
  ASSERT_TRUE(ksq.load_ksq_file(path("good.ksq")));
  Project_Scripts().AddScript().set_Name("offen");
  auto& ctx = common_ctx();
  ctx.Project_Modified = true;
  const auto project = ctx.AktProject;
  const auto lokset = ctx.AktLokset;
  const auto scripts = ctx.Project_Scripts;

  // The bad files: a 4096-byte image declared in a 2000-byte file, a header value 0x80000000, an
  // image offset whose sum with the length passes the end, and an image of 16777217 bytes, one
  // more than 16 MiB. The 1023-byte case is a file too short to hold a header.
  Bytes header_only(2000, 0);
  header_only[0] = 'S';
  header_only[1] = 'P';
  composer::put32(header_only, 5, 128);
  composer::put32(header_only, 9, 4096);
  Bytes huge = bytes_of(path("good.ksq"));
  composer::put32(huge, 13, 0x80000000u);
  Bytes past_end = bytes_of(path("good.ksq"));
  composer::put32(past_end, 5, 0x7FFFFFFFu);
  Bytes too_long(1024 + 128, 0);
  composer::put32(too_long, 5, 128);
  composer::put32(too_long, 9, 16777217);
  const std::vector<std::pair<const char*, std::optional<Bytes>>> cases = {
      {"missing", std::nullopt},
      {"1023 bytes", Bytes(1023, 0)},
      {"2000 bytes, image 4096", header_only},
      {"header value 0x80000000", huge},
      {"image offset summed past the end", past_end},
      {"image above 16 MiB", too_long},
  };
  int k = 0;
  for (const auto& [what, bytes] : cases) {
    const std::string file = path("bad_" + std::to_string(++k) + ".ksq");
    if (bytes) write_bytes(file, *bytes);
    // Every failed load must keep all of the context: project, loco set, scripts, the modified
    // flag, the file name and the loaded flag.
    EXPECT_FALSE(ksq.load_ksq_file(file)) << what;
    EXPECT_EQ(ctx.AktProject, project) << what;
    EXPECT_EQ(ctx.AktLokset, lokset) << what;
    EXPECT_EQ(ctx.Project_Scripts, scripts) << what;
    EXPECT_TRUE(ctx.Project_Modified) << what;
    EXPECT_EQ(ksq.Active_Filename, path("good.ksq")) << what;
    EXPECT_TRUE(ksq.Project_loaded) << what;
  }
}

// With the CV definitions missing, the save is refused before any file is created.
TEST_F(PackageTest, IncompleteCvDefinitionsRefuseTheSave) {
  common_ctx().TR_CVs_Path = path("missing_TR_CVs.csv");
  ksq.Leer_ksq_file();
  EXPECT_FALSE(ksq.Save_ksq_file(path("never.ksq")));
  ASSERT_TRUE(ksq.Save_Error.has_value());
  EXPECT_EQ(ksq.Save_Error->Text, OwnText("ksq_save_no_cv_definitions"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("never.ksq"))));
}

TEST_F(PackageTest, StartupProjectIsTheTrLineWithCvSet201) {
  EXPECT_EQ(p().CDecoder.Flashtyp(), 3);
  ASSERT_TRUE(common_ctx().AktLokset);
  EXPECT_EQ(common_ctx().AktLokset->Setnummer, 201);
  EXPECT_EQ(ksq.KsqHeader().Kennung, "SP");
  EXPECT_FALSE(ksq.Project_loaded);
}

// Name tables of a composed package: entries the reader skips, names for scripts that are missing.
TEST_F(PackageTest, NameTablesSkipWhatTheyCannotPlace) {
  // A composed image with two scripts and two name tables. Function-output entry 16 has no place
  // and is skipped, while entry 2 is applied. Script-name index 1 names the second script, index 2
  // has no script and is dropped, and the first script keeps "Script1".
  composer::Image img;
  img.scripts.resize(2);
  composer::Package pkg;
  pkg.image = composer::compose(img);
  Bytes fa = composer::index_name_entry(16, "skipped");
  for (auto b : composer::index_name_entry(2, "Licht hinten")) fa.push_back(b);
  pkg.fa_names = composer::Section{fa, 2};
  Bytes sc = composer::index_name_entry(2, "dritter");
  for (auto b : composer::index_name_entry(1, "zweiter")) sc.push_back(b);
  pkg.script_names = composer::Section{sc, 2};
  ASSERT_TRUE(load_bytes(composer::compose_package(pkg)));
  EXPECT_EQ(p().FA_Text(2), "Licht hinten");
  EXPECT_EQ(Project_Scripts().Count(), 2);
  EXPECT_EQ(Project_Scripts().Item(1).Name(), "Script1");
  EXPECT_EQ(Project_Scripts().Item(2).Name(), "zweiter");
  EXPECT_EQ(p().Author_Name, "");
  EXPECT_EQ(ksq.Active_Filename, path("composed.ksq"));
  EXPECT_TRUE(ksq.Project_loaded);
  // The first loco set is current (set 1, made for an image without sets).
  ASSERT_TRUE(common_ctx().AktLokset);
  // The image has no loco sets, so set 1 is made and becomes current.
  EXPECT_EQ(common_ctx().AktLokset->Setnummer, 1);
}

}  // namespace
