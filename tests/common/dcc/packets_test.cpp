// DCC packets: every builder against the bytes worked out from the NMRA layouts, the send text with
// and without the check byte, and the packets no layout can carry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/dcc/cls_dcc_cmd.h"
#include "common/dcc/cls_dcc_commands.h"
#include "common/ui/text_table.h"

namespace {

using dcc::Check_Choice;
using dcc::cls_dcc_cmd;
using dcc::cls_dcc_commands;
using Bytes = std::vector<std::uint8_t>;

// The fields are whether the check byte is forced, the forced setting and the device type, judging
// by the cases below. Type 1 and type 2 get a check byte, while type 0 does not unless it is
// forced.
const Check_Choice kNone{};                     // no device type, no forcing
const Check_Choice kLodra{false, false, 1};

// bytes holds what the builder must produce before any check byte is added.
struct BuilderCase {
  const char* name;
  std::function<cls_dcc_cmd(const cls_dcc_commands&)> build;
  Bytes bytes;  // before the check byte
};

// Sets F0, F1, F4, F5, F8, F10, F13, F20, F21 and F28. FG1 then gives 100 1 1001 = 0x99 (F0 is bit
// 4), FG2 gives 1011 1001 = 0xB9, FG3 gives 1010 0010 = 0xA2, and FG4 and FG5 each get data 0x81
// from their lowest and highest function.
dcc::F_Array some_functions() {
  dcc::F_Array f{};
  for (int n : {0, 1, 4, 5, 8, 10, 13, 20, 21, 28}) f[static_cast<std::size_t>(n)] = 1;
  return f;
}

class Builders : public ::testing::TestWithParam<BuilderCase> {};

// Each builder must give its layout's bytes, and asking for the send text with no device type must
// not append a check byte.
TEST_P(Builders, GiveTheLayoutsBytes) {
  cls_dcc_cmd p = GetParam().build(cls_dcc_commands{});
  EXPECT_EQ(p.Bytes(), GetParam().bytes);
  p.Get_Send_String(kNone);
  EXPECT_EQ(p.Bytes(), GetParam().bytes);  // no check byte without a device type
}

using C = const cls_dcc_commands&;
// Worked values: address 128 gives 192 | 0, then 128, and 10239 = 0x27FF gives 192 + 39 = 231,
// then 255. Speed step 1 is sent as 2, plus 128 for direction 0, which is 130. For POM, CV 257 - 1
// = 256 puts 01 in the CC VV bits, giving 237. In basic accessory 2047, R and C are 1 and the
// inverted high bits are 000, giving 143.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Builders,
    ::testing::Values(
        // Address field: one byte up to 127, then 11AAAAAA AAAAAAAA.
        BuilderCase{"address_127", [](C c) { return c.Cmd_Speed_128(127, 0, 0, false); }, {127, 63, 128}},
        BuilderCase{"address_128", [](C c) { return c.Cmd_Speed_128(128, 0, 0, false); }, {192, 128, 63, 128}},
        BuilderCase{"address_10239", [](C c) { return c.Cmd_Speed_128(10239, 0, 0, false); }, {231, 255, 63, 128}},
        // 128 speed steps: 00111111 DSSSSSSS, 0 stop, 1 emergency stop, step n as n + 1.
        BuilderCase{"speed_0", [](C c) { return c.Cmd_Speed_128(3, 0, 0, false); }, {3, 63, 128}},
        BuilderCase{"speed_1", [](C c) { return c.Cmd_Speed_128(3, 1, 0, false); }, {3, 63, 130}},
        BuilderCase{"speed_estop", [](C c) { return c.Cmd_Speed_128(3, 5, 0, true); }, {3, 63, 129}},
        BuilderCase{"speed_126_reverse", [](C c) { return c.Cmd_Speed_128(3, 126, 1, false); }, {3, 63, 127}},
        // Function groups 100DDDDD, 1011DDDD, 1010DDDD, 11011110 and 11011111 with a data byte.
        BuilderCase{"fg1", [](C c) { return c.Cmd_FG1(3, some_functions()); }, {3, 0x99}},
        BuilderCase{"fg2", [](C c) { return c.Cmd_FG2(3, some_functions()); }, {3, 0xB9}},
        BuilderCase{"fg3", [](C c) { return c.Cmd_FG3(3, some_functions()); }, {3, 0xA2}},
        BuilderCase{"fg4", [](C c) { return c.Cmd_FG4(3, some_functions()); }, {3, 0xDE, 0x81}},
        BuilderCase{"fg5", [](C c) { return c.Cmd_FG5(3, some_functions()); }, {3, 0xDF, 0x81}},
        BuilderCase{"man", [](C c) { return c.cmd_MAN(3, true, true, false); }, {3, 62, 160}},
        BuilderCase{"ssp", [](C c) { return c.SSP(); }, {0, 65}},
        BuilderCase{"stop", [](C c) { return c.SSP_ohne_Nothalt(); }, {0, 64}},
        BuilderCase{"rerail_253", [](C c) { return c.Aufgleis_253(); }, {253, 15}},
        BuilderCase{"rerail_xf2", [](C c) { return c.Aufgleis_XF2(); }, {0, 0xDD, 2}},
        BuilderCase{"system_time", [](C c) { return c.Systemzeit(); }, {0, 194, 160, 20}},
        BuilderCase{"idle", [](C c) { return c.Nop(); }, {255, 0}},
        BuilderCase{"test_254", [](C c) { return c.Test_254(); }, {254, 255, 255}},
        // Consist control 0001001D, CV access short form 11110100 (CV 17/18), decoder control.
        BuilderCase{"consist", [](C c) { return c.Consist_Prog(3, 10, 1); }, {3, 19, 10}},
        BuilderCase{"long_address", [](C c) { return c.Short_Adr(3, 1000); }, {3, 244, 195, 232}},
        BuilderCase{"long_address_10239", [](C c) { return c.Short_Adr(3, 10239); }, {3, 244, 231, 255}},
        BuilderCase{"hard_reset", [](C c) { return c.Reset(3); }, {3, 1}},
        BuilderCase{"reset", [](C c) { return c.Ruecksetz(1000); }, {195, 232, 0}},
        // CV access long form 1110CCVV VVVVVVVV DDDDDDDD with the CV number - 1.
        BuilderCase{"pom_cv1", [](C c) { return c.POM_Prog(3, 1, 5); }, {3, 236, 0, 5}},
        BuilderCase{"pom_cv257", [](C c) { return c.POM_Prog(3, 257, 9); }, {3, 237, 0, 9}},
        BuilderCase{"pom_cv1024", [](C c) { return c.POM_Prog(3, 1024, 9); }, {3, 239, 255, 9}},
        BuilderCase{"pom_read", [](C c) { return c.POM_Read(3, 29, 0); }, {3, 228, 28, 0}},
        BuilderCase{"bit_write", [](C c) { return c.Bit_Prog(3, 1, 4, 7, 1); }, {3, 232, 3, 255}},
        // Basic accessory 10AAAAAA 1AAACDDR (high address bits inverted), extended 10AAAAAA 0AAA0AA1.
        BuilderCase{"acc_basic_0", [](C c) { return c.Cmd_Acc_Basic(0, 0, 1); }, {128, 248}},
        BuilderCase{"acc_basic_2047", [](C c) { return c.Cmd_Acc_Basic(2047, 1, 1); }, {191, 143}},
        BuilderCase{"acc_ext", [](C c) { return c.Cmd_Acc_Ext(1, 5); }, {129, 113, 5}},
        BuilderCase{"acc_pom", [](C c) { return c.Acc_POM_Prog(12, 3, 2); }, {131, 240, 236, 2, 2}},
        BuilderCase{"acc_pom_high_address", [](C c) { return c.Acc_POM_Prog(1000, 1, 1); }, {186, 192, 236, 0, 1}},
        BuilderCase{"acc_bit", [](C c) { return c.Acc_Bit_Prog(12, 1, 3, 5, 1); }, {131, 240, 232, 2, 253}},
        BuilderCase{"acc_pom_read", [](C c) { return c.Acc_POM_Read(12, 3, 0); }, {131, 240, 228, 2, 0}},
        BuilderCase{"acc_pom_read_cv0", [](C c) { return c.Acc_POM_Read(12, 0, 0); }, {}},
        // The older layout 0AAA11VV: 10 00000000 stands for CV 513.
        BuilderCase{"acc_pom_old", [](C c) { return c.Acc_POM_Prog_old(12, 3, 4); }, {131, 126, 2, 4}},
        BuilderCase{"acc_pom_ext", [](C c) { return c.Acc_POM_Prog_Ext(13, 3, 7); }, {131, 115, 236, 2, 7}},
        BuilderCase{"acc_nop", [](C c) { return c.Acc_NOP(13); }, {131, 120}}),
    [](const auto& i) { return std::string(i.param.name); });

struct SendCase {
  const char* name;
  std::function<cls_dcc_cmd(const cls_dcc_commands&)> build;
  Check_Choice choice;
  std::string text;
};
class SendText : public ::testing::TestWithParam<SendCase> {};

// The first Get_Send_String decides whether the check byte is appended, as the XOR of all bytes:
// 03 ^ 80 = 83 and 03 ^ 3F ^ 80 = BC. An empty packet gets "00" from a device that takes check
// bytes.
TEST_P(SendText, CheckByteDecidedOnceAtTheFirstCall) {
  cls_dcc_cmd p = GetParam().build(cls_dcc_commands{});
  const std::string first = p.Get_Send_String(GetParam().choice);
  EXPECT_EQ(first, GetParam().text);
  // Asked again, even with another choice, the text stays and no second check byte is added.
  const Integer length = p.Length();
  // The choice is flipped to a forced opposite setting, yet the text from the first call must come
  // back unchanged and the length must not grow.
  EXPECT_EQ(p.Get_Send_String(Check_Choice{true, !GetParam().choice.appends(), 0}), first);
  EXPECT_EQ(p.Get_Send_String(GetParam().choice), first);
  EXPECT_EQ(p.Length(), length);
}

const dcc::F_Array kOff{};
INSTANTIATE_TEST_SUITE_P(
    Choices, SendText,
    ::testing::Values(
        SendCase{"lodra", [](C c) { return c.Cmd_FG1(3, kOff); }, kLodra, "senddcc 03 80 83\r"},
        SendCase{"wenda", [](C c) { return c.Cmd_FG1(3, kOff); }, Check_Choice{false, false, 2}, "senddcc 03 80 83\r"},
        SendCase{"unidentified", [](C c) { return c.Cmd_FG1(3, kOff); }, kNone, "senddcc 03 80\r"},
        SendCase{"forced_off", [](C c) { return c.Cmd_FG1(3, kOff); }, Check_Choice{true, false, 1}, "senddcc 03 80\r"},
        SendCase{"forced_on", [](C c) { return c.Cmd_FG1(3, kOff); }, Check_Choice{true, true, 0}, "senddcc 03 80 83\r"},
        SendCase{"speed", [](C c) { return c.Cmd_Speed_128(3, 0, 0, false); }, kLodra, "senddcc 03 3F 80 BC\r"},
        SendCase{"system_time", [](C c) { return c.Systemzeit(); }, kLodra, "senddcc 00 C2 A0 14 76\r"},
        SendCase{"stop_check_65", [](C c) { return c.SSP(); }, kLodra, "senddcc 00 41 41\r"},
        SendCase{"idle_check_255", [](C c) { return c.Nop(); }, kLodra, "senddcc FF 00 FF\r"},
        SendCase{"empty_unidentified", [](C c) { return c.Acc_POM_Read(12, 0, 0); }, kNone, "senddcc\r"},
        SendCase{"empty_lodra", [](C c) { return c.Acc_POM_Read(12, 0, 0); }, kLodra, "senddcc 00\r"}),
    [](const auto& i) { return std::string(i.param.name); });

// Locomotive addresses above 10239 or below 0 are refused by every builder with Packet_Error. The
// text table loaded by Fill_Strings supplies the message.
TEST(Packets, LocomotiveAddressesBeyondTheLongRangeAreRefused) {
  Fill_Strings();
  const cls_dcc_commands c;
  const dcc::F_Array f{};
  for (Integer adr : {Integer{10240}, Integer{16383}, Integer{-1}}) {
    EXPECT_THROW(c.Cmd_Speed_128(adr, 0, 0, false), dcc::Packet_Error) << adr;
    EXPECT_THROW(c.Cmd_FG1(adr, f), dcc::Packet_Error) << adr;
    EXPECT_THROW(c.POM_Prog(adr, 1, 1), dcc::Packet_Error) << adr;
    EXPECT_THROW(c.Short_Adr(adr, 3), dcc::Packet_Error) << adr;
  }
  try {
    c.POM_Prog(10240, 1, 1);
  } catch (const dcc::Packet_Error& e) {
    // The message is the text for dcc_address_out_of_range followed by a blank and the refused
    // address.
    EXPECT_EQ(std::string(e.what()), OwnText("dcc_address_out_of_range") + " 10240");
  }
  // The new long address of CV 17/18: 10240 would make CV 17 = 232.
  for (Integer neu : {Integer{0}, Integer{10240}, Integer{-5}})
    EXPECT_THROW(c.Short_Adr(3, neu), dcc::Packet_Error) << neu;
  EXPECT_NO_THROW(c.Short_Adr(3, 1));
}

// A packet holds at most nine bytes: the tenth Add throws and the length stays 9.
TEST(Packets, ATenthByteIsRefused) {
  cls_dcc_cmd p;
  for (int i = 0; i < 9; ++i) p.Add(static_cast<Byte>(i));
  EXPECT_THROW(p.Add(9), dcc::Packet_Error);
  EXPECT_EQ(p.Length(), 9);
  // A full packet has no room for its check byte either.
  EXPECT_THROW(p.Get_Send_String(kLodra), dcc::Packet_Error);
}

}  // namespace
