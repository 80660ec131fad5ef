// The decoder software file entry: the fixed-form header, the sought ID and the version forms.
#include <gtest/gtest.h>

#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/project/softwarefile.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

// One header entry of 28 characters after its ";".
std::string sw_entry(const std::string& id, const std::string& start, const std::string& len, const std::string& ver) {
  // Pads with spaces to the field width, and cuts any longer text down to it.
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  // The fields take 3 + 7 + 6 + 8 + 3 + 1 = 28 characters after the ";".
  return ";" + pad(id, 3) + pad(start, 7) + pad(len, 6) + pad("NAME", 8) + pad(ver, 3) + "1";
}

class Softwarefile : public sdtest::SounddeskTest {};

TEST_F(Softwarefile, VersionFormsAndTheEntryFound) {
  struct Case {
    std::string version;
    int major, minor;
  } cases[] = {{"1.5", 1, 5}, {"105", 10, 5}, {" 35", 35, 0}};
  for (const auto& k : cases) {
    const std::string path = tmp() + "dec.dat";
    testenv::write_file(path, sw_entry("7", "50", "10", "9.9") + sw_entry("0", "100", "4098", k.version) +
                                  sw_entry("xx", "1", "1", "1.1") + ":rest");
    Read_Softwarefile_Entry(path);
    const auto& info = c().Softwarefile_Info;
    EXPECT_EQ(info.Integrated, 1) << k.version;
    EXPECT_EQ(info.Path, path);
    // The entry with ID 0 is taken: start 100 is stored as 101, and length 4098 as 4096.
    EXPECT_EQ(info.Start, 101);
    EXPECT_EQ(info.Length, 4096);
    EXPECT_EQ(info.Version_Major, k.major) << k.version;
    EXPECT_EQ(info.Version_Minor, k.minor) << k.version;
  }
}

TEST_F(Softwarefile, NoEntryOrABadFile) {
  const std::string path = tmp() + "dec.dat";
  // A leading character other than ";" means no entry is found, yet Path is still recorded.
  testenv::write_file(path, "X" + sw_entry("0", "100", "4098", "1.5"));
  Read_Softwarefile_Entry(path);
  EXPECT_EQ(c().Softwarefile_Info.Integrated, 0);
  EXPECT_EQ(c().Softwarefile_Info.Path, path);
  testenv::write_file(path, sw_entry("300", "100", "4098", "1.5"));
  // An ID of "300" leaves Integrated at 0 and also clears Path.
  Read_Softwarefile_Entry(path);
  EXPECT_EQ(c().Softwarefile_Info.Integrated, 0);
  EXPECT_EQ(c().Softwarefile_Info.Path, "");
  c().Softwarefile_Decoder_ID = 7;
  testenv::write_file(path, sw_entry("0", "100", "4098", "1.5") + ":" + sw_entry("7", "1", "9", "2.0"));
  Read_Softwarefile_Entry(path);
  EXPECT_EQ(c().Softwarefile_Info.Integrated, 0);  // the search ends at the first character other than ";"
}

TEST_F(Softwarefile, AProjectNamingASoftwareFileKeepsIt) {
  const std::string sw = tmp() + "dec.dat";
  testenv::write_file(sw, sw_entry("0", "100", "4098", "1.5"));
  c().Prj_Dir = tmp();
  c().Prj_File = "p.ksj";
  // The project file names the software file in a "Softwarefile" block with a FILE line.
  testenv::write_file(tmp() + "p.ksj", "\"Softwarefile\"\r\n\"FILE\",\"" + sw + "\"\r\n\"/Softwarefile\"\r\n");
  ASSERT_TRUE(Load_Project());
  EXPECT_EQ(c().Softwarefile_Info.Integrated, 1);
  std::string progress;
  // Writing the project again must repeat the block with the same path.
  EXPECT_NE(Ksj_Text(progress).find("\"Softwarefile\"\r\n\"FILE\",\"" + sw + "\"\r\n"), std::string::npos);
}

}  // namespace
