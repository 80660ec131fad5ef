// sounddesk's KSJ writer and reader: the round trip of a rich project, the written form, the
// tolerant reading of older files and of cvdesk's export form, and files that cannot be read.
#include <gtest/gtest.h>

#include "sounddesk/package/sample_slots.h"

#include <algorithm>
#include <filesystem>

#include "common/platform/codepage.h"
#include "common/platform/path_split.h"
#include "common/project/Module_ksq.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/mod_functions.h"
#include "sounddesk/ksj/ksj_reader.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/project/Module1.h"
#include "tests/sounddesk/ksj/ksj_fixture.h"

namespace {

using namespace sounddesk;

class KsjFile : public sdtest::KsjTest {
 protected:
  // The saved file is in Windows-1252. Converting it to UTF-8 before splitting lets lines holding
  // ä be compared against the UTF-8 literals of this source.
  std::vector<std::string> lines_of(const std::string& bytes) { return textlines::split(cp1252::to_utf8(bytes)); }
  // Only lines equal to the whole given text count, so a key that starts a longer line is not
  // counted.
  long count_of(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  }
};

TEST_F(KsjFile, RichProjectRoundTripsToTheSameBytes) {
  build_rich_project(tmp() + "rich/");
  // A load ends by giving the samples their decoder slots (FNR): the project saved first holds
  // the slots a load gives it, so that the round trip can be compared byte for byte.
  Assign_Sample_Slots();
  // The sentinel survives only if the load never calls the missing-sample hook. Any call replaces
  // it with the list reported, even an empty one.
  std::vector<std::string> findings{"none yet"};
  c().frm_sample_fehlen = [&](const std::vector<std::string>& l) { findings = l; };
  const std::string first = save_bytes();
  EXPECT_EQ(ksj::File_Problems(first), std::vector<std::string>{});
  // After the save, and again after the load, the project must not count as changed.
  EXPECT_FALSE(c().Project_Modified);
  ASSERT_TRUE(Load_Project());
  EXPECT_EQ(findings, std::vector<std::string>{"none yet"});  // every WAV matched
  EXPECT_FALSE(c().Project_Modified);
  // What came back, spot by spot.
  EXPECT_EQ(c().Samples[4].NAME, "Pfiff, lang ä.wav");
  EXPECT_EQ(c().Samples[3].ID, 0xA1);
  EXPECT_EQ(c().Samples[2].PFAD, "sub/");
  EXPECT_EQ(project().Loksets.Count(), 3);
  // The name was built with double quotes and comes back with single quotes. The equal second save
  // below shows that this form is stable.
  EXPECT_EQ(set(1).Name(), "Dampf 'Eins'");
  EXPECT_EQ(set(101).HGSchaltwerk.HGSchaltwerkNr(), 32);
  EXPECT_EQ(set(1).FTasten.Sample(28), 4);
  EXPECT_EQ(set(1).FTasten.LoopCnt(0), 2);
  EXPECT_EQ(set(1).ZufGen.IntervalMax(1), 200);
  EXPECT_EQ(set(1).SoundFAs.FA_Index(5), 255);
  EXPECT_EQ(c().DiSets[1].SCHWELLE_b[20], 100);
  EXPECT_EQ(c().HGSets[32].sample[32], 7);
  EXPECT_EQ(project().TastenInfo(29), "Handbetrieb");
  EXPECT_EQ(Project_Scripts().Count(), 1);
  EXPECT_EQ(Project_Scripts().Item(1).Name(), "Skript, eins");
  // Project information is kept as alternating key and value strings, in the order they were
  // written.
  EXPECT_EQ(c().Projekt_Info, (std::vector<std::string>{"NUMMER", "17", "Autor", "Fritz, 'der' Bauer", "Jahr", "1999"}));
  EXPECT_EQ(project().CVW.Wert(300), 12);
  // CV 270 was made loco-specific and set while set 1 was current, so its value belongs to set 1
  // rather than to the project values.
  EXPECT_EQ(set(1).CVWert(270), 33);
  const std::string second = save_bytes();
  // Equal bytes from two saves show that the load restored everything the writer emits.
  EXPECT_EQ(second, first);
}

TEST_F(KsjFile, WrittenFormOfTheRecords) {
  build_rich_project(tmp() + "form/");
  const auto lines = lines_of(save_bytes());
  // Steam set 0: STUFEN 1, SLOTS 3 gives 2 x (12 + 1) bare lines, the last step's time 0.
  const auto d = std::find(lines.begin(), lines.end(), "\"SLOTS\",3");
  // Each of the 2 steps is 12 sample lines followed by its time. So d+13 is step 1's time of 300,
  // d+26 is step 2's time, written as 0 although it was set to 77, and d+27 is the next key.
  ASSERT_NE(d, lines.end());
  EXPECT_EQ(*(d + 13), "300");
  EXPECT_EQ(*(d + 26), "0");
  EXPECT_EQ(*(d + 27), "\"PANTOAUS\",1");
  // F0 → 256, F28 → 27; the MAN key's text → 255.
  EXPECT_EQ(count_of(lines, "\"NUMMER\",256"), 1);
  EXPECT_EQ(count_of(lines, "\"NUMMER\",27"), 1);
  EXPECT_EQ(count_of(lines, "\"NAME\",255,\"Handbetrieb\""), 1);
  EXPECT_EQ(count_of(lines, "\"FA_Info\""), 15);
  EXPECT_EQ(count_of(lines, "\"SMGR_Info\""), 17);
  EXPECT_EQ(count_of(lines, "\"FA_Doku\""), 1);
  // Switch-gear set 32 with only entry 32 is kept.
  EXPECT_EQ(count_of(lines, "\"NUMMER\",32"), 1);
  EXPECT_EQ(count_of(lines, "\"SAMPLE\",32,7"), 1);
  EXPECT_EQ(count_of(lines, "\"PFAD\",\"sub\\deep\\\""), 1);
  EXPECT_EQ(count_of(lines, "\"CV\",300,12"), 1);
  EXPECT_EQ(count_of(lines, "\"Version\""), 1);
  // The KLV value is the fixture's Version_String.
  EXPECT_EQ(count_of(lines, "\"KLV\",\"1.24.07\""), 1);
}

TEST_F(KsjFile, ElementCvsAndFreedSamplesWriteNothing) {
  build_rich_project(tmp() + "cv/");
  // CV 520 is given a value and made active, yet no CV line for it may appear. The loop checks
  // that no line begins with "CV",520,.
  project().CVC.set_Wert(520, 7);
  project().CVC.Active(520, true);
  c().Samples[9].ART = 0;  // the function-output sound's sample is freed
  const auto lines = lines_of(save_bytes());
  for (const auto& l : lines) EXPECT_EQ(l.rfind("\"CV\",520,", 0), std::string::npos);
  // SoundFAs element 5 used sample 9. With that sample freed, the element's record is left out
  // entirely.
  EXPECT_EQ(count_of(lines, "\"SampleFunc\""), 0);
}

TEST_F(KsjFile, AFailedSaveKeepsTheOldFileTheFlagAndTheCurrentLokset) {
  build_rich_project(tmp() + "fail/");
  const std::string good = save_bytes();
  // A current loco set other than set 1 and a set modified mark give the failure something to
  // keep.
  c().AktLokset = project().Loksets.Get_Obj(101);
  Set_Modified(true);
  // Pointing Prj_Dir at a folder that does not exist makes the open fail. The earlier good file
  // stays in fail/, which the last check reads.
  c().Prj_Dir = tmp() + "missing/folder/";
  const Ksj_Save_Result r = Save_Ksj_File();
  EXPECT_FALSE(r.ok);
  // progress names the step at which the save stopped.
  EXPECT_EQ(r.progress, "Datei öffnen");
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(c().AktLokset->Setnummer, 101);
  EXPECT_EQ(testenv::read_file(tmp() + "fail/Rich.ksj"), good);
}

TEST_F(KsjFile, AFileThatCannotBeOpenedLeavesTheProject) {
  build_rich_project(tmp() + "keep/");
  // Only the file name changes. The rich project stays in memory and must survive the failed load.
  c().Prj_File = "nothere.ksj";
  EXPECT_FALSE(Load_Project());
  // The failed load sets StartMode to 11, while the samples and loco sets keep their values.
  EXPECT_EQ(c().StartMode, 11);
  EXPECT_EQ(project().Loksets.Count(), 3);
  EXPECT_EQ(c().Samples[4].NAME, "Pfiff, lang ä.wav");
}

TEST_F(KsjFile, TruncatedFileKeepsWhatWasRead) {
  build_rich_project(tmp() + "cut/");
  const std::string bytes = save_bytes();
  // Keeping 30 bytes past the start of the first DiSet record ends the file inside that record.
  // The Sample and DSet records before it must still load, and Load_Project still reports success.
  const std::size_t cut = bytes.find("\"DiSet\"");
  ASSERT_NE(cut, std::string::npos);
  testenv::write_file(c().Prj_Dir + c().Prj_File, bytes.substr(0, cut + 30));
  ASSERT_TRUE(Load_Project());
  EXPECT_EQ(c().Samples[4].NAME, "Pfiff, lang ä.wav");
  EXPECT_EQ(c().DSets[0].NAME, "Dampf, schwer");
  EXPECT_EQ(set(1).FTasten.Sample(0), 0);  // the keys came after the cut
}

// Older files and the reader-only records, one small file each.
struct Old_Case {
  const char* name;
  const char* text;
};

TEST_F(KsjFile, OlderFilesReadIntoTheModel) {
  // No "Version": LOK 33 names loco set 102; key 28 and a missing loco set store nothing.
  ASSERT_TRUE(load_text(
      "\"DSet\"\r\n\"NUMMER\",0\r\n\"/DSet\"\r\n\"DiSet\"\r\n\"NUMMER\",1\r\n\"/DiSet\"\r\n"
      "\"Sample\"\r\n\"NUMMER\",4\r\n\"NAME\",\"horn.wav\"\r\n\"ART\",1\r\n\"SIZE\",1000\r\n\"INFO\",\"Undefiniert\"\r\n\"/Sample\"\r\n"
      "\"Func\"\r\n\"LOK\",33\r\n\"NUMMER\",0\r\n\"SAMPLE\",4\r\n\"/Func\"\r\n"
      "\"Func\"\r\n\"LOK\",40\r\n\"NUMMER\",1\r\n\"SAMPLE\",4\r\n\"/Func\"\r\n"
      "\"Func\"\r\n\"NUMMER\",28\r\n\"SAMPLE\",4\r\n\"/Func\"\r\n"
      "\"Vorlagenfile\"\r\n\"FILE\",\"C:\\t\\a.ksj\"\r\n\"/Vorlagenfile\"\r\n"
      "\"Unbekannt\"\r\n\"X\",1\r\n\"/Unbekannt\"\r\n"
      "\"Projekt-Info\"\r\n\"NUMMER\",17\r\n\"Jahr\",\"1999\"\r\n\"/Projekt-Info\"\r\n"));
  EXPECT_TRUE(project().Loksets.Exists_Lokset(1));
  EXPECT_TRUE(project().Loksets.Exists_Lokset(102));
  EXPECT_FALSE(project().Loksets.Exists_Lokset(9));
  EXPECT_EQ(set(102).FTasten.Flags(1).LoopCnt, 0);
  // INFO "Undefiniert" is replaced by the file name without its extension.
  EXPECT_EQ(c().Samples[4].INFO, "horn");
  // With no event position in the record, Event2Pos becomes SIZE − 1, here 1000 − 1 = 999.
  EXPECT_EQ(c().Samples[4].Event2Pos, 999);
  EXPECT_EQ(c().Samples[4].ART, 0);  // its file is missing
  // The FILE key of Vorlagenfile does not set Vorlagenfile. The unknown record before Projekt-Info
  // is skipped without ending the read.
  EXPECT_EQ(c().Vorlagenfile, "");
  EXPECT_EQ(c().Projekt_Info, (std::vector<std::string>{"NUMMER", "17", "Jahr", "1999"}));
}

TEST_F(KsjFile, ReaderChecksSampleKindsAndNumbers) {
  c().Prj_Dir = tmp();
  write_wav(tmp() + "a.wav", 100);
  write_wav(tmp() + "b.wav", 100);
  ASSERT_TRUE(load_text(
      "\"Version\"\r\n\"KLV\",\"1.23.00\"\r\n\"/Version\"\r\n"
      "\"Sample\"\r\n\"NUMMER\",1\r\n\"NAME\",\"a.wav\"\r\n\"ART\",255\r\n\"SR\",2\r\n\"RES\",16\r\n\"/Sample\"\r\n"
      "\"Sample\"\r\n\"NUMMER\",2\r\n\"NAME\",\"b.wav\"\r\n\"ART\",2\r\n\"SR\",2\r\n\"RES\",16\r\n\"/Sample\"\r\n"
      "\"Sample\"\r\n\"NUMMER\",258\r\n\"NAME\",\"x.wav\"\r\n\"ART\",2\r\n\"/Sample\"\r\n"
      "\"Lokset\"\r\n\"NUMMER\",1\r\n\"ABLAUFTYP\",\"DAMPF\"\r\n\"ABLAUFINDEX\",0\r\n\"/Lokset\"\r\n"
      "\"DiSet\"\r\n\"NUMMER\",0\r\n\"SAMPLE\",0,1\r\n\"SAMPLE\",1,2\r\n\"SAMPLE\",70,1\r\n\"/DiSet\"\r\n"
      "\"Zuf\"\r\n\"LOK\",1\r\n\"NUMMER\",0\r\n\"SAMPLE\",1\r\n\"INTMIN\",9\r\n\"/Zuf\"\r\n"
      "\"Zuf\"\r\n\"LOK\",1\r\n\"NUMMER\",1\r\n\"SAMPLE\",2\r\n\"INTMIN\",999\r\n\"/Zuf\"\r\n"
      "\"Reed\"\r\n\"LOK\",1\r\n\"NUMMER\",0\r\n\"SAMPLE\",2\r\n\"DAUER\",70000\r\n\"/Reed\"\r\n"));
  // Sample 1, read with ART 255, is accepted as a diesel-set entry. Sample 2, with ART 2, is
  // refused and its entry stays 0.
  EXPECT_EQ(c().DiSets[0].sample[0], 1);
  EXPECT_EQ(c().DiSets[0].sample[1], 0);  // not a set sample
  EXPECT_EQ(c().Samples[258].NAME, "error.wav");  // system sound untouched
  EXPECT_EQ(set(1).ZufGen.Sample(0), 0);          // a set sample drops the record
  EXPECT_EQ(set(1).ZufGen.IntervalMin(0), 0);
  EXPECT_EQ(set(1).ZufGen.Sample(1), 2);
  // INTMIN 999 is stored as 255. The record itself is kept, because sample 2 is not a set sample.
  EXPECT_EQ(set(1).ZufGen.IntervalMin(1), 255);
  EXPECT_EQ(set(1).ReedSounds.Sample(0), 2);
  EXPECT_EQ(set(1).ReedSounds.LoopDauer(0), 0);  // 70000 does not fit 16 bits: only that key dropped
}

// A sample without its own info text is named after its file: sounddesk keeps a name whose only
// "." is its first character whole, where cvdesk's rule leaves nothing of it.
TEST_F(KsjFile, SampleInfoFromTheFileNameKeepsALeadingPoint) {
  // Each case gives a file name, what cvdesk's Strip_Extension makes of it and what sounddesk's
  // Datei_ohne_Ext makes of it. Only ".wav" differs between the two.
  struct Case {
    const char* file;
    const char* cvdesk;
    const char* sounddesk;
  } cases[] = {{".wav", "", ".wav"}, {"a.b.wav", "a.b", "a.b"}, {"pfiff", "pfiff", "pfiff"}};
  c().Prj_Dir = tmp();
  std::string text = "\"Version\"\r\n\"KLV\",\"1.24.00\"\r\n\"/Version\"\r\n";
  Integer n = 1;
  for (const auto& k : cases) {
    EXPECT_EQ(Strip_Extension(k.file), k.cvdesk) << k.file;
    EXPECT_EQ(Datei_ohne_Ext(k.file), k.sounddesk) << k.file;
    write_wav(tmp() + k.file, 100);
    // Each sample has an empty INFO, so the load must fill it from the file name. Each also gets a
    // real WAV file, so it is not dropped as missing.
    text += "\"Sample\"\r\n\"NUMMER\"," + std::to_string(n++) + "\r\n\"NAME\",\"" + k.file +
            "\"\r\n\"INFO\",\"\"\r\n\"ART\",2\r\n\"SR\",2\r\n\"RES\",16\r\n\"/Sample\"\r\n";
  }
  ASSERT_TRUE(load_text(text));
  n = 1;
  // Sample numbers 1 to 3 follow the case order, matching the NUMMER values written above.
  for (const auto& k : cases) EXPECT_EQ(c().Samples[static_cast<std::size_t>(n++)].INFO, k.sounddesk) << k.file;
}

TEST_F(KsjFile, NewerVersionIsReportedAndReadAsNewFormat) {
  // The program's version is older than the file's, so the load shows one Version message,
  // answered in advance with OK.
  c().Version_String = "1.23.05";
  dialogs().answer_message(ui::MsgResult::OK);
  ASSERT_TRUE(load_text("\"Version\"\r\n\"KLV\",\"01.24.00\"\r\n\"/Version\"\r\n"
                        "\"Lokset\"\r\n\"NUMMER\",101\r\n\"/Lokset\"\r\n"
                        "\"Func\"\r\n\"LOK\",101\r\n\"NUMMER\",5\r\n\"LAUTST\",4\r\n\"/Func\"\r\n"));
  // In the new format, key code 5 is stored on key 6, the same code-to-key mapping that
  // Convert_Old_Taste gives for 0 to 27.
  EXPECT_EQ(set(101).FTasten.Volume(6), 4);
  ASSERT_EQ(dialogs().records().size(), 1u);
  // The message shows the version as 1.24.00, although the file wrote 01.24.00.
  EXPECT_NE(dialogs().records()[0].text.find("(1.24.00)"), std::string::npos);
  EXPECT_EQ(dialogs().records()[0].title, "Version");
}

TEST_F(KsjFile, CvLinesAndLokspezValues) {
  // One OK answer for each of the two refused CV lines below.
  dialogs().answer_message(ui::MsgResult::OK);
  dialogs().answer_message(ui::MsgResult::OK);
  ASSERT_TRUE(load_text("\"Decodertyp\"\r\n\"NUMMER\",1\r\n\"/Decodertyp\"\r\n\"DSet\"\r\n\"NUMMER\",0\r\n\"/DSet\"\r\n"
                        "\"CV\",300,12\r\n\"CV\",5,256\r\n\"CV\",7,-3\r\n"
                        "\"LokspezCVs\"\r\n\"LOK\",99,0\r\n\"LokspezCV\",48,5\r\n\"/LokspezCVs\"\r\n"
                        "\"Adresse\"\r\n\"LOKADR\",3000\r\n\"/Adresse\"\r\n"));
  // CV 300 = 12 is accepted. The values 256 and −3 are refused, each reported as a Data Error, and
  // both CVs stay at 0.
  EXPECT_EQ(project().CVW.Wert(300), 12);
  EXPECT_EQ(project().CVW.Wert(5), 0);
  EXPECT_EQ(project().CVW.Wert(7), 0);
  EXPECT_EQ(set(1).CVWert(48), 5);  // one steam set: LOK 99 asks nothing
  // LOKADR 3000 is 11 × 256 + 184. CV18 is expected to hold 184, CV17 to hold 192 + 11 = 203, and
  // CV29 to have the bit of value 32 set.
  EXPECT_EQ(project().CVW.Wert(17), 203);
  EXPECT_EQ(project().CVW.Wert(18), 184);
  EXPECT_NE(project().CVW.Wert(29) & 32, 0);
  // Reading the file, the address values derived from it included, leaves the project unmodified.
  EXPECT_FALSE(c().Project_Modified);
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].text, "CV#5 = 256 ungültig!");
  EXPECT_EQ(dialogs().records()[0].title, "Data Error");
  EXPECT_EQ(dialogs().records()[1].text, "CV#7 = -3 ungültig!");
}

// The records and keys that only older writers and cvdesk's export write.
TEST_F(KsjFile, ReaderOnlyRecordsAndKeys) {
  c().Prj_Dir = tmp();
  write_wav(tmp() + "s.wav", 100);
  ASSERT_TRUE(load_text(
      "\"Version\"\r\n\"KLV\",\"1.24.07\"\r\n\"/Version\"\r\n"
      "\"Decodertyp\"\r\n\"NUMMER\",3\r\n\"NAME\",\"TR\"\r\n\"/Decodertyp\"\r\n"
      "\"Sample\"\r\n\"NUMMER\",2\r\n\"NAME\",\"s.wav\"\r\n\"ART\",128\r\n\"SR\",2\r\n\"RES\",16\r\n\"LOOPCNT\",4\r\n\"/Sample\"\r\n"
      "\"Lokset\"\r\n\"NUMMER\",101\r\n\"ABLAUF\",103\r\n\"/Lokset\"\r\n"
      "\"DiSet\"\r\n\"NUMMER\",2\r\n\"HG_SCHALTWERK\",5\r\n\"/DiSet\"\r\n"
      "\"Func\"\r\n\"LOK\",101\r\n\"NUMMER\",256\r\n\"TASTE\",2\r\n\"/Func\"\r\n"
      "\"Abl\"\r\n\"LOK\",101\r\n\"NUMMER\",0\r\n\"ABLAUF\",2\r\n\"/Abl\"\r\n"
      "\"Panto\"\r\n\"NUMMER\",1\r\n\"FUNCTION\",4\r\n\"DIRECTION\",1\r\n\"/Panto\"\r\n"
      "\"CVExt\"\r\n\"Active\",300,1\r\n\"/CVExt\"\r\n"
      "\"Ablauftasten\"\r\n\"CV310\",7\r\n\"/Ablauftasten\"\r\n"
      "\"LokspezCVs\"\r\n\"LOK\",1,101\r\n\"Active\",48,1\r\n\"LokspezCV\",48,9\r\n\"/LokspezCVs\"\r\n"));
  EXPECT_EQ(project().CDecoder.Flashtyp(), 3);
  EXPECT_EQ(set(101).Soundablaufindex(), 2);
  EXPECT_EQ(set(103).HGSchaltwerk.HGSchaltwerkNr(), 5);  // diesel set 2 belongs to loco set 103
  // Key code 256 is key 0, and TASTE gives it sample 2. Its loop count is the LOOPCNT 4 of sample
  // 2's record.
  EXPECT_EQ(set(101).FTasten.Sample(0), 2);
  EXPECT_EQ(set(101).FTasten.LoopCnt(0), 4);  // taken from the sample record
  EXPECT_EQ(set(101).AblaufSounds.Sample(0), 2);
  EXPECT_EQ(c().Pantos[1].Funktion(), 4);
  // The CV310 key of the Ablauftasten record sets project CV 310.
  EXPECT_EQ(project().CVW.Wert(310), 7);
  // LOK 1,101 puts the loco-specific CV 48 on loco set 101.
  EXPECT_EQ(set(101).CVWert(48), 9);
}

TEST_F(KsjFile, ConvertOldTaste) {
  // Codes 0 to 27 map to keys 1 to 28 and 256 maps to key 0. Code 28 and negative codes give −1,
  // meaning no key.
  for (auto [code, key] : {std::pair{256, 0}, {0, 1}, {27, 28}, {28, -1}, {-1, -1}})
    EXPECT_EQ(Convert_Old_Taste(static_cast<Integer>(code)), key) << code;
}

TEST_F(KsjFile, SampleFoldersMustStayInsideTheProject) {
  struct Case {
    std::string pfad;
    bool ok;
    std::string as;
  } cases[] = {{"", true, ""}, {"sub\\deep\\", true, "sub/deep/"}, {"..\\..\\", false, ""},
               {"/etc/", false, ""}, {"C:\\x\\", false, ""}, {"a/../", false, ""}};
  // Safe_Sample_Folder refuses parent steps, absolute paths and drive letters. On success it
  // rewrites the folder in place with forward slashes, and an empty folder is allowed.
  for (auto& k : cases) {
    std::string p = k.pfad;
    EXPECT_EQ(Safe_Sample_Folder(p), k.ok) << k.pfad;
    if (k.ok) { EXPECT_EQ(p, k.as); }
  }
  // A sample name that climbs out of the folder with parent steps is refused as well.
  EXPECT_FALSE(Safe_Sample_Name("../../evil.wav"));
  EXPECT_TRUE(Safe_Sample_Name("good.wav"));
}

}  // namespace
