// Damaged and odd packages: each small mutation of one package either is refused with the open
// project untouched, or opens with the warnings it deserves and then saves, or names why it
// cannot be saved while the file on disk stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "common/platform/context.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PackageDamage : public PackageTest {
 protected:
  // A small package with a name in every table and one documentation text, the set names
  // directly followed by the mapping-group names.
  Bytes fixture() {
    p().Author_Name = "Anna";
    p().Author_Mail = "anna@example.org";
    Project_Scripts().AddScript().set_Name("Pfiff");
    p().set_FA_Text(0, "Licht");
    p().Loksets.Get_Obj(1)->set_Name("Lok");
    p().set_SM_Gruppen_Namen(0, "Gruppe");
    p().set_TastenInfo(0, "Horn");
    p().FA_Doku().Add_Spalte("Extra").Typ(1).set_Text(2, "Servo");
    EXPECT_TRUE(ksq.Save_ksq_file(path("fixture.ksq")));
    return bytes_of(path("fixture.ksq"));
  }
  // The documentation column of that name, if there is one.
  static const cls_doku_spalte* column(const std::string& name) {
    for (const auto& c : p().FA_Doku())
      if (c->Spaltenname == name) return c.get();
    return nullptr;
  }
  static std::string not_savable(const char* part) {
    return OwnText("ksq_open_not_savable") + "\n" + OwnText("ksq_part_not_storable") + " " + OwnText(part);
  }
};

TEST_F(PackageDamage, EachMutationOpensWithItsWarningsOrIsRefused) {
  const Bytes good = fixture();
  ASSERT_FALSE(HasFailure());
  const long long size = static_cast<long long>(good.size());
  const auto ptr = [&](std::size_t at) { return static_cast<std::size_t>(u32(good, at)); };
  const auto set16 = [](Bytes& b, std::size_t at, long long v) { composer::put16(b, at, static_cast<std::uint16_t>(v)); };
  const auto set32 = [](Bytes& b, std::size_t at, long long v) { composer::put32(b, at, static_cast<std::uint32_t>(v)); };

  struct Case {
    const char* what;
    std::function<void(Bytes&)> mutate;
    bool opens;
    bool damaged;             // the warning that the file is damaged
    const char* unsavable;    // the part the open warns about and the save names
    std::function<void()> check;  // what the project holds afterwards
  };
  const std::vector<Case> cases = {
      {"as saved", [](Bytes&) {}, true, false, nullptr, [] { EXPECT_EQ(p().TastenInfo(0), "Horn"); }},
      {"documentation cut by three bytes", [](Bytes& b) { b.resize(b.size() - 3); }, true, true, nullptr,
       [] {
         ASSERT_TRUE(column("Extra"));
         EXPECT_EQ(column("Extra")->Typ(1).Text(2), std::string("Se\0\0\0", 5));
       }},
      {"function-key names and documentation cut off", [&](Bytes& b) { b.resize(ptr(72)); }, true, true, nullptr,
       [] { EXPECT_EQ(p().TastenInfo(0), ""); }},
      {"documentation length raised", [&](Bytes& b) { set32(b, 82, u32(good, 82) + 100); }, true, true, nullptr, {}},
      {"documentation behind the end", [&](Bytes& b) { set32(b, 78, size + 10); }, true, true, nullptr,
       [] { EXPECT_FALSE(column("Extra")); }},
      {"author name behind the end", [&](Bytes& b) { set32(b, 34, size + 5); }, true, true, nullptr,
       [] { EXPECT_EQ(p().Author_Name, ""); }},
      {"CV list behind the end", [&](Bytes& b) { set32(b, 13, size - 30); }, true, true, nullptr, {}},
      {"script-name count raised by one", [&](Bytes& b) { set16(b, 52, u16(good, 52) + 1); }, true, false, nullptr,
       [] { EXPECT_EQ(Project_Scripts().Item(1).Name(), "Licht"); }},  // the next table's first entry
      {"set-name count raised by one", [&](Bytes& b) { set16(b, 64, u16(good, 64) + 1); }, true, false,
       "ksq_part_cv_sets", [] { EXPECT_EQ(p().Loksets.Item(1)->Name(), "Gruppe"); }},  // loco set 0
      {"set-name count raised past the end", [&](Bytes& b) { set16(b, 64, 300); }, true, true, "ksq_part_cv_sets", {}},
      {"image behind the end", [&](Bytes& b) { set32(b, 9, size); }, false, false, nullptr, {}},
  };

  int k = 0;
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.mutate(bytes);
    const std::string file = path("case_" + std::to_string(++k) + ".ksq");
    write_bytes(file, bytes);
    const auto before = common_ctx().AktProject;
    ASSERT_EQ(ksq.load_ksq_file(file), c.opens) << c.what;
    if (!c.opens) {
      EXPECT_EQ(common_ctx().AktProject, before) << c.what;
      continue;
    }
    std::vector<std::string> expected;
    if (c.damaged) expected.push_back(OwnText("ksq_open_damaged") + "\n" + file);
    if (c.unsavable) expected.push_back(not_savable(c.unsavable));
    std::vector<std::string> warned;
    for (const Ksq_Message& m : ksq.Load_Warnings) {
      warned.push_back(m.Text);
      EXPECT_EQ(m.Title, OwnText("ksq_warning_title")) << c.what;
      EXPECT_FALSE(m.Critical) << c.what;
    }
    EXPECT_EQ(warned, expected) << c.what;
    if (c.check) c.check();

    const bool saved = ksq.Save_ksq_file(file);
    EXPECT_EQ(saved, c.unsavable == nullptr) << c.what;
    if (saved) {
      ASSERT_TRUE(ksq.load_ksq_file(file)) << c.what;
      EXPECT_TRUE(ksq.Load_Warnings.empty()) << c.what << ": a saved package is whole";
    } else {
      ASSERT_TRUE(ksq.Save_Error) << c.what;
      EXPECT_EQ(ksq.Save_Error->Text, OwnText("ksq_save_failed") + "\n" + file + "\n" + OwnText("ksq_part_not_storable") +
                                          " " + OwnText(c.unsavable))
          << c.what;
      EXPECT_EQ(bytes_of(file), bytes) << c.what << ": the old file stays";
    }
  }
}

}  // namespace
