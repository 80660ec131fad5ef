/*
 * Exercises cls_project on the fresh project that ProjectTest provides. The tests cover CV reads
 * and writes and the modified flag, name tables of fixed size, project size and line
 * compatibility, the steam and diesel set accessors that follow the current sound sequence,
 * fixed-index record and flash-header directory accessors, image readers, section writers and the
 * cab display block. Many cases pin the edges: an index out of range throws std::out_of_range, a
 * value too wide for its field throws vb::OverflowError, and a refused section write does not
 * advance SectionPos.
 */
#include <gtest/gtest.h>

#include "common/project/Module_ksq.h"
#include "common/project/mod_gui.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/common/project/project_fixture.h"

using Bytes = std::vector<std::uint8_t>;

namespace {
class Project : public ProjectTest {};
}  // namespace

TEST_F(Project, WritingACvMarksTheProjectModifiedOnlyOnARealChange) {
  add_cv(5, 7);
  int captions = 0;
  // The hook counts caption updates; writing 7, which the CV already holds, leaves the flag clear,
  // and the two real changes that follow raise it only once.
  common_ctx().Update_Caption_Hook = [&] { ++captions; };
  p().set_CV(5, 7);
  EXPECT_FALSE(common_ctx().Project_Modified);
  p().set_CV(5, 9);
  EXPECT_TRUE(common_ctx().Project_Modified);
  EXPECT_EQ(p().CV(5), 9);
  p().set_CV(5, 10);
  EXPECT_EQ(captions, 1) << "the flag was set once";
  EXPECT_EQ(p().CV(77), 0) << "a CV the table lacks reads 0";
  // An active CVW entry holding 300 cannot be returned by CV, which throws vb::OverflowError
  // rather than handing back a truncated value.
  p().CVW.Get_Obj_Res(6, 0);
  add_cv(6);
  p().CVW.Get_Obj(6)->Wert = 300;
  p().CVW.Get_Obj(6)->Aktiv = true;
  EXPECT_THROW(p().CV(6), vb::OverflowError);
}

TEST_F(Project, InactiveWhenStandardClearsOnlyCommonCvsAtTheirResetValue) {
  add_cv(3, 4);
  add_cv(520, 0);
  p().CVC.Find(3)->set_Wert(4);
  p().CVC.Find(3)->set_Aktiv(true);
  // CV 3 is deactivated only while its value equals the reset value 4; once the value is 5, the
  // same call leaves it active.
  p().CV_Inaktiv_wenn_Std(3);
  EXPECT_FALSE(p().CVC.Find(3)->Aktiv());
  p().CVC.Find(3)->set_Wert(5);
  p().CV_Inaktiv_wenn_Std(3);
  EXPECT_TRUE(p().CVC.Find(3)->Aktiv());
  auto loco = p().CVC.Find(520);
  loco->set_Lokspez(true);
  loco->set_Aktiv(true);
  p().CV_Inaktiv_wenn_Std(520);
  EXPECT_TRUE(loco->Aktiv()) << "a loco-specific CV is left alone";
  // CV 99 is not in the table, so the lookup throws instead of returning a default.
  EXPECT_THROW(p().CV_Inaktiv_wenn_Std(99), std::out_of_range);
}

TEST_F(Project, LoksetCvsFromAnImageBecomeLocoSpecificExceptInCvSets) {
  // With steam loco set 1 current, a CV written from an image becomes loco-specific and active;
  // with set 201 current, the value is still stored in the set but Lokspez stays false.
  p().Set_Lokset_CV(520, 17);
  EXPECT_TRUE(p().CVW.Get_Obj(520)->Lokspez);
  EXPECT_TRUE(p().CVW.Get_Obj(520)->Aktiv);
  EXPECT_EQ(Akt_Lokset().CVWert(520), 17);
  common_ctx().AktLokset = p().Loksets.Get_Obj(201);
  p().Set_Lokset_CV(30, 4);
  EXPECT_FALSE(p().CVW.Get_Obj(30)->Lokspez);
  EXPECT_EQ(Akt_Lokset().CVWert(30), 4);
}

TEST_F(Project, NameTablesKeepTheirSizes) {
  // Key info is stored for indexes up to 29; a write at 30 is dropped and reads back empty, and a
  // negative index throws. FT_Namen_Cnt counts only the non-empty names.
  p().set_TastenInfo(29, "F28");
  p().set_TastenInfo(30, "lost");
  p().set_TastenInfo(0, "Licht");
  EXPECT_EQ(p().TastenInfo(29), "F28");
  EXPECT_EQ(p().TastenInfo(30), "");
  EXPECT_EQ(p().FT_Namen_Cnt(), 2);
  EXPECT_THROW(p().TastenInfo(-1), std::out_of_range);
  // Group names stop at 16 and function texts at 18, following the same rule.
  p().set_SM_Gruppen_Namen(16, "Gruppe");
  p().set_SM_Gruppen_Namen(17, "lost");
  EXPECT_EQ(p().SM_Gruppen_Namen(16), "Gruppe");
  EXPECT_EQ(p().SM_Gruppen_Namen(17), "");
  EXPECT_EQ(p().SM_Gruppen_Namen_Cnt(), 1);

  p().set_FA_Text(18, "Kupplung");
  p().set_FA_Text(19, "lost");
  EXPECT_EQ(p().FA_Text(18), "Kupplung");
  EXPECT_EQ(p().FA_Text(19), "");
  // FA_Text writes through to type 0 of the first function documentation entry.
  EXPECT_EQ(p().FA_Doku().Item(1).Typ(0).Text(18), "Kupplung");
  EXPECT_EQ(p().FA_Namen_Cnt(), 1);

  p().Loksets.Get_Obj(101);
  EXPECT_EQ(p().SET_Namen_Cnt(), 2) << "every loco set has a name, its default one at least";
}

TEST_F(Project, SizesOfAnEmptyProjectAndOfSamples) {
  p().Recalc_Size();
  // An empty project takes 12288 bytes on both lines and fits both.
  EXPECT_EQ(p().Project_Size(), 12288);
  EXPECT_EQ(p().Project_Size_TQ(), 12288);
  EXPECT_TRUE(p().TQ_Kompatibel);
  EXPECT_TRUE(p().TR_Kompatibel);
  EXPECT_EQ(p().Kompatibel_Ergebnis, "");

  p().CDecoder.set_TRDecoder_Aktiv(true);
  cls_sample& s = p().Sample(1);
  s.Res16Bit = true;
  s.Init = 0xA0;  // 16-bit, 44100 Hz
  s.Sample_Len = 500;
  p().Sample(2) = s;
  p().Sample(2).Doppelt = true;
  p().Recalc_Size();
  // Sample 2 is a copy of sample 1 marked Doppelt; with TR active the size grows by 1024 and the
  // TQ size by 256, and switching back to TQ makes Project_Size report the TQ figure.
  EXPECT_EQ(p().Project_Size(), 12288 + 1024);
  EXPECT_EQ(p().Project_Size_TQ(), 12288 + 256);
  p().CDecoder.set_TRDecoder_Aktiv(false);
  EXPECT_EQ(p().Project_Size(), 12288 + 256);
}

TEST_F(Project, SizesCountNameSetsLocoSetsSwitchGearAndBlocks) {
  p().Coll_Name = std::string(200, 'n');
  p().DampfSet_Rec[3].Len = 42;
  p().DieselSet_Rec[0].Len = 110;
  p().FlashH.Loksets_used_cnt = 2;
  p().Schaltwerk_Rec[31].Used = -1;
  p().FlashH.MFX_Len = 1000;
  p().FlashH.GUI_Len = 33;
  p().Recalc_Size();
  // 2560 + 200 + 2 + 1024 + 4096 + 42 + 110 + 372 + 38 + 4144 = 12588, rounded up to 12800.
  EXPECT_EQ(p().Project_Size_TQ(), 12800 + 1000 + 33 + 256);
  p().FlashH.Loksets_used_cnt = 177;
  // With 177 loco sets counted as used, Recalc_Size throws rather than computing a size.
  EXPECT_THROW(p().Recalc_Size(), vb::OverflowError);
}

TEST_F(Project, ABigProjectLosesTheLinesItDoesNotFit) {
  cls_sample& s = p().Sample(1);
  s.Sample_Len = 4194304;  // 8-bit at 11025 Hz: the TQ line takes it whole
  p().Recalc_Size();
  EXPECT_FALSE(p().TQ_Kompatibel);
  EXPECT_TRUE(p().TR_Kompatibel);
  // Kompatibel_Ergebnis names the size of each line that fails; when both lines fail, the two
  // parts are joined by " / ".
  EXPECT_EQ(p().Kompatibel_Ergebnis, "Project size=" + std::to_string(p().Project_Size()));
  s.Sample_Len = 16777216;
  p().CDecoder.set_TRDecoder_Aktiv(true);
  p().Recalc_Size();
  EXPECT_FALSE(p().TR_Kompatibel);
  const std::string part = "Project size=" + std::to_string(p().Project_Size());
  EXPECT_EQ(p().Kompatibel_Ergebnis, part + " / " + part);
}

TEST_F(Project, ScriptsCountInSizeAndMoreThanEightLeaveTheTqLine) {
  // Nine scripts, only the first with states; the script count alone takes the project off the TQ
  // line while TR still fits.
  for (int k = 0; k < 9; ++k) Project_Scripts().AddScript().set_State_Count(k == 0 ? 32 : 0);
  p().Recalc_Size();
  EXPECT_EQ(p().Project_Size_TQ(), 12288 + 256) << "32 states of 8 bytes";
  EXPECT_FALSE(p().TQ_Kompatibel);
  EXPECT_TRUE(p().TR_Kompatibel);
  EXPECT_EQ(p().Kompatibel_Ergebnis, "Max. 8 Scripte");
  p().Sample(1).Sample_Len = 4194304;
  p().Recalc_Size();
  // A size failure and the script limit are reported together, the size first.
  EXPECT_EQ(p().Kompatibel_Ergebnis, "Project size=" + std::to_string(p().Project_Size()) + " / Max. 8 Scripte");
  // Removing the ninth script and emptying the sample brings the project back onto the TQ line.
  Project_Scripts().Remove(9);
  p().Sample(1).Sample_Len = 0;
  p().Recalc_Size();
  EXPECT_TRUE(p().TQ_Kompatibel);
}

TEST_F(Project, SetAccessorsFollowTheCurrentSoundSequence) {
  DieselSet_Record& d8 = p().DieselSet_Rec[8];
  d8.AnzStufen = 6;
  d8.Schwelle[2] = 50;
  d8.Pantodeakt = 1;
  p().FlashH.Dampfsets_used_cnt = 3;
  p().DampfSet_Rec[0].AnzStufen = 4;
  p().DampfSet_Rec[0].Schwelle[1] = 33;

  // AktSoundablauf adds SoundAblOffset to the loco set's sequence, so 30 + 10 = 40, which selects
  // diesel set 8; every steam accessor then reads 0.
  Akt_Lokset().set_Soundabl063(30);
  p().SoundAblOffset = 10;  // 40: diesel set 8
  EXPECT_EQ(p().AktSoundablauf(), 40);
  EXPECT_EQ(p().DampfSet_Cnt(), 0);
  EXPECT_EQ(p().DampfSet_AnzStufen(), 0);
  EXPECT_EQ(p().DampfSet_Schwelle(1), 0);
  EXPECT_EQ(p().DieselSet_AnzStufen(), 6);
  EXPECT_EQ(p().DieselSet_Schwelle(2), 50);
  EXPECT_EQ(p().DieselSet_Pantodeakt(), 1);
  // Writing an unchanged threshold leaves the modified flag clear; only a real change sets it.
  p().set_DieselSet_Schwelle(2, 50);
  EXPECT_FALSE(common_ctx().Project_Modified);
  p().set_DieselSet_Schwelle(2, 51);
  EXPECT_TRUE(common_ctx().Project_Modified);
  EXPECT_EQ(d8.Schwelle[2], 51);
  p().set_DampfSet_Schwelle(1, 99);
  EXPECT_EQ(p().DampfSet_Rec[8].Schwelle[1], 0) << "no steam set is current";
  EXPECT_THROW(p().DieselSet_Schwelle(20), std::out_of_range);

  common_ctx().Project_Modified = false;
  // Sequence 0 selects steam set 0: DampfSet_Cnt reports the flash header's count of 3, steam
  // threshold writes leave the flag alone, and diesel reads give 0 while diesel writes are
  // ignored.
  p().SoundAblOffset = -30;  // 0: steam set 0
  EXPECT_EQ(p().DampfSet_Cnt(), 3);
  EXPECT_EQ(p().DampfSet_AnzStufen(), 4);
  p().set_DampfSet_Schwelle(1, 34);
  EXPECT_EQ(p().DampfSet_Schwelle(1), 34);
  EXPECT_FALSE(common_ctx().Project_Modified) << "steam thresholds are written without the flag";
  EXPECT_EQ(p().DieselSet_AnzStufen(), 0);
  p().set_DieselSet_Pantodeakt(0);
  EXPECT_EQ(d8.Pantodeakt, 1);

  // At 64 the diesel getters throw while the steam getters read 0; at -1 the steam getter throws
  // while diesel reads 0.
  p().SoundAblOffset = 34;  // 64: beyond the diesel sets
  EXPECT_THROW(p().DieselSet_AnzStufen(), std::out_of_range);
  EXPECT_EQ(p().DampfSet_Cnt(), 0);
  p().SoundAblOffset = -31;  // -1
  EXPECT_THROW(p().DampfSet_Cnt(), std::out_of_range);
  EXPECT_EQ(p().DieselSet_AnzStufen(), 0);
}

TEST_F(Project, FixedIndexSetAccessors) {
  // Diesel records run from 0 to 31 with factors 0 to 19, and switch-gear samples run from 0 to
  // 32; one past either end throws.
  p().DieselSet_Rec[31].Faktoren[19] = 7;
  p().Schaltwerk_Rec[2].Used = -1;
  p().Schaltwerk_Rec[2].Sample[32] = 12;
  p().Schaltwerk_Rec[2].Volume = 3;
  EXPECT_EQ(p().DieselSet_Faktoren2(31, 19), 7);
  EXPECT_EQ(p().HG_Schaltwerk_Active(2), -1);
  EXPECT_EQ(p().HG_Schaltwerk_Active(3), 0);
  EXPECT_EQ(p().HG_Schaltwerk_Sample(2, 32), 12);
  EXPECT_EQ(p().HG_Schaltwerk_Volume(2), 3);
  EXPECT_EQ(p().Get_DieselSet_Rec(31).Faktoren[19], 7);
  EXPECT_THROW(p().DieselSet_Faktoren2(32, 0), std::out_of_range);
  EXPECT_THROW(p().HG_Schaltwerk_Sample(2, 33), std::out_of_range);
  EXPECT_THROW(p().Get_DampfSet_Rec(-1), std::out_of_range);
}

TEST_F(Project, DirectoryArraysCheckTheirIndexes) {
  cls_Flashheader& h = p().FlashH;
  // Reading a switch-gear address at index 32 returns 0, but writing there throws; loco set
  // addresses reach index 63.
  h.set_Schaltwerk_Adress(31, 5000);
  EXPECT_EQ(h.Schaltwerk_Adress(31), 5000);
  EXPECT_EQ(h.Schaltwerk_Adress(32), 0);
  EXPECT_THROW(h.Schaltwerk_Adress(-1), std::out_of_range);
  EXPECT_THROW(h.set_Schaltwerk_Adress(32, 1), std::out_of_range);
  EXPECT_THROW(h.Dampfset_Adress(32), std::out_of_range);
  h.set_Lokset_Adress(63, 9);
  EXPECT_EQ(h.Lokset_Adress(63), 9);
  EXPECT_THROW(h.Lokset_Adress(64), std::out_of_range);
  EXPECT_THROW(h.Coll_ID(3), std::out_of_range);
}

TEST_F(Project, ImageReaders) {
  // The image holds big-endian bytes at 0 and a length-prefixed string at 7 (length 3, then 'a',
  // 0xE4, 'b'), which reads back with 0xE4 as the UTF-8 bytes C3 A4.
  p().set_Flashdata({0x01, 0x02, 0x03, 0x80, 0x00, 0x00, 0x00, 0x03, 'a', 0xE4, 'b'});
  EXPECT_EQ(p().Get_Flash_8Bit(3), 0x80);
  EXPECT_EQ(p().Get_Flash_16Bit_MSB(0), 0x0102);
  EXPECT_EQ(p().Get_Flash_24Bit_LSB(0), 3 * 65536 + 2 * 256 + 1);
  EXPECT_EQ(p().Get_Flash_24Bit_MSB(0), 1 * 65536 + 2 * 256 + 3);
  EXPECT_EQ(p().Get_Flash_32Bit_MSB(0), 0x01020380);
  // A 32-bit read from offset 3 gives 0x80000000, which does not fit the signed result and throws.
  EXPECT_THROW(p().Get_Flash_32Bit_MSB(3), vb::OverflowError);
  EXPECT_EQ(p().Get_Flash_String(7), "a\xC3\xA4" "b");
  EXPECT_THROW(p().Get_Flash_16Bit_MSB(10), std::out_of_range);
  EXPECT_THROW(p().Get_Flash_8Bit(-1), std::out_of_range);
  // A length prefix of 5 with only one byte behind it runs past the image, so the read throws.
  p().set_Flashdata({0x05, 'a'});
  EXPECT_THROW(p().Get_Flash_String(0), std::out_of_range);
}

TEST_F(Project, SectionWrites) {
  // The buffer is prefilled with 0xEE so that any byte left untouched shows.
  p().Section.assign(16, 0xEE);
  p().Add_24Bit_LSB(3 * 65536 + 2 * 256 + 1);
  p().Add_16Bit_MSB(0x1234);
  p().Add_32Bit_MSB(0x7F000102);
  p().Add_String("\xC3\xBC" "b");
  p().Add_Bytes({9, 8});
  // Each Add writes at SectionPos and advances it: 3 + 2 + 4 + 3 + 2 = 14. The string goes out as
  // a length byte followed by single bytes, so the UTF-8 ü becomes 0xFC.
  EXPECT_EQ(p().SectionPos, 14);
  EXPECT_EQ(Bytes(p().Section.begin(), p().Section.begin() + 14), (Bytes{1, 2, 3, 0x12, 0x34, 0x7F, 0, 1, 2, 2, 0xFC, 'b', 9, 8}));
  EXPECT_THROW(p().Put_24Bit_MSB(14, 0x010203), std::out_of_range) << "three bytes from 14 leave the buffer";
  // The refused write left byte 14 untouched.
  EXPECT_EQ(p().Section[14], 0xEE);
  p().Put_24Bit_MSB(13, 1 * 65536 + 2 * 256 + 3);
  EXPECT_EQ(Bytes(p().Section.begin() + 13, p().Section.end()), (Bytes{1, 2, 3}));
  // -2 is written as the 32-bit two's complement FF FF FF FE.
  p().Put_32Bit_MSB(0, -2);
  EXPECT_EQ(Bytes(p().Section.begin(), p().Section.begin() + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
  p().Put_16Bit_MSB(4, 255 * 256 + 1);
  EXPECT_EQ(p().Section[4], 255);
  EXPECT_EQ(p().Section[5], 1);
  p().Put_Byte(6, 200);
  EXPECT_EQ(p().Section[6], 200);

  p().SectionPos = 0;
  // A value wider than its field is refused: 16-bit fields take 0 to 65535, the 32-bit add refuses
  // -1, and a string or byte must fit in 255.
  EXPECT_THROW(p().Add_16Bit_MSB(65536), vb::OverflowError);
  EXPECT_THROW(p().Add_16Bit_MSB(-1), vb::OverflowError);
  EXPECT_THROW(p().Add_32Bit_MSB(-1), vb::OverflowError);
  EXPECT_THROW(p().Add_String(std::string(256, 'x')), vb::OverflowError);
  EXPECT_THROW(p().Add_Byte(256), vb::OverflowError);
  EXPECT_EQ(p().SectionPos, 0) << "a refused write does not advance";
  // At position 15 only one byte remains, so any wider write throws std::out_of_range and leaves
  // SectionPos where it was.
  p().SectionPos = 15;
  EXPECT_THROW(p().Add_16Bit_MSB(1), std::out_of_range);
  EXPECT_THROW(p().Add_String("ab"), std::out_of_range);
  EXPECT_EQ(p().SectionPos, 15);
}

TEST_F(Project, CabDisplayBlockIsPreparedFromTheCollection) {
  // Before any cab display type is added, preparing the block clears GUI_Flag; once a type exists,
  // the block equals Write_GUI_to_Project's output, 19 bytes here.
  p().GUI_Flag = true;
  p().Prepare_GUI_Block();
  EXPECT_FALSE(p().GUI_Flag);
  New_GUI_Typ(4, 0, 0x0102);
  p().Prepare_GUI_Block();
  EXPECT_TRUE(p().GUI_Flag);
  EXPECT_EQ(p().GUI_Block, *Write_GUI_to_Project());
  EXPECT_EQ(p().GUI_Block.size(), 19u);
}
