/*
 * Tests Run_Online_Update against a local HTTP server. The version list at /update/KDS_Version.txt
 * names a software file and a location; the run reports through the lines of an Online_Update_View
 * and may save the file into the software folder. The fixture loads the texts, points
 * Update_Server at the server and builds a valid one-entry software file. list() serves a
 * Decodersw block made from a file name, location and version, and decsoft() names what landed in
 * the software folder. Each test sets the served files first and then calls run(), which gathers
 * the lines in order.
 */
#include "flashdesk/online_update.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <filesystem>
#include <optional>

#include "flashdesk/mod_config.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tests/support/http_server.h"

namespace {

using namespace flashdesk;

class OnlineUpdateTest : public fdtest::FlashdeskTest {
 protected:
  void SetUp() override {
    FlashdeskTest::SetUp();
    Load_Texts();
    c().Update_Server = srv.base();
    sw = devsim::software_file({{.id = 200, .name = "NAME", .payload = devsim::software_pattern(64)}});
  }
  std::vector<std::string> run() {
    std::vector<std::string> lines;
    Online_Update_View v;
    v.add_line = [&](const std::string& l) { lines.push_back(l); };
    // Dates are formatted as day/month/year here, so the expected lines do not depend on the
    // locale.
    v.long_date = [](const Civil_Date& d) {
      return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
    };
    Run_Online_Update(v);
    return lines;
  }
  void list(const std::string& file, const std::string& location, const std::string& version = "7") {
    srv.set("/update/KDS_Version.txt", "Decodersw\r\nVersion," + version + "\r\nDatum,15.03.2023\r\nLocation," +
                                           location + "\r\nDatei," + file + "\r\n/Decodersw\r\n");
  }
  std::vector<std::string> decsoft() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(c().DECSOFT_Path))
      names.push_back(e.path().filename().string());
    return names;
  }
  testenv::Http_Server srv;
  std::string sw;
};

TEST_F(OnlineUpdateTest, DownloadsAMissingFileIntoTheSoftwareFolder) {
  list("DS_2023.kfw", srv.base() + "/sw/");
  srv.set("/sw/DS_2023.kfw", sw);
  // Last_Folder starts elsewhere, so the check below shows that a download moves it to the
  // software folder.
  c().Last_Folder = "/elsewhere/";
  EXPECT_EQ(run(), (std::vector<std::string>{"Date of newest software: 15/3/2023", "Software not already downloaded",
                                             "Software downloaded now"}));
  EXPECT_EQ(testenv::read_file(c().DECSOFT_Path + "DS_2023.kfw"), sw);
  EXPECT_EQ(decsoft(), std::vector<std::string>{"DS_2023.kfw"});
  EXPECT_EQ(c().Last_Folder, c().DECSOFT_Path);
  // The saved file must carry no execute bit for owner, group or others.
  const auto perms = std::filesystem::status(c().DECSOFT_Path + "DS_2023.kfw").permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                     std::filesystem::perms::others_exec), std::filesystem::perms::none);
}

TEST_F(OnlineUpdateTest, AFileAlreadyThereIsNotFetchedAndTheListIsReadAnew) {
  testenv::write_file(c().DECSOFT_Path + "DS1.kfw", sw);
  list("DS1.kfw", srv.base() + "/sw/");
  EXPECT_EQ(run(), (std::vector<std::string>{"Date of newest software: 15/3/2023", "Software already downloaded"}));
  EXPECT_EQ(srv.requests("/sw/DS1.kfw"), 0);
  // The list is fetched again on every run, so version 0 now fails at once without the date line;
  // the request count below shows two fetches.
  list("DS1.kfw", srv.base() + "/sw/", "0");  // changed on the server
  EXPECT_EQ(run(), std::vector<std::string>{"Download failed"});
  EXPECT_EQ(srv.requests("/update/KDS_Version.txt"), 2);
}

TEST_F(OnlineUpdateTest, EveryFailureSaysDownloadFailedAndWritesNothingOutside) {
  struct Case {
    const char* what;
    std::string file, location, version;
    std::vector<std::string> lines;
    std::optional<std::string> served = {};  // the list as the server gives it, when not built from the fields
  };
  const std::string ok_loc = srv.base() + "/sw/";
  const std::vector<std::string> date_only = {"Date of newest software: 15/3/2023", "Download failed"};
  const std::vector<std::string> after_check = {"Date of newest software: 15/3/2023", "Software not already downloaded",
                                                "Download failed"};
  // The lines show three stages. A list without a usable version fails before the date line, and a
  // bad file name fails right after it. A bad location, or a download that is missing, has no
  // header or has an entry beyond its bytes, fails after the already-downloaded check.
  const Case cases[] = {
      {"version 0", "DS1.kfw", ok_loc, "0", {"Download failed"}},
      {"no version", "", "", "", {"Download failed"},
       "Decodersw,Datei,DS1.kfw,Location," + ok_loc + ",/Decodersw"},
      {"empty list", "", "", "", {"Download failed"}, ""},
      {"version beyond 64 bits", "x.kfw", ok_loc, "99999999999999999999", {"Download failed"}},
      {"back-slash climb", "..\\x.kfw", ok_loc, "3", date_only},
      {"sub-folder", "sub/DS1.kfw", ok_loc, "3", date_only},
      {"wrong extension", "DS1.exe", ok_loc, "3", date_only},
      {"file scheme", "DS1.kfw", "file:///tmp/", "3", after_check},
      {"missing on the server", "DS404.kfw", ok_loc, "3", after_check},
      {"headerless download", "DSjunk.kfw", ok_loc, "3", after_check},
      {"entry outside the file", "DSshort.kfw", ok_loc, "3", after_check},
  };
  srv.set("/sw/DSjunk.kfw", "just some bytes");
  // This header puts an entry of length 5000 in a file of a few dozen bytes, so the entry lies
  // outside the file.
  srv.set("/sw/DSshort.kfw", "DF.H.200.1.5000.NAME.1.0.1:");
  // x.kfw is valid, but its case has a version beyond 64 bits. The checks at the end show it was
  // never requested nor saved under the settings folder.
  srv.set("/sw/x.kfw", sw);
  // A list that did not come leaves the one of before as it was.
  const std::string list_file = c().Settings_Path + "KDS_Version.txt";
  const std::string old_list = "Decodersw\r\nVersion,5\r\n/Decodersw\r\n";
  for (const auto& k : cases) {
    // The old list is rewritten before every case, so the empty-list case compares against a known
    // file.
    testenv::write_file(list_file, old_list);
    if (k.served)
      srv.set("/update/KDS_Version.txt", *k.served);
    else
      list(k.file, k.location, k.version);
    EXPECT_EQ(run(), k.lines) << k.what;
    EXPECT_TRUE(decsoft().empty()) << k.what;
    if (k.served && k.served->empty()) {
      EXPECT_EQ(testenv::read_file(list_file), old_list) << k.what;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(c().Settings_Path + "x.kfw"));
  EXPECT_EQ(srv.requests("/sw/x.kfw"), 0);
}

TEST_F(OnlineUpdateTest, NoListNoServer) {
  // With the server moved to port 1 on the loopback, where nothing is expected to listen, no list
  // arrives and only the failure line is given.
  c().Update_Server = "http://127.0.0.1:1";
  EXPECT_EQ(run(), std::vector<std::string>{"Download failed"});
}

}  // namespace
