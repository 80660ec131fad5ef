// Every project sounddesk opens becomes a package: a value the package cannot hold is put into its
// range (or its sample dropped) at load, and a value or record the reader does not take as read is
// left out, each with a warning line naming the record, the key and the value; the package built
// from it is read back with every loop and event inside its sample.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/platform/codepage.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "sounddesk/ksj/load_project.h"
#include "tests/sounddesk/package/package_project.h"
#include "tests/support/wav_builder.h"

namespace {

using namespace sounddesk;

// A sample record of the project file (rate code 2: 22 kHz).
std::string ltp_sample(int number, const std::string& name, int art, int size, const std::string& more = "",
                       int rate = 2) {
  // Builds one Sample record as CRLF lines of quoted keys, with an empty PFAD and RES fixed at 16.
  // The text in `more` goes just before the closing tag, so extra keys belong to this record. For
  // example, ltp_sample(2, "b.wav", 1, 300) yields NUMMER 2, NAME b.wav, ART 1, SIZE 300 and SR 2.
  return "\"Sample\"\r\n\"NUMMER\"," + std::to_string(number) + "\r\n\"PFAD\",\"\"\r\n\"NAME\",\"" + name +
         "\"\r\n\"ART\"," + std::to_string(art) + "\r\n\"SIZE\"," + std::to_string(size) + "\r\n\"SR\"," +
         std::to_string(rate) + "\r\n\"RES\",16\r\n" + more + "\"/Sample\"\r\n";
}

// A record of one key and its text.
std::string ltp_info(const std::string& tag, int number, const std::string& info) {
  // Same CRLF record layout as ltp_sample, with only NUMMER and a quoted INFO text. It is used for
  // FA_Info and SMGR_Info records, where the record's number picks the entry.
  return "\"" + tag + "\"\r\n\"NUMMER\"," + std::to_string(number) + "\r\n\"INFO\",\"" + info + "\"\r\n\"/" + tag +
         "\"\r\n";
}

// Fixture on sdtest::PackageTest that adds a helper for writing WAV files into the project folder.
// The load and build tests use those files as the sample data named in their project texts.
class SdLoadToPackage : public sdtest::PackageTest {
 protected:
  // A 16-bit WAV file of `frames` points at `rate` in the project folder; with a cue point behind
  // the data when cue >= 0; without any data chunk when frames < 0; with half a point more (an odd
  // byte count, the end of the file behind it) when half_point.
  void wav(const std::string& name, int frames, std::uint32_t rate = 22050, long long cue = -1,
           bool half_point = false) {
    // The builder's rate is written into the file. That is how a record declaring 22 kHz (rate
    // code 2) can point at a 44.1 kHz file, which the load converts and reports.
    testenv::WavBuilder w;
    w.rate = rate;
    // With frames < 0 no data chunk is written at all. That is the "no sample data" case for
    // leer.wav, which the load reports as SIZE 0.
    if (frames >= 0) {
      testenv::Bytes data;
      for (int v : sdtest::test_signal(frames, 8000, frames)) testenv::put16(data, static_cast<std::uint16_t>(v));
      // One extra byte after the 16-bit points makes the byte count odd. For example, 4409 points
      // give 8818 bytes, and the extra byte makes 8819.
      if (half_point) data.push_back(0x55);
      w.chunk("data", data);
    }
    // The cue point is added after the data chunk. cue.wav puts it at 3000, beyond its 1500
    // points, so the converted file carries a position outside its data.
    if (cue >= 0) w.cue(1, static_cast<std::uint32_t>(cue));
    testenv::write_file(prj() + name, w.text());
  }
};

// Each case is written as a project file, loaded, and its findings compared. It is then built both
// as TR and as TQ, and the package is read back to check every loop and event position.
TEST_F(SdLoadToPackage, EachProjectOpensWithItsFindingsAndBuildsAPackage) {
  // Expected finding lines end with this text and then the value the load put in place. For
  // example, "  Event1Typ -1: " + clamped + " 0" means -1 became 0.
  const std::string clamped = OwnText("sd_load_value_clamped");
  std::string long_text;  // 300 characters, 600 bytes in UTF-8
  // Each "ä" is two bytes in UTF-8. The project text is passed through cp1252::from_utf8 before it
  // is written (see the write_file call below).
  for (int k = 0; k < 300; ++k) long_text += "ä";
  // The 300 here is the character count that the cut findings name.
  const std::string cut_300 = ": 300 " + OwnText("sd_load_text_cut");
  const std::string cut = "  INFO" + cut_300;
  const std::string unread = ": " + OwnText("sd_load_value_unread");
  const std::string outside = ": " + OwnText("sd_load_value_outside");
  const std::string moved = ": " + OwnText("sd_load_value_moved");
  const std::string record_outside = ": " + OwnText("sd_load_record_outside");
  const std::string record_unread = ": " + OwnText("sd_load_record_unread");
  // One load case: the records spliced into the project text, the finding lines expected from
  // frm_sample_fehlen, and an optional check run after loading.
  struct Case {
    const char* name;
    std::string records;
    std::vector<std::string> findings;
    // The default 3 writes a Decodertyp record with NUMMER 3. The "no decoder type" case sets 0
    // and expects the missing-type finding naming 3.
    int decoder_type = 3;               // the "Decodertyp" record's number; 0: no such record
    // The default does nothing, so only cases that need an extra check after the load supply one.
    std::function<void()> then = [] {};  // what the project holds after the load
  } cases[] = {
      {"event kind -1",
       ltp_sample(2, "b.wav", 1, 300, "\"Event1Typ\",-1\r\n"),
       {prj() + "b.wav", "  Event1Typ -1: " + clamped + " 0"}},
      {"speed limit 80",
       ltp_sample(2, "d.wav", 255, 300) +
           "\"Lokset\"\r\n\"NUMMER\",101\r\n\"NAME\",\"Diesel\"\r\n\"ABLAUFTYP\",\"DIESEL\"\r\n\"ABLAUFINDEX\",0\r\n"
           "\"/Lokset\"\r\n\"DiSet\"\r\n\"NUMMER\",0\r\n\"NAME\",\"D\"\r\n\"STUFEN\",2\r\n\"SAMPLE\",0,2\r\n"
           "\"TYP\",0\r\n\"PANTOAUS\",0\r\n\"SPEEDLIM\",80\r\n\"/DiSet\"\r\n",
       {"DiSet 0", "  SPEEDLIM 80: " + clamped + " 31"}},
      {"steam step time -50",
       ltp_sample(2, "st.wav", 255, 300) +
           "\"DSet\"\r\n\"NUMMER\",0\r\n\"NAME\",\"S\"\r\n\"STUFEN\",1\r\n\"SLOTS\",0\r\n"
           "2\r\n2\r\n2\r\n-50\r\n2\r\n2\r\n2\r\n0\r\n\"PANTOAUS\",0\r\n\"/DSet\"\r\n",
       {"DSet 0", "  Zeit 0 -50: " + clamped + " 0"}},
      {"CV set 0",
       "\"Lokset\"\r\n\"NUMMER\",0\r\n\"NAME\",\"CVs\"\r\n\"ABLAUFTYP\",\"KEIN\"\r\n\"/Lokset\"\r\n",
       {"Lokset 0", "  NUMMER 0: " + clamped + " 201"}},
      {"no sample data",
       ltp_sample(2, "leer.wav", 1, 300),
       {prj() + "leer.wav", "  SIZE 0: " + OwnText("sd_load_no_sample_data")}},
      // The doubled events lie beyond the shorter file.
      {"22 kHz file now 44.1 kHz and short",
       ltp_sample(2, "schnell.wav", 1, 1000, "\"L1\",100\r\n\"L2\",700\r\n\"Event1Pos\",800\r\n\"Event2Pos\",900\r\n"),
       {prj() + "schnell.wav", "  Samplerate 22kHz -> 44kHz", "  Event1Pos 1600: " + clamped + " 0",
        "  Event2Pos 1800: " + clamped + " 1499"}},
      {"cue point of the converted file beyond its data",
       ltp_sample(2, "cue.wav", 1, 1000, "\"L1\",100\r\n\"L2\",700\r\n"),
       {prj() + "cue.wav", "  Samplerate 22kHz -> 44kHz", "  L1 3000: " + clamped + " 0",
        "  Event2Pos 1998: " + clamped + " 1499"}},
      // Halved for TQ, the last frame's event would lie one past the sample's end.
      {"44.1 kHz, an event on the last frame", ltp_sample(2, "e1500.wav", 1, 1500, "\"Event2Pos\",1499\r\n", 3), {}},
      {"44.1 kHz of odd length, both events on the last frame",
       ltp_sample(2, "e1501.wav", 1, 1501, "\"Event1Pos\",1500\r\n\"Event2Pos\",1500\r\n", 3),
       {}},
      // 8819 bytes: 4409 points, the last byte is no sound.
      {"16-bit data of an odd byte count", ltp_sample(2, "ungerade.wav", 1, 4409), {}},
      {"sample type 256",
       ltp_sample(2, "art.wav", 256, 300),
       {prj() + "art.wav", "  ART 256: " + OwnText("sd_load_sample_dropped")}},
      {"function-key flags outside 0..1",
       "\"Func\"\r\n\"NUMMER\",0\r\n\"SHORT\",-1\r\n\"VW\",255\r\n\"/Func\"\r\n"
       "\"Func\"\r\n\"NUMMER\",1\r\n\"VW\",256\r\n\"/Func\"\r\n",
       {"Lokset 1, Func F1", "  SHORT -1: " + clamped + " 0", "  VW 255: " + clamped + " 0", "Lokset 1, Func F2",
        "  VW 256: " + clamped + " 0"}},
      {"texts of 300 characters",
       ltp_sample(2, "info.wav", 1, 300, "\"INFO\",\"" + long_text + "\"\r\n") + ltp_info("FA_Info", 1, long_text) +
           ltp_info("SMGR_Info", 2, long_text),
       {prj() + "info.wav", cut, "FA_Info 1", cut, "SMGR_Info 2", cut}},
      {"no decoder type", "", {"Decodertyp", "  NUMMER: " + OwnText("sd_load_decoder_type_missing") + " 3"}, 0},
      {"decoder type 7", "", {"Decodertyp", "  NUMMER 7: " + clamped + " 3"}, 7},
      {"random generator flags outside 0..1",
       "\"Zuf\"\r\n\"NUMMER\",0\r\n\"SAMPLE\",1\r\n\"STAND\",255\r\n\"FAHRT\",-1\r\n\"/Zuf\"\r\n",
       {"Lokset 1, Zuf 0", "  STAND 255: " + clamped + " 0", "  FAHRT -1: " + clamped + " 0"}},
      {"random generator times below 0",
       "\"Zuf\"\r\n\"NUMMER\",1\r\n\"SAMPLE\",1\r\n\"INTMIN\",-5\r\n\"INTMAX\",-1\r\n\"DAUER\",-300\r\n\"/Zuf\"\r\n",
       {"Lokset 1, Zuf 1", "  INTMIN -5: " + clamped + " 0", "  INTMAX -1: " + clamped + " 0",
        "  DAUER -300: " + clamped + " 0"}},
      {"switch input duration 300",
       "\"Reed\"\r\n\"NUMMER\",3\r\n\"SAMPLE\",1\r\n\"DAUER\",300\r\n\"/Reed\"\r\n",
       {"Lokset 1, Reed 3", "  DAUER 300: " + clamped + " 255"}},
      {"key text of 300 characters",
       "\"FT_Doku\"\r\n\"NAME\",3,\"" + long_text + "\"\r\n\"NAME\",255,\"" + long_text + "\"\r\n\"/FT_Doku\"\r\n",
       {"FT_Doku 3", "  NAME" + cut_300, "FT_Doku 29", "  NAME" + cut_300}},
      {"loop count -9",
       "\"Func\"\r\n\"NUMMER\",0\r\n\"SAMPLE\",1\r\n\"LOOP\",1\r\n\"LOOPCNT\",-9\r\n\"/Func\"\r\n",
       {"Lokset 1, Func F1", "  LOOPCNT -9: " + clamped + " 0"}},
      {"function output -1",
       "\"SampleFunc\"\r\n\"LOK\",1\r\n\"NUMMER\",2\r\n\"SAMPLE\",1\r\n\"OUTPUT\",-1\r\n\"/SampleFunc\"\r\n",
       {"Lokset 1, SampleFunc 2", "  OUTPUT -1: " + clamped + " 0"}},
      {"loco set name of 300 characters",
       "\"Lokset\"\r\n\"NUMMER\",2\r\n\"NAME\",\"" + long_text +
           "\"\r\n\"ABLAUFTYP\",\"DAMPF\"\r\n\"ABLAUFINDEX\",0\r\n\"/Lokset\"\r\n",
       {"Lokset 2", "  NAME" + cut_300}},
      {"switch-gear volume 11",
       "\"Lokset\"\r\n\"NUMMER\",1\r\n\"HG_SCHALTWERK\",1\r\n\"/Lokset\"\r\n"
       "\"HGSet\"\r\n\"NUMMER\",1\r\n\"SAMPLE\",0,1\r\n\"HGVOLUME\",11\r\n\"/HGSet\"\r\n",
       {"HGSet 1", "  HGVOLUME 11: " + clamped + " 10"}},
      {"loco-specific value 300",
       "\"LokspezCVs\"\r\n\"LOK\",0,1\r\n\"LokspezCV\",48,300\r\n\"LokspezCV\",49,-2\r\n"
       "\"LokspezCV\",50,-1\r\n\"/LokspezCVs\"\r\n",
       // -1 is no value of the set's own: it stays, unlisted.
       {"Lokset 1, CV 48", "  LokspezCV 300: " + clamped + " 255", "Lokset 1, CV 49",
        "  LokspezCV -2: " + clamped + " -1"}},
      {"documentation texts of 300 characters",
       "\"FA_Doku\"\r\n\"SPALTENNAME\",\"" + long_text + "\"\r\n\"TYP\",\"Servo\"\r\n\"TEXT\",2,\"" + long_text +
           "\"\r\n\"/FA_Doku\"\r\n",
       {"FA_Doku 2", "  SPALTENNAME" + cut_300, "  TEXT Servo 2" + cut_300}},
      {"sample type -5",
       ltp_sample(2, "art.wav", -5, 300),
       {prj() + "art.wav", "  ART -5: " + OwnText("sd_load_sample_dropped")}},
      {"sample type 65536",
       ltp_sample(2, "art.wav", 65536, 300),
       {prj() + "art.wav", "  ART 65536: " + OwnText("sd_load_sample_unread")}},
      // Each named with its record, also where the record's other findings follow.
      {"numbers no field can hold",
       ltp_sample(2, "b.wav", 1, 300, "\"L1\",99999999999\r\n\"FNR\",\"x\"\r\n\"Event1Typ\",-1\r\n") +
           "\"Lokset\"\r\n\"NUMMER\",1\r\n\"ABLAUFINDEX\",70000\r\n\"/Lokset\"\r\n"
           "\"Func\"\r\n\"NUMMER\",0\r\n\"LAUTST\",70000\r\n\"/Func\"\r\n\"CV\",4294967296,5\r\n"
           "\"Decodertyp\"\r\n\"NUMMER\",4294967296\r\n\"/Decodertyp\"\r\n",
       {prj() + "b.wav", "  L1 99999999999" + unread, "  FNR x" + unread, "  Event1Typ -1: " + clamped + " 0",
        "Lokset 1", "  ABLAUFINDEX 70000" + unread, "Func 0", "  LAUTST 70000" + unread, "CV",
        "  CV 4294967296" + unread, "Decodertyp", "  NUMMER 4294967296" + unread,
        "  NUMMER: " + OwnText("sd_load_decoder_type_missing") + " 3"},
       0},
      {"records outside their tables, or without a number",
       ltp_sample(300, "a.wav", 1, 400) + "\"Sample\"\r\n\"NAME\",\"a.wav\"\r\n\"ART\",1\r\n\"/Sample\"\r\n"
           "\"DSet\"\r\n\"NUMMER\",32\r\n\"NAME\",\"S\"\r\n\"/DSet\"\r\n"
           "\"DiSet\"\r\n\"NUMMER\",40\r\n\"HG_SCHALTWERK\",1\r\n\"/DiSet\"\r\n"
           "\"HGSet\"\r\n\"NUMMER\",33\r\n\"SAMPLE\",0,1\r\n\"/HGSet\"\r\n"
           "\"Panto\"\r\n\"NUMMER\",4\r\n\"FUNCTION\",3\r\n\"/Panto\"\r\n" +
           ltp_info("FA_Info", 15, "Licht") + ltp_info("SMGR_Info", 17, "Gruppe"),
       {"Sample 300", "  NUMMER 300" + record_outside, "Sample", "  NUMMER: " + OwnText("sd_load_record_no_number"),
        "DSet 32", "  NUMMER 32" + record_outside, "DiSet 40", "  NUMMER 40" + record_outside, "HGSet 33",
        "  NUMMER 33" + record_outside, "Panto 4", "  NUMMER 4" + record_outside, "FA_Info 15",
        "  NUMMER 15" + record_outside, "SMGR_Info 17", "  NUMMER 17" + record_outside},
       3,
       [this] {
         // The switch gear of a diesel set that is not read makes no loco set.
         EXPECT_FALSE(project().Loksets.Exists_Lokset(141));
       }},
      {"element records without their loco set or element",
       "\"Func\"\r\n\"LOK\",9\r\n\"NUMMER\",0\r\n\"SAMPLE\",1\r\n\"/Func\"\r\n"
       "\"Func\"\r\n\"LOK\",99999\r\n\"NUMMER\",1\r\n\"SAMPLE\",1\r\n\"/Func\"\r\n"
       "\"Func\"\r\n\"NUMMER\",28\r\n\"SAMPLE\",1\r\n\"/Func\"\r\n"
       "\"Abl\"\r\n\"NUMMER\",16\r\n\"SAMPLE\",1\r\n\"/Abl\"\r\n"
       "\"Zuf\"\r\n\"NUMMER\",8\r\n\"SAMPLE\",1\r\n\"/Zuf\"\r\n"
       "\"Reed\"\r\n\"NUMMER\",-1\r\n\"SAMPLE\",1\r\n\"/Reed\"\r\n"
       "\"SampleFunc\"\r\n\"NUMMER\",6\r\n\"SAMPLE\",1\r\n\"/SampleFunc\"\r\n"
       "\"Reed\"\r\n\"LOK\",1\r\n\"SAMPLE\",1\r\n\"/Reed\"\r\n",
       {"Func 0", "  LOK 9: " + OwnText("sd_load_record_no_lokset"), "Func 1", "  LOK 99999" + record_unread,
        "Func 28", "  NUMMER 28" + record_outside, "Abl 16", "  NUMMER 16" + record_outside, "Zuf 8",
        "  NUMMER 8" + record_outside, "Reed -1", "  NUMMER -1" + record_outside, "SampleFunc 6",
        "  NUMMER 6" + record_outside, "Reed", "  NUMMER: " + OwnText("sd_load_record_no_number")}},
      // Their keys are not given to the loco set before.
      {"loco-set records whose number cannot be read",
       "\"Lokset\"\r\n\"NUMMER\",2\r\n\"NAME\",\"Zwei\"\r\n\"ABLAUFTYP\",\"DAMPF\"\r\n\"ABLAUFINDEX\",0\r\n"
       "\"/Lokset\"\r\n\"Lokset\"\r\n\"NUMMER\",99999\r\n\"NAME\",\"Fremd\"\r\n\"/Lokset\"\r\n"
       "\"LokspezCVs\"\r\n\"LOK\",0,99999\r\n\"LokspezCV\",48,7\r\n\"/LokspezCVs\"\r\n"
       "\"LokspezCVs\"\r\n\"LOK\",0,1e30\r\n\"LokspezCV\",48,8\r\n\"/LokspezCVs\"\r\n",
       {"Lokset", "  NUMMER 99999" + record_unread, "LokspezCVs", "  LOK 0,99999" + record_unread,
        "  LOK 0,1e30" + record_unread},
       3,
       [this] {
         // Set 2 keeps its name "Zwei". The later Lokset record whose NUMMER 99999 cannot be read,
         // named "Fremd", does not overwrite it.
         EXPECT_EQ(project().Loksets.Get_Obj(2)->Name(), "Zwei");
         // The LokspezCVs records whose LOK cannot be read (99999 and 1e30) are dropped. So
         // neither 7 nor 8 reaches CV 48 of set 1.
         EXPECT_NE(project().Loksets.Get_Obj(1)->CVWert(48), 7);
         EXPECT_NE(project().Loksets.Get_Obj(1)->CVWert(48), 8);
       }},
      {"sound-set values outside their fields",
       ltp_sample(2, "st.wav", 255, 300) +
           "\"Lokset\"\r\n\"NUMMER\",2\r\n\"ABLAUFTYP\",\"FOO\"\r\n\"ABLAUFINDEX\",40\r\n\"ABLAUF\",50\r\n"
           "\"HG_SCHALTWERK\",40\r\n\"/Lokset\"\r\n"
           "\"DSet\"\r\n\"NUMMER\",0\r\n\"STUFEN\",-1\r\n\"SLOTS\",-2\r\n2\r\n300\r\n2\r\n0\r\n\"/DSet\"\r\n"
           "\"DiSet\"\r\n\"NUMMER\",1\r\n\"SAMPLE\",70,2\r\n\"SAMPLE\",1,300\r\n\"SCHWELLE\",25,1,2\r\n"
           "\"HG_SCHALTWERK\",40\r\n\"/DiSet\"\r\n"
           "\"HGSet\"\r\n\"NUMMER\",1\r\n\"SAMPLE\",40,2\r\n\"SAMPLE\",0,300\r\n\"/HGSet\"\r\n",
       {"Lokset 2", "  ABLAUFTYP FOO" + outside, "  ABLAUFINDEX 40" + outside, "  ABLAUF 50" + outside,
        "  HG_SCHALTWERK 40" + outside, "DSet 0", "  STUFEN -1" + moved + " 0", "  SLOTS -2" + moved + " 0",
        "  Sample 0,1,0 300" + outside, "DiSet 1", "  SAMPLE 70,2" + outside, "  SAMPLE 1,300" + outside,
        "  SCHWELLE 25,1,2" + outside, "  HG_SCHALTWERK 40" + outside, "HGSet 1", "  SAMPLE 40,2" + outside,
        "  SAMPLE 0,300" + outside}},
      {"element values outside their fields",
       "\"Func\"\r\n\"NUMMER\",0\r\n\"SAMPLE\",1\r\n\"TASTE\",300\r\n\"LAUTST\",11\r\n\"LOOP\",1\r\n"
       "\"LOOPCNT\",9\r\n\"/Func\"\r\n"
       "\"Zuf\"\r\n\"NUMMER\",0\r\n\"SAMPLE\",300\r\n\"/Zuf\"\r\n"
       "\"Zuf\"\r\n\"NUMMER\",1\r\n\"SAMPLE\",1\r\n\"INTMIN\",300\r\n\"/Zuf\"\r\n"
       "\"SampleFunc\"\r\n\"LOK\",1\r\n\"NUMMER\",0\r\n\"SAMPLE\",1\r\n\"OUTPUT\",20\r\n\"/SampleFunc\"\r\n"
       "\"Panto\"\r\n\"NUMMER\",0\r\n\"FUNCTION\",40\r\n\"FUNCTION\",-1\r\n\"DIRECTION\",5\r\n"
       "\"SOUND\",2\r\n\"/Panto\"\r\n",
       {"Func 0", "  TASTE 300" + outside, "  LAUTST 11" + outside, "Zuf 0", "  SAMPLE 300" + outside,
        "SampleFunc 0", "  OUTPUT 20" + outside, "Panto 0", "  FUNCTION 40" + moved + " 0", "  FUNCTION -1" + outside,
        "  DIRECTION 5" + moved + " 0", "  SOUND 2" + outside, "Lokset 1, Func F1", "  LOOPCNT 9: " + clamped + " 0",
        "Lokset 1, Zuf 1", "  INTMIN 300: " + clamped + " 255"}},
      {"project values outside their fields",
       "\"FT_Doku\"\r\n\"NAME\",40,\"x\"\r\n\"/FT_Doku\"\r\n"
       "\"FA_Doku\"\r\n\"SPALTENNAME\",\"S\"\r\n\"TYP\",\"Servo\"\r\n\"TEXT\",20,\"y\"\r\n\"/FA_Doku\"\r\n"
       "\"ResetSetAktiv\"\r\n\"VALUE\",5\r\n\"/ResetSetAktiv\"\r\n"
       "\"Adresse\"\r\n\"LASSEN\",2\r\n\"LOKADR\",20000\r\n\"/Adresse\"\r\n"
       "\"CVExt\"\r\n\"Active\",99999,1\r\n\"/CVExt\"\r\n\"CV\",0,5\r\n"
       "\"LokspezCVs\"\r\n\"LOK\",0,1\r\n\"LokspezCV\",0,5\r\n\"/LokspezCVs\"\r\n",
       {"FT_Doku", "  NAME 40,x" + outside, "FA_Doku", "  TEXT 20,y" + outside, "ResetSetAktiv", "  VALUE 5" + outside,
        "Adresse", "  LASSEN 2" + outside, "  LOKADR 20000" + outside, "CVExt", "  Active 99999,1" + outside, "CV",
        "  CV 0" + outside, "LokspezCVs", "  LokspezCV 0,5" + outside}},
      {"script name of 300 characters",
       "\"Scripts\"\r\n\"Script\",1\r\n\"Name\",\"" + long_text +
           "\"\r\n\"State\",0\r\n\"Command\",0\r\n\"Info\",\"\"\r\n\"/Scripts\"\r\n",
       {"Script 1", "  Name" + cut_300}},
  };
  // Every project text places a.wav in sample 1 with SIZE 400, so this file matches that record.
  // The other files match the SIZE and rate each case declares.
  wav("a.wav", 400);
  wav("b.wav", 300);
  wav("d.wav", 300);
  wav("st.wav", 300);
  wav("leer.wav", -1);
  // This 44.1 kHz file of 1500 points is declared as 22 kHz with SIZE 1000. Events 800 and 900 are
  // doubled to 1600 and 1800, which lie past the last point 1499, so the load clamps them to 0 and
  // 1499.
  wav("schnell.wav", 1500, 44100);
  wav("cue.wav", 1500, 44100, 3000);
  // 1500 and 1501 points at 44.1 kHz, each with an event on its last frame. The build must keep
  // those events inside the sample for both TR and TQ.
  wav("e1500.wav", 1500, 44100);
  wav("e1501.wav", 1501, 44100);
  wav("art.wav", 300);
  wav("info.wav", 300);
  // 4409 points plus half a point give the 8819-byte data of the "odd byte count" case. That case
  // expects no finding.
  wav("ungerade.wav", 4409, 22050, -1, true);
  // Every case runs once as TR and once as TQ. The project file, the findings hook and the decoder
  // type are set again on each run.
  for (const Case& k : cases) {
    // Built for the project's own type (TR), as the loading window does, and for a TQ decoder,
    // which takes every sample at 8 bits and 22 kHz.
    for (const bool tq : {false, true}) {
      // The trace names both the case and the build type, so a failure shows which of the two runs
      // it came from.
      SCOPED_TRACE(std::string(k.name) + (tq ? ", TQ" : ", TR"));
      // A program that held no project before: the file names its own type.
      project().CDecoder.set_Flashtyp(0);
      std::vector<std::string> found;
      // The hook stores the last finding lines it is given. `found` is fresh on every run, so a
      // case expecting {} passes when the load reports nothing.
      c().frm_sample_fehlen = [&found](const std::vector<std::string>& lines) { found = lines; };
      // A case with decoder_type 0 gets no Decodertyp record at all.
      const std::string decoder_type =
          k.decoder_type
              ? "\"Decodertyp\"\r\n\"NUMMER\"," + std::to_string(k.decoder_type) + "\r\n\"/Decodertyp\"\r\n"
              : "";
      // Every text has a Version record, sample 1 (a.wav) and, last, Lokset 1 "Dampf". The case's
      // records sit between them, so at least one sample and one steam set are always present.
      const std::string text = "\"Version\"\r\n\"KLV\",\"1.24.07\"\r\n\"/Version\"\r\n" + decoder_type +
                               ltp_sample(1, "a.wav", 1, 400) + k.records +
                               "\"Lokset\"\r\n\"NUMMER\",1\r\n\"NAME\",\"Dampf\"\r\n\"ABLAUFTYP\",\"DAMPF\"\r\n"
                               "\"ABLAUFINDEX\",0\r\n\"/Lokset\"\r\n";
      // The text is built in UTF-8 and handed to cp1252::from_utf8 before writing. This matters
      // for the 300-"ä" texts.
      testenv::write_file(prj() + "Lok.ksj", cp1252::from_utf8(text));
      c().Prj_File = "Lok.ksj";
      // Loading must succeed even when values are clamped or records are dropped. The findings are
      // only reported, never fatal.
      ASSERT_TRUE(Load_Project());
      EXPECT_EQ(found, k.findings);
      k.then();

      // A TR build uses the flash type the load just set. A TQ build always passes 2.
      const sdtest::Package_Run r = write(tq ? 2 : Akt_Project().CDecoder.Flashtyp());
      // On failure, the build's message lines are printed to show why.
      ASSERT_FALSE(r.failed) << ::testing::PrintToString(r.lines);
      ::cls_ksq_file reader;
      // The checks below run on Akt_Project() after the package is read back with load_ksq_file.
      // They therefore look at what the package holds.
      ASSERT_TRUE(reader.load_ksq_file(package_path()));
      cls_project& p = Akt_Project();
      int samples = 0;
      for (Integer n = 1; n <= 256; ++n) {
        if (!p.Sample_exists(n)) continue;
        cls_sample& s = p.Sample(n);
        // Only samples with Art from 1 to 253 are checked. Empty slots and higher types, which
        // carry no loops or events here, are skipped.
        if (s.Art <= 0 || s.Art >= 254) continue;
        ++samples;
        // The last valid position is one less than the length. For example, a 1500-point sample
        // allows positions 0 to 1499. An empty sample gives -1, which the next assertion rejects.
        const Long last = s.Sample_Len - 1;
        ASSERT_GE(last, 0) << n;
        // Both loop points and both events must lie within 0 to last.
        for (Integer e = 0; e < 2; ++e) {
          EXPECT_GE(s.Get_Loop(e), 0) << n;
          EXPECT_LE(s.Get_Loop(e), last) << n;
          EXPECT_GE(s.Get_Event(e).SamplePos, 0) << n;
          EXPECT_LE(s.Get_Event(e).SamplePos, last) << n;
        }
        // The first loop point must not lie after the second.
        EXPECT_LE(s.Get_Loop(0), s.Get_Loop(1)) << n;
      }
      // Sample 1 (a.wav) is in every project text, so at least one ordinary sample must come back.
      EXPECT_GE(samples, 1);
    }
  }
}

// A project sample's slot outside 1..256 opens as no slot, with a finding; the build gives it a
// slot of its own, so the package plays that sample there and the system sounds at theirs.
TEST_F(SdLoadToPackage, ASlotOutsideTheProjectSlotsOpensAsNoneAndTheBuildGivesOne) {
  // Sample 1 gets a.wav (400 points) and sample 2 gets b.wav (300 points). The differing lengths
  // let the checks tell the two apart in the package.
  wav("a.wav", 400);
  wav("b.wav", 300);
  const std::string clamped = OwnText("sd_load_value_clamped");
  // Every FNR tried is below 1 or above 256. Each must be reported and opened as slot 0.
  for (const int fnr : {4409, 32767, -1, 257, 259}) {
    SCOPED_TRACE(fnr);
    project().CDecoder.set_Flashtyp(0);
    const std::string text = "\"Version\"\r\n\"KLV\",\"1.24.07\"\r\n\"/Version\"\r\n"
                             "\"Decodertyp\"\r\n\"NUMMER\",3\r\n\"/Decodertyp\"\r\n" +
                             ltp_sample(1, "a.wav", 1, 400, "\"FNR\",1\r\n") +
                             ltp_sample(2, "b.wav", 1, 300, "\"FNR\"," + std::to_string(fnr) + "\r\n") +
                             "\"Lokset\"\r\n\"NUMMER\",1\r\n\"NAME\",\"Dampf\"\r\n\"ABLAUFTYP\",\"DAMPF\"\r\n"
                             "\"ABLAUFINDEX\",0\r\n\"/Lokset\"\r\n";
    // Written as is: this text holds only ASCII characters.
    testenv::write_file(prj() + "Lok.ksj", text);
    c().Prj_File = "Lok.ksj";
    std::vector<std::string> found;
    c().frm_sample_fehlen = [&found](const std::vector<std::string>& lines) { found = lines; };
    ASSERT_TRUE(Load_Project());
    // Exactly one finding is expected: b.wav's record and its FNR, put to 0.
    EXPECT_EQ(found, (std::vector<std::string>{prj() + "b.wav", "  FNR " + std::to_string(fnr) + ": " + clamped + " 0"}));
    // After loading, sample 2 must have been given a slot from 1 to 256 that differs from sample
    // 1's. Otherwise both would play from one slot.
    const Integer slot = c().Samples[2].FNR;
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, 256);
    EXPECT_NE(slot, c().Samples[1].FNR);
    // Samples[257] is the system sound. Its size must differ from 300 so that the length checks
    // below cannot confuse it with b.wav.
    const Long system_points = c().Samples[257].SIZE;
    ASSERT_NE(system_points, 300);

    const sdtest::Package_Run r = write(3);
    ASSERT_FALSE(r.failed) << ::testing::PrintToString(r.lines);
    ::cls_ksq_file reader;
    ASSERT_TRUE(reader.load_ksq_file(package_path()));
    cls_project& p = Akt_Project();
    // The package must hold b.wav at the slot the build assigned, with its 300 points and type 1.
    ASSERT_TRUE(p.Sample_exists(slot));
    EXPECT_EQ(p.Sample(slot).Sample_Len, 300);
    EXPECT_EQ(p.Sample(slot).Art, 1);
    // The system sound keeps its own entry at 257 with its own length and kSystemSoundArt. This
    // shows that assigning b.wav a slot did not displace it.
    ASSERT_TRUE(p.Sample_exists(257));
    EXPECT_EQ(p.Sample(257).Sample_Len, system_points);
    EXPECT_EQ(p.Sample(257).Art, kSystemSoundArt);
  }
}

// A slot assignment that fails names its cause, and the set at fault, on a line of its own
// before "Abbruch".
TEST_F(SdLoadToPackage, AFailedSlotAssignmentNamesItsCause) {
  // One failing build: a change made after a clean build, and the lines expected just before the
  // final Txt(194) line (the "Abbruch" the comments name).
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::vector<std::string> lines;  // the lines before "Abbruch"
  } cases[] = {
      // 254 samples and two runs of two set samples: 258 slots.
      {"more samples than slots",
       [this] {
         // Samples 2 to 254 plus the ordinary sample 1 make 254 plain samples. The two set-sample
         // runs below add 4 more, giving 258 needed slots against 256.
         for (Integer n = 2; n <= 254; ++n) add_sample(n, 1, 0);
         add_sample(255, kSetSampleArt, 0);
         add_sample(256, kSetSampleArt, 0);
         DSet_Rec& d = c().DSets[0];
         d.used = -1;
         d.SLOTS = 1;
         // Steam_Entry positions filled with 255,256 and with 256,255. These form the two runs the
         // case comment counts as two slots each.
         d.sample[Steam_Entry(0, 0, 0)] = 255;
         d.sample[Steam_Entry(0, 0, 1)] = 256;
         d.sample[Steam_Entry(0, 2, 0)] = 256;
         d.sample[Steam_Entry(0, 2, 1)] = 255;
       },
       {OwnText("sd_slots_no_room")}},
      {"a steam set of 11 steps", [this] { c().DSets[3].used = -1; c().DSets[3].STUFEN = 10; },
       {OwnText("sd_slots_set_outside"), "DSet 3: STUFEN 10"}},
      {"a diesel set of 22 steps", [this] { c().DiSets[1].used = -1; c().DiSets[1].STUFEN = 21; },
       {OwnText("sd_slots_set_outside"), "DiSet 1: STUFEN 21"}},
      {"a steam chuff beyond the sample table",
       [this] {
         c().DSets[0].used = -1;
         c().DSets[0].SLOTS = 2;
         // Sample number 300 lies beyond the sample table. The finding must name the set and this
         // entry.
         c().DSets[0].sample[Steam_Entry(0, 1, 2)] = 300;
       },
       {OwnText("sd_slots_set_outside"), "DSet 0: Sample 0,1,2 300"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts from an empty sample table (except slot 1) and empty steam and diesel sets,
    // so no earlier case's changes remain.
    for (Integer n = 2; n <= 256; ++n) c().Samples[static_cast<std::size_t>(n)] = {};
    c().DSets = {};
    c().DiSets = {};
    add_wav(1, 1, 2, sdtest::test_signal(400, 8000, 1));
    // A clean build must succeed first, so the failure that follows can only come from the case's
    // change.
    ASSERT_FALSE(write(3).failed);
    k.spoil();
    const sdtest::Package_Run r = write(3);
    ASSERT_TRUE(r.failed);
    // This assertion keeps the iterator arithmetic below within r.lines. The expected lines are
    // the ones just before the last line.
    ASSERT_GE(r.lines.size(), k.lines.size() + 1);
    EXPECT_EQ(std::vector<std::string>(r.lines.end() - 1 - static_cast<long>(k.lines.size()), r.lines.end() - 1),
              k.lines);
    // The last line of a failed build is always Txt(194). The expected cause lines stand just
    // before it.
    EXPECT_EQ(r.lines.back(), Txt(194));
  }
}

// A build that fails all the same names the record and the value that does not fit.
TEST_F(SdLoadToPackage, AFailedBuildNamesTheRecordAndTheValue) {
  // The prefix that names the package part that could not be stored. It is followed by that part's
  // own text.
  const std::string part = OwnText("ksq_part_not_storable") + " ";
  struct Case {
    const char* name;
    Long flash_type;
    std::function<void()> spoil;
    std::vector<std::string> lines;  // the lines before "Abbruch"
  } cases[] = {
      {"no flash type", 0, [] {}, {part + OwnText("ksq_part_image"), "Decodertyp: 0"}},
      {"event kind", 3, [this] { c().Samples[1].Event1Typ = 300; },
       {part + OwnText("ksq_part_sample_events"), "Sample 1: 300"}},
      {"name of a function output", 3, [this] { project().set_FA_Text(4, std::string(256, 'x')); },
       {part + OwnText("ksq_part_fa_names"), "FA_Info 4: 256 " + OwnText("ksq_text_characters")}},
      {"flag of a function key", 3, [this] { set(1).FTasten.set_ShortFlag(1, 255); },
       {OwnText("sd_ksq_cv_without_value") + " 515", "Lokset 1, CV 515: " + std::to_string(255 * 64)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Sample 1 is added again, and the FA text and short flag are reset, before each case. This
    // way each case's change is the only one in effect.
    add_wav(1, 1, 2, sdtest::test_signal(400, 8000, 1));
    project().set_FA_Text(4, "");
    set(1).FTasten.set_ShortFlag(1, 0);
    k.spoil();
    // The build runs with the case's flash type: 0 for the image case and 3 for the others.
    const sdtest::Package_Run r = write(k.flash_type);
    ASSERT_TRUE(r.failed);
    ASSERT_GE(r.lines.size(), k.lines.size() + 1);
    EXPECT_EQ(std::vector<std::string>(r.lines.end() - 1 - static_cast<long>(k.lines.size()), r.lines.end() - 1),
              k.lines);
    // As in the slot cases, the cause lines are followed by the closing Txt(194) line.
    EXPECT_EQ(r.lines.back(), Txt(194));
  }
}

}  // namespace
