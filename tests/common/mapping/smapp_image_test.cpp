// Writing mapping groups, the list entries, and the mapping editor's working copy: its CV image,
// change list, write order and closing.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/mapping/mod_sm_gruppen.h"
#include "common/mapping/smapp_image.h"
#include "tests/common/mapping/mapping_fixture.h"

namespace {

using GroupWriteTest = MappingTest;

// A project of CVs and names in memory that records what is written, in order.
class Recording_Host : public SMapp_Host {
 public:
  // CV values keyed by number; a number never written reads as 0.
  std::map<Long, Byte> cvs;
  std::array<std::string, 15> fa;
  std::array<std::string, 17> groups;
  // Every number passed to set_CV, in call order, including writes that keep the same value.
  std::vector<Long> written;
  std::vector<Long> inactivated;
  int refreshes = 0;
  bool modified = false;

  Byte CV(Long n) override { return cvs.count(n) ? cvs[n] : Byte{0}; }
  void set_CV(Long n, Byte v) override {
    written.push_back(n);
    // Only a value that differs marks the project, so writing an equal value does not.
    if (CV(n) != v) modified = true;
    cvs[n] = v;
  }
  void CV_Inaktiv_wenn_Std(Long n) override { inactivated.push_back(n); }
  std::string FA_Text(Integer o) override { return fa[static_cast<std::size_t>(o)]; }
  void set_FA_Text(Integer o, const std::string& s) override { fa[static_cast<std::size_t>(o)] = s; }
  std::string SM_Gruppen_Namen(Integer g) override { return groups[static_cast<std::size_t>(g)]; }
  void set_SM_Gruppen_Namen(Integer g, const std::string& s) override { groups[static_cast<std::size_t>(g)] = s; }
  void Set_Modified(bool state) override { modified = state; }
  void Refresh_After_Write() override { ++refreshes; }
};

// The range includes both ends, so range(430, 507) holds 78 numbers.
std::vector<Long> range(Long a, Long b) {
  std::vector<Long> v;
  for (Long n = a; n <= b; ++n) v.push_back(n);
  return v;
}
std::vector<Long> joined(std::initializer_list<std::vector<Long>> parts) {
  std::vector<Long> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// Position 1 is F0 with code 29, and positions 2 to 29 map to code position − 1. Position 30 (MAN)
// is code 30 as a key but 0 as an M key. Position 31 is only an M-key code (30), and -1 gives 0
// for both.
TEST_F(GroupWriteTest, KeyCodesOfListPositions) {
  const struct {
    Integer position, key, m_key;
  } cases[] = {{0, 0, 0}, {1, 29, 29}, {2, 1, 1}, {29, 28, 28}, {30, 30, 0}, {31, 0, 30}, {32, 31, 31}, {-1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SM_Key_Code(c.position), c.key) << c.position;
    EXPECT_EQ(SM_M_Key_Code(c.position), c.m_key) << c.position;
  }
}

TEST_F(GroupWriteTest, EveryStoredByteComesBackAsItWasRead) {
  // Key codes 0..31 with both flags, every M-key byte, output bytes with bit 4 clear.
  for (int key = 0; key < 256; key += 1) {
    if (key & 32) continue;  // bit 5 is written as 0
    cvs({{430, static_cast<Byte>(key)}, {431, static_cast<Byte>(key ^ 0x5A)}, {432, 0xA5}, {433, 14}, {434, 0xEF}, {435, 0}});
    // The M-key byte is the key XOR 0x5A, so it moves through values different from the key byte
    // while both are checked to survive a read and write.
    const auto bytes = SM_Gruppe_Bytes(Read_SM_Gruppe(0));
    const Byte m = static_cast<Byte>(key ^ 0x5A);
    EXPECT_EQ(bytes[0], key) << key;
    EXPECT_EQ(bytes[1], m) << key;
    EXPECT_EQ(bytes[2], 0xA5);
    EXPECT_EQ(bytes[3], 14);
    EXPECT_EQ(bytes[4], 0xEF);
  }
  // A read-write cycle does not keep bit 4 of an output byte.
  cv(432, 0xB5);
  EXPECT_EQ(SM_Gruppe_Bytes(Read_SM_Gruppe(0))[2], 0xA5) << "bit 4 is dropped";
}

// Key 6 (F5) is code 5, and the two flags add 128 + 64, giving 197. Output FA0f is code 14, and
// PWM group 3 adds 3 << 5 = 96, giving 110. M_Aus_Rw alone sets bit 5 of the M-key byte.
TEST_F(GroupWriteTest, ByteRulesOfTheEditor) {
  SM_Gruppe_Rec r;
  r.F_Taste = 6;  // F5
  r.F_Inv = 1;
  r.Zweitadresse = 1;
  r.FA[0] = 1;  // FA0f
  r.PWM_Gruppe[0] = 3;
  r.M_Taste = 30;  // "MAN" in the dialog's M-key list
  r.M_Aus_Rw = 1;
  auto b = SM_Gruppe_Bytes(r);
  EXPECT_EQ(b[0], 197);
  EXPECT_EQ(b[1], 32) << "MAN as M key is code 0";
  EXPECT_EQ(b[2], 110);
  r.Ohne_M = true;
  EXPECT_EQ(SM_Gruppe_Bytes(r)[1], 255);
  cv(508, 0xFF);
  // A PWM byte of 0xFF reads and packs back unchanged. {31, 0, 0, 0} packs as 31 << 3 = 248, with
  // the three low flag bits clear.
  EXPECT_EQ(PWM_Gruppe_Byte(Read_PWM_Gruppe(0)), 255);
  EXPECT_EQ(PWM_Gruppe_Byte({31, 0, 0, 0}), 248);
}

// Sprache 0 gives the German designations and 1 the English ones. The key list has the extra MAN
// entry only when asked for it. The output list puts an entry at position 0 ahead of the 15
// outputs, so output 3 (FA2) sits at position 4 and shows its name before the designation.
TEST_F(GroupWriteTest, ListEntries) {
  common_ctx().Sprache = 0;
  const auto keys = SM_Key_List(true);
  ASSERT_EQ(keys.size(), 31u);
  EXPECT_EQ(keys[1], "F0");
  EXPECT_EQ(keys[30], "MAN");
  EXPECT_EQ(SM_Key_List(false).size(), 30u);
  std::array<std::string, 15> texts;
  for (Integer o = 0; o <= 14; ++o) texts[static_cast<std::size_t>(o)] = SM_Output_List_Text(o, o == 3 ? "Kabine" : "");
  const auto outputs = SM_Output_List(texts);
  ASSERT_EQ(outputs.size(), 16u);
  EXPECT_EQ(outputs[1], "FA0f");
  EXPECT_EQ(outputs[2], "FA0r");
  EXPECT_EQ(outputs[4], "Kabine  (FA2)");
  EXPECT_EQ(outputs[15], "FA13");
  EXPECT_EQ(SM_PWM_Group_List(), (std::vector<std::string>{"-", "1", "2", "3", "4", "5", "Aus", "not used"}));
  common_ctx().Sprache = 1;
  EXPECT_EQ(SM_Output_Designation(0), "FO0f");
  EXPECT_EQ(SM_On_Off_List(), (std::vector<std::string>{"On", "Off"}));
  EXPECT_EQ(SM_Yes_No_List(), (std::vector<std::string>{"Yes", "No"}));
}

// Find_Changes lists only the CVs whose computed value differs from the host, in CV order.
// Export_CVs writes the whole block, not just the changes, in the order 430–507, 508–512, 800–823.
// It calls CV_Inaktiv_wenn_Std for the same numbers in the same order.
TEST(SMappImage, ChangeListOrderAndWriteOrder) {
  Recording_Host host;
  SMapp_Image image;
  image.Import_CVs(host);
  image.Tab.Gruppen[0].F_Taste = 4;       // F3 -> CV 430 = 3
  image.Tab.Gruppen[13].F_Taste = 2;      // F1 -> CV 800 = 1
  // PWM 20 is stored as 20 << 3 = 160.
  image.Tab.Zusatz[1] = {20, 0, 0, 0};    // CV 509 = 160
  image.Calc_CVs();
  EXPECT_TRUE(image.Find_Changes(host));
  EXPECT_EQ(image.Aenderungen_Text, "CV430=3, CV800=1, CV509=160");
  image.Export_CVs(host);
  EXPECT_EQ(host.written, joined({range(430, 507), range(508, 512), range(800, 823)}));
  EXPECT_EQ(host.inactivated, host.written);
  EXPECT_FALSE(image.Find_Changes(host));
  EXPECT_EQ(image.Aenderungen_Text, "");

  // After the export the image matches the host, so only this edit shows up, and the text ends
  // without a separator.
  image.Tab.Gruppen[0].Ohne_M = true;
  image.Calc_CVs();
  EXPECT_TRUE(image.Find_Changes(host));
  EXPECT_EQ(image.Aenderungen_Text, "CV431=255") << "no trailing separator";
}

// Reset sets the group CVs to 0 and the PWM bytes to 248, which is PWM 31 with no flags. Answering
// yes writes them, refreshes once and leaves the project marked.
TEST(SMappImage, ResetAnsweredYesWritesZerosAnd248) {
  Recording_Host host;
  for (Long n : joined({range(430, 512), range(800, 823)})) host.cvs[n] = 7;
  SMapp_Image image;
  image.Import_CVs(host);
  image.Reset();
  image.Write_Back(host, [](const std::string&) { return true; });
  for (Long n : joined({range(430, 507), range(800, 823)})) EXPECT_EQ(host.cvs[n], 0) << n;
  for (Long n : range(508, 512)) EXPECT_EQ(host.cvs[n], 248) << n;
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_TRUE(host.modified);
}

// A move fails past either end (group 0 going up, group 16 going down). A successful move carries
// the name along with the CVs; here key byte 5 is read as position 6.
TEST(SMappImage, MovingAGroupTakesItsNameAndStopsAtTheEnds) {
  Recording_Host host;
  host.groups[0] = "Licht";
  host.cvs[430] = 5;
  SMapp_Image image;
  image.Import_CVs(host);
  EXPECT_FALSE(image.Move_Group(0, -1));
  EXPECT_FALSE(image.Move_Group(16, 1));
  EXPECT_TRUE(image.Move_Group(0, 1));
  EXPECT_EQ(image.Tab.Gruppen[1].Name, "Licht");
  EXPECT_EQ(image.Tab.Gruppen[1].F_Taste, 6);
  EXPECT_EQ(image.Tab.Gruppen[0].F_Taste, 0);
}

// Swap_Outputs takes output indices (2 is FA1, 5 is FA4), while group FA entries hold list
// positions one higher. So 3 and 6 are exchanged in every group, and other entries stay as they
// were.
TEST(SMappImage, SwapExchangesNamesAndEveryReference) {
  Recording_Host host;
  host.fa[2] = "Kabine 1";  // FA1
  host.fa[5] = "Kabine 2";  // FA4
  SMapp_Image image;
  image.Import_CVs(host);
  image.Tab.Gruppen[0].FA = {3, 6, 0, 1};   // FA1, FA4 (list positions = output + 1)
  image.Tab.Gruppen[7].FA = {6, 0, 3, 3};
  image.Swap_Outputs(2, 5);
  EXPECT_EQ(image.FA_Namen[2], "Kabine 2");
  EXPECT_EQ(image.FA_Namen[5], "Kabine 1");
  EXPECT_EQ(image.Tab.Gruppen[0].FA, (std::array<Integer, 4>{6, 3, 0, 1})) << "a group that uses both keeps both";
  EXPECT_EQ(image.Tab.Gruppen[7].FA, (std::array<Integer, 4>{3, 0, 6, 6}));
}

// In the first two cases there is a CV change, answered yes or no; in the third nothing changed.
// FA[0] = 3 (FA1) becomes 6 (FA4) through the swap, which is code 4, hence CV432=4. The swapped
// names are written with the CVs, or when there was nothing to ask.
TEST(SMappImage, ClosingWritesNamesOnlyWithTheCvsOrWhenNothingChanged) {
  const struct {
    bool change, yes;
    bool names_swapped;
  } cases[] = {{true, true, true}, {true, false, false}, {false, false, true}};
  for (const auto& c : cases) {
    Recording_Host host;
    host.fa[2] = "A";
    host.fa[5] = "B";
    SMapp_Image image;
    image.Import_CVs(host);
    image.Tab.Gruppen[3].Name = "Neu";
    if (c.change) image.Tab.Gruppen[0].FA[0] = 3;
    image.Swap_Outputs(2, 5);
    int asked = 0;
    image.Write_Back(host, [&](const std::string& q) {
      ++asked;
      EXPECT_EQ(q, "Änderungen übernehmen?\rCV432=4") << "FA1 became FA4";
      return c.yes;
    });
    EXPECT_EQ(asked, c.change ? 1 : 0);
    EXPECT_EQ(host.fa[2], c.names_swapped ? "B" : "A") << c.change << c.yes;
    EXPECT_EQ(host.groups[3], "Neu") << "group names are written in every case";
    EXPECT_TRUE(host.modified) << "a changed name marks the project";
    EXPECT_EQ(host.cvs[432], c.change && c.yes ? 4 : 0);
  }
}

// Set_FA_Name writes the name to the host at once. Retyping the stored name leaves the modified
// flag alone.
TEST(SMappImage, TypedNameIsStoredAtOnceAndMarksOnlyARealChange) {
  Recording_Host host;
  host.fa[4] = "Rauch";
  SMapp_Image image;
  image.Import_CVs(host);
  image.Set_FA_Name(host, 4, "Rauch");
  EXPECT_FALSE(host.modified);
  image.Set_FA_Name(host, 4, "Dampf");
  EXPECT_EQ(host.fa[4], "Dampf");
  EXPECT_TRUE(host.modified);
}

}  // namespace
