/*
 * Checks net::Download_File_Fresh against a local test HTTP server. Each call fetches again and
 * replaces the target, and a redirect on the same host is followed. 404 and 500 answers, a
 * redirect to another host, non-HTTP schemes and malformed URLs fail without touching the existing
 * file. A trickling transfer is cut at the deadline, and an empty answer or an unwritable target
 * path also fails.
 */
#include "common/platform/download.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "tests/support/http_server.h"
#include "tests/support/test_env.h"

namespace {

class DownloadTest : public testenv::ContextTest {
 protected:
  // A fresh server for each test, so request counts start at 0.
  testenv::Http_Server srv;
};

TEST_F(DownloadTest, FetchesFreshEveryTimeAndReplacesTheFile) {
  ASSERT_TRUE(srv.listening());
  const std::string file = tmp() + "list.txt";
  srv.set("/a.txt", "first");
  ASSERT_TRUE(net::Download_File_Fresh(srv.base() + "/a.txt", file));
  EXPECT_EQ(testenv::read_file(file), "first");
  srv.set("/a.txt", "second, changed on the server");
  ASSERT_TRUE(net::Download_File_Fresh(srv.base() + "/a.txt", file));
  EXPECT_EQ(testenv::read_file(file), "second, changed on the server");
  // Two calls made two requests, so no cached copy was used.
  EXPECT_EQ(srv.requests("/a.txt"), 2);
}

TEST_F(DownloadTest, FailuresLeaveTheOldFile) {
  const std::string file = tmp() + "keep.txt";
  testenv::write_file(file, "old");
  srv.set("/gone", "", 404);
  srv.set("/err", "boom", 500);
  // A redirect to another host is refused, not followed.
  srv.redirect("/away", "http://localhost.invalid/x");
  for (const std::string& url : {srv.base() + "/gone", srv.base() + "/err", srv.base() + "/away",
                                std::string("file://") + file, std::string("ftp://127.0.0.1/x"),
                                std::string("not a url")}) {
    EXPECT_FALSE(net::Download_File_Fresh(url, file)) << url;
    EXPECT_EQ(testenv::read_file(file), "old") << url;
  }
}

TEST_F(DownloadTest, FollowsARedirectOnTheSameHost) {
  srv.redirect("/old", "/new");
  srv.set("/new", "moved");
  const std::string file = tmp() + "r.txt";
  ASSERT_TRUE(net::Download_File_Fresh(srv.base() + "/old", file));
  EXPECT_EQ(testenv::read_file(file), "moved");
}

// A server that keeps a transfer alive with a byte now and then ends at the deadline, and one that
// answers with nothing has delivered no file: both fail and leave the old file as it was.
TEST_F(DownloadTest, ATricklingAnswerEndsAtTheDeadlineAndAnEmptyOneFails) {
  const std::string file = tmp() + "keep.bin";
  // The old content includes a NUL, CR LF and a non-ASCII byte, so the byte-exact compare notices
  // any partial rewrite.
  const std::string old("old\0\r\n\xff", 7);
  testenv::write_file(file, old);
  srv.trickle("/slow", 100000, 100);
  srv.set("/empty", "");
  net::Download_Options opt;
  opt.deadline_ms = 1000;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(net::Download_File_Fresh(srv.base() + "/slow", file, opt));
  // The deadline bounds the whole transfer, not the gap between bytes, so the trickle fails after
  // about 1000 ms.
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(testenv::read_file(file), old);
  clock.restart();
  EXPECT_FALSE(net::Download_File_Fresh(srv.base() + "/empty", file, opt));
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(testenv::read_file(file), old);
  // One request each: a failure is not retried.
  EXPECT_EQ(srv.requests("/slow"), 1);
  EXPECT_EQ(srv.requests("/empty"), 1);
}

TEST_F(DownloadTest, AnUnwritableTargetFails) {
  srv.set("/a", "x");
  // The target's folders do not exist, so the download fails.
  EXPECT_FALSE(net::Download_File_Fresh(srv.base() + "/a", tmp() + "no/such/folder/a"));
}

}  // namespace
