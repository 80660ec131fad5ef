/*
 * Tests safe_file's writing and reading of files in the test's temporary folder. write_file
 * replaces a file as a whole and reports a Failure cause derived from the errno value. On failure
 * the old contents stay and no temporary file is left. A replacement goes through symlinks and
 * keeps the target's permission bits. Piece_Reader reads pieces of a given size at given offsets.
 */
#include "common/platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>

#include "tests/support/test_env.h"
#include "tests/support/write_failure.h"

namespace {

using safe_file::Failure;

class SafeFileTest : public testenv::ContextTest {
 protected:
  // Hidden files count too, so a leftover temporary file of any name would show.
  int files_in_tmp() const { return static_cast<int>(QDir(QString::fromStdString(tmp())).entryList(QDir::Files | QDir::Hidden).size()); }
};

TEST(SafeFile, CausesOfErrnoValues) {
  const std::pair<int, Failure> cases[] = {
      {0, Failure::None},          {ENOSPC, Failure::No_Space},      {EDQUOT, Failure::No_Space},
      {EFBIG, Failure::No_Space},  {EACCES, Failure::Not_Permitted}, {EPERM, Failure::Not_Permitted},
      {EROFS, Failure::Not_Permitted}, {EISDIR, Failure::Is_Folder}, {EIO, Failure::Other},
      {ENOENT, Failure::Other}};
  // Full-disk, quota and file-size errors all give No_Space. Permission and read-only filesystem
  // errors give Not_Permitted. Unlisted errors such as ENOENT give Other.
  for (const auto& [e, f] : cases) EXPECT_EQ(safe_file::failure_of(e), f) << e;
}

TEST_F(SafeFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
  const std::string file = tmp() + "a.bin";
  testenv::write_file(file, "old");
  {
    testenv::FailingWrites full_disk;
    EXPECT_EQ(safe_file::write_file(file, std::string(4096, 'x')), Failure::No_Space);
  }
  EXPECT_EQ(testenv::read_file(file), "old");
  EXPECT_EQ(files_in_tmp(), 1) << "no temporary file left behind";

  const std::string folder = tmp() + "folder";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  EXPECT_EQ(safe_file::write_file(folder, "x"), Failure::Is_Folder);
  // Writing to a folder's path fails without removing the folder.
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists());

  EXPECT_EQ(safe_file::write_file(tmp() + "missing/a.bin", "x"), Failure::Other);
  EXPECT_FALSE(safe_file::write_all(tmp() + "missing/a.bin", "x"));
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsPermissionsAndLinks) {
  const std::string file = tmp() + "a.bin";
  testenv::write_file(file, "old");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  const std::string link = tmp() + "link.bin";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

  EXPECT_EQ(safe_file::write_file(link, "new"), Failure::None);
  EXPECT_EQ(testenv::read_file(file), "new");
  struct stat st{};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link still points at the file";
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The two files are the target and the link, so the link was not replaced by a regular file.
  EXPECT_EQ(files_in_tmp(), 2);
}

TEST_F(SafeFileTest, AReadOnlyFileIsNotReplaced) {
  const std::string file = tmp() + "a.bin";
  testenv::write_file(file, "old");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  const std::string link = tmp() + "link.bin";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  // A file without write permission is refused with Read_Only, whether named directly or through
  // its link.
  for (const std::string& path : {file, link}) {
    EXPECT_EQ(safe_file::write_file(path, "new"), Failure::Read_Only) << path;
    EXPECT_FALSE(safe_file::write_all(path, "new")) << path;
  }
  EXPECT_EQ(testenv::read_file(file), "old");
  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(files_in_tmp(), 2) << "no temporary file left behind";
  // Writable again, it is replaced.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(safe_file::write_file(file, "new"), Failure::None);
  EXPECT_EQ(testenv::read_file(file), "new");
}

TEST_F(SafeFileTest, PiecesOfAFile) {
  const std::string path = tmp() + "p.bin";
  testenv::write_file(path, "0123456789");
  auto r = safe_file::Piece_Reader::open(path);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size(), 10u);
  std::vector<std::uint8_t> b(3);
  EXPECT_TRUE(r->read(4, b));
  EXPECT_EQ(std::string(b.begin(), b.end()), "456");
  EXPECT_TRUE(r->read(7, b));
  EXPECT_EQ(std::string(b.begin(), b.end()), "789");
  // Offset 8 leaves only 2 of the 3 bytes the buffer asks for, so the read fails.
  EXPECT_FALSE(r->read(8, b));  // two bytes left there
  // An empty read at the very end of the file succeeds.
  EXPECT_TRUE(r->read(10, std::span<std::uint8_t>()));
  for (const std::string& bad : {tmp() + "missing.bin", tmp()}) EXPECT_FALSE(safe_file::Piece_Reader::open(bad)) << bad;
}

}  // namespace
