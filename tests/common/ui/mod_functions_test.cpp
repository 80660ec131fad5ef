/*
 * Checks the path, bit, decimal-digit and file helpers. Paths split at either slash kind and
 * extensions are cut at the last point. Bit and digit edits work on 16-bit values and throw
 * vb::OverflowError when a result leaves that range. The file and folder tests run against a
 * temporary folder, including a folder creator that reports some failures by false and lets others
 * throw.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/ui/mod_functions.h"
#include "tests/support/test_env.h"

namespace {

TEST(ModFunctionsPaths, PiecesOfPaths) {
  struct { const char* in; const char* path; const char* name; } cases[] = {
      {"C:\\x\\f.ksq", "C:\\x\\", "f.ksq"},
      {"f.ksq", "", "f.ksq"},
      {"C:\\x\\", "C:\\x\\", ""},
      {"", "", ""},
      {"/home/u/p.ksq", "/home/u/", "p.ksq"},
      {"C:\\mixed/dir\\a.wav", "C:\\mixed/dir\\", "a.wav"},
      {"/a/b\\c", "/a/b\\", "c"},
  };
  // Either separator counts and the last one wins; the path keeps it, and an input ending in one
  // has an empty name.
  for (auto c : cases) {
    EXPECT_EQ(Get_Path(c.in), c.path) << c.in;
    EXPECT_EQ(Get_File_Name(c.in), c.name) << c.in;
  }
}

TEST(ModFunctionsPaths, StripExtensionCutsAtTheLastPointAnywhere) {
  struct { const char* in; const char* out; } cases[] = {
      {"C:\\my.dir\\file", "C:\\my"}, {"/my.dir/file", "/my"}, {"file", "file"},
      {"a.b.ksq", "a.b"}, {"C:\\x\\f.ksq", "C:\\x\\f"}, {"", ""}};
  // A point in a folder name counts too, so "C:\my.dir\file" loses everything after "my".
  for (auto c : cases) EXPECT_EQ(Strip_Extension(c.in), c.out) << c.in;
}

TEST(ModFunctionsBits, BitsOfValues) {
  EXPECT_EQ(Get_Bit(5, 2), 1);
  EXPECT_EQ(Get_Bit(5, 1), 0);
  // −1 has all 16 bits set, so bit 15 is 1.
  EXPECT_EQ(Get_Bit(-1, 15), 1);
  EXPECT_TRUE(Is_Bit_Set(5, 2));
  EXPECT_FALSE(Is_Bit_Set(5, 1));
  EXPECT_TRUE(Is_Bit_Set(0x40000000, 30));
  // Bit 30 of a 32-bit value works, while asking for bit 31 throws overflow.
  EXPECT_THROW(Is_Bit_Set(1, 31), vb::OverflowError);
  struct { Integer v, n; bool set; Integer out; } cases[] = {
      {255, 3, false, 247}, {0x1FF, 3, false, 247}, {0, 7, true, 128}, {128, 7, true, 128},
      {0x100, 0, true, 0x101}, {0x1FF, 8, false, 0x1FF}, {0, 14, true, 16384}};
  for (auto c : cases) EXPECT_EQ(Change_Bit(c.v, c.n, c.set), c.out) << c.v << "," << c.n;
  EXPECT_THROW(Change_Bit(0, 15, true), vb::OverflowError);  // 32768 is beyond 16 bits
}

TEST(ModFunctionsBits, DecimalDigits) {
  EXPECT_EQ(Get_Einer(234), 4);
  EXPECT_EQ(Get_Zehner(234), 3);
  EXPECT_EQ(Get_Zehner(7), 0);
  // Set_Einer replaces the last decimal digit and Set_Zehner the one before it: 234 → 237, 234 →
  // 254, and 9 → 99.
  EXPECT_EQ(Set_Einer(234, 7), 237);
  EXPECT_EQ(Set_Zehner(234, 5), 254);
  EXPECT_EQ(Set_Zehner(9, 9), 99);
  EXPECT_EQ(Set_Zehner(32709, 5), 32759);
  // 32760 with last digit 9 would be 32769, and 32709 with tens digit 9 would be 32799, both past
  // 32767.
  EXPECT_THROW(Set_Einer(32760, 9), vb::OverflowError);
  EXPECT_THROW(Set_Zehner(32709, 9), vb::OverflowError);
}

TEST(ModFunctionsBits, Nibbles) {
  EXPECT_EQ(Get_High_Nibble(0x5A), 5);
  EXPECT_EQ(Get_Low_Nibble(0x5A), 0xA);
  EXPECT_EQ(Set_High_Nibble(0x5A, 3), 0x3A);
  EXPECT_EQ(Set_Low_Nibble(0x5A, 3), 0x53);
  // The high part is shifted by four bits: 2047 × 16 + 15 = 32767 fits, while 2048 × 16 + 15 =
  // 32783 does not.
  EXPECT_EQ(Set_High_Nibble(0xFF, 2047), 32767);
  EXPECT_THROW(Set_High_Nibble(0xFF, 2048), vb::OverflowError);
  EXPECT_THROW(Set_Low_Nibble(0xF0, 32767), vb::OverflowError);
}

class ModFunctionsFiles : public testenv::ContextTest {};

TEST_F(ModFunctionsFiles, FileAndFolderTests) {
  testenv::write_file(tmp() + "d/file.txt", "x");
  // File_Exists is case sensitive and false for a folder and for an empty path; Folder_Exists
  // accepts a trailing slash and is false for a file.
  EXPECT_TRUE(File_Exists(tmp() + "d/file.txt"));
  EXPECT_FALSE(File_Exists(tmp() + "d"));
  EXPECT_FALSE(File_Exists(tmp() + "d/File.txt"));
  EXPECT_FALSE(File_Exists(""));
  EXPECT_TRUE(Folder_Exists(tmp() + "d"));
  EXPECT_TRUE(Folder_Exists(tmp() + "d/"));
  EXPECT_FALSE(Folder_Exists(tmp() + "d/file.txt"));
  EXPECT_FALSE(Folder_Exists(""));
}

TEST_F(ModFunctionsFiles, CreateFolderPath) {
  testenv::write_file(tmp() + "file", "x");
  // A file in the way makes creation fail, at the file itself or below it, and the file's content
  // stays as it was.
  EXPECT_FALSE(Create_Folder_Path(tmp() + "file"));
  EXPECT_FALSE(Create_Folder_Path(tmp() + "file/sub"));
  EXPECT_EQ(testenv::read_file(tmp() + "file"), "x");

  EXPECT_TRUE(Create_Folder_Path(tmp() + "new/two/"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp() + "new/two"));
  // An existing folder counts as success.
  EXPECT_TRUE(Create_Folder_Path(tmp() + "new/two"));  // already there
  EXPECT_FALSE(Create_Folder_Path(""));
  // Without its relative root the path is refused and nothing is made.
  EXPECT_FALSE(Create_Folder_Path("no-such-relative-root/sub"));
  EXPECT_FALSE(std::filesystem::exists("no-such-relative-root"));
}

TEST_F(ModFunctionsFiles, CreationErrorReachesTheCaller) {
  // /proc exists but takes no new folders, not even from root.
  EXPECT_THROW(Create_Folder_Path("/proc/korva-test-folder/sub"), std::filesystem::filesystem_error);
}

}  // namespace
