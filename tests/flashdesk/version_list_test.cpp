/*
 * Tests reading the version list and the checks on what it names. Read_Version_List takes the
 * Decodersw, KLV_Setup and Projekt blocks and passes over any other block. Parse_Date_DMY reads
 * day-month-year dates, and Acceptable_Software_Name and Acceptable_Location filter the file name
 * and the URL the list gives.
 */
#include "flashdesk/version_list.h"

#include <gtest/gtest.h>

namespace {

using namespace flashdesk;

TEST(VersionList, ReadsTheDecoderSoftwareBlockAndSkipsOthers) {
  // A block runs from its name to the same name with a leading slash. Fields are name,value pairs:
  // spaces around them are trimmed, and a quoted value keeps its comma. The Other block is
  // ignored.
  const std::string list =
      "Projekt,Name,\"A, B\",ID,3,Unknown,junk,Location,http://x/,/Projekt\r\n"
      "Other,Version,99,Datei,evil.kfw,/Other\r\n"
      "KLV_Setup,Version,5,Datei,setup.exe,/KLV_Setup\r\n"
      "Decodersw\r\n  Version , 12\r\nDatum,15.03.2023\r\nLocation,https://h.example/sw/\r\n"
      "Datei,DS_2023.kfw\r\n/Decodersw\r\n";
  const auto v = Read_Version_List(list);
  ASSERT_EQ(v.projects.size(), 1u);
  EXPECT_EQ(v.projects[0].Name, "A, B");
  EXPECT_EQ(v.projects[0].ID, "3");
  EXPECT_EQ(v.projects[0].Location, "http://x/");  // unknown fields are passed over one by one
  EXPECT_EQ(v.klv_setup.Version, "5");
  EXPECT_EQ(v.version, 12);
  ASSERT_TRUE(v.date);
  EXPECT_EQ(*v.date, (Civil_Date{2023, 3, 15}));
  EXPECT_EQ(v.location, "https://h.example/sw/");
  EXPECT_EQ(v.file, "DS_2023.kfw");
}

TEST(VersionList, ABlockWithoutItsEndSwallowsTheRest) {
  // Other has no /Other, so the Decodersw block after it is read as part of Other and yields no
  // version and no file.
  const auto v = Read_Version_List("Other,a,b\r\nDecodersw,Version,3,Datei,DS.kfw,/Decodersw\r\n");
  EXPECT_EQ(v.version, 0);
  EXPECT_EQ(v.file, "");
}

TEST(VersionList, MissingOrBadVersionIsZero) {
  EXPECT_EQ(Read_Version_List("Decodersw,Datei,DS.kfw,/Decodersw").version, 0);
  EXPECT_EQ(Read_Version_List("Decodersw,Version,abc,Datei,DS.kfw,/Decodersw").version, 0);
  // Version 0 counts the same as a missing version.
  EXPECT_EQ(Read_Version_List("Decodersw,Version,0,/Decodersw").version, 0);
}

TEST(DateDMY, WhateverTheLocale) {
  EXPECT_EQ(Parse_Date_DMY("15.03.2023"), (Civil_Date{2023, 3, 15}));
  // Spaces separate the parts as well as dots, and 29.02 is accepted only in a leap year.
  EXPECT_EQ(Parse_Date_DMY("1 2 2024"), (Civil_Date{2024, 2, 1}));
  EXPECT_EQ(Parse_Date_DMY("29.02.2024"), (Civil_Date{2024, 2, 29}));
  for (const char* bad : {"29.02.2023", "32.01.2023", "15.13.2023", "2023-03-15", "15.03", "", "a.b.c"})
    EXPECT_FALSE(Parse_Date_DMY(bad)) << bad;
}

TEST(ListNames, OnlyPlainSoftwareNamesAndWebLocations) {
  for (const char* ok : {"DS1.kfw", "DECODERSW.DAT", "x.KfW"}) EXPECT_TRUE(Acceptable_Software_Name(ok)) << ok;
  // Back-slash climbs, sub-folders, drive prefixes, a double dot, other extensions, the empty name
  // and .kfw not at the end are all refused.
  for (const char* bad : {"..\\x.kfw", "sub/DS1.kfw", "C:DS1.kfw", "a..kfw", "DS1.exe", "", ".kfw.txt"})
    EXPECT_FALSE(Acceptable_Software_Name(bad)) << bad;
  for (const char* ok : {"http://h/", "HTTPS://h.example/sw/", "http://127.0.0.1:8080/x/"})
    EXPECT_TRUE(Acceptable_Location(ok)) << ok;
  for (const char* bad : {"file:///etc/", "ftp://h/", "h/sw/", "https:///x", ""})
    EXPECT_FALSE(Acceptable_Location(bad)) << bad;
}

}  // namespace
