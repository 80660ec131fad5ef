/*
 * Tests the Weva CV image on its own, without any window. Weva_Events hooks the three callbacks so
 * that every change event lands, in order, in a string list. A parameterized table then runs each
 * setter on a fresh image and compares both the stored CV values and that list. Events carry the
 * value read back after the store, and the table shows which refused writes stay silent and which
 * still report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvdesk/accessory/cls_Weva.h"

namespace {

// A new image whose events are written down as "cv=value", "cv.bit=value" and "gui".
struct Weva_Events {
  cls_Weva w;
  std::vector<std::string> seen;
  Weva_Events() {
    // A CV change is recorded as "cv=value"; a bit change below is recorded as "cv.bit=value".
    w.ChangeCV = [this](Long cv, Integer v) { seen.push_back(std::to_string(cv) + "=" + std::to_string(v)); };
    w.ChangeCVBit = [this](Long cv, Integer b, Integer v) {
      seen.push_back(std::to_string(cv) + "." + std::to_string(b) + "=" + std::to_string(v));
    };
    w.UpdateGUI = [this] { seen.push_back("gui"); };
  }
  using Strings = std::vector<std::string>;
};

TEST(WevaModel, NewImageAnswersItsDefaults) {
  cls_Weva w;
  EXPECT_EQ(w.CV().Count(), 182);
  const auto& items = w.CV().NewEnum();
  EXPECT_EQ(items.front()->Num, 1);
  EXPECT_EQ(items[1]->Num, 2);
  // The 182 CVs are numbered from 1 to 288, so some numbers are absent, such as 7 and 246.
  EXPECT_EQ(items.back()->Num, 288);
  EXPECT_EQ(w.Hauptadresse(), 3);
  EXPECT_EQ(w.Zusatzadresse(0), 4);
  EXPECT_EQ(w.Zusatzadresse(1), 5);
  EXPECT_EQ(w.TagNachtAdresse(), 0);
  EXPECT_EQ(w.Get_UA(0), 0);
  EXPECT_EQ(w.Get_UA(1), 1);
  EXPECT_EQ(w.Get_IZ(0), 1);
  EXPECT_EQ(w.Objektadresse(0), 784);
  EXPECT_EQ(w.Vorsignal(0), 8);
  EXPECT_EQ(w.AnzSignalbilder(0), 0);
  EXPECT_EQ(w.LichtMode(0), 0);
  // A CV outside the image reads as 0.
  EXPECT_EQ(w.CV_Wert(7), 0);  // not in the image
  EXPECT_EQ(w.CV_Wert(29), 136);
  EXPECT_EQ(w.CV_Wert(245), 0);
  EXPECT_FALSE(w.CV().Has(246));
}

// Each setter: the CVs it leaves and the events it raises, in their order.
struct SetterCase {
  // Becomes the suffix of the instantiated test name.
  const char* name;
  void (*act)(cls_Weva&);
  // CV values expected after act has run.
  std::vector<std::pair<Long, Integer>> cvs;
  // Events expected, in the order they were raised.
  std::vector<std::string> events;
};

// Address 2047 splits as 31 × 64 + 63 over CVs 9 and 1 and raises no event; 100 splits as 1 × 64 +
// 36 over CVs 73 and 72. CV 153 holds decimal digits: tens for Vorsignal and units for
// AnzSignalbilder, hundreds kept, so 123 becomes 133, then 135. CV 33 works the same way: 10 means
// pair 1 = 1 and pair 0 = 0. A result above 255 (250 + 9, or 255 with tens 9) is refused silently,
// as are index 2 and Einzeit 16. Clearing bit 0 of 300 keeps only the low byte, 44.
const SetterCase kSetters[] = {
    {"Hauptadresse", [](cls_Weva& w) { w.set_Hauptadresse(2047); }, {{1, 63}, {9, 31}}, {}},
    {"TagNacht", [](cls_Weva& w) { w.set_TagNachtAdresse(100); }, {{72, 36}, {73, 1}}, {"72=36", "73=1"}},
    {"Objektadresse", [](cls_Weva& w) { w.set_Objektadresse(1, 1029); }, {{162, 1}, {163, 68}}, {"162=1", "163=68"}},
    {"Vorsignal", [](cls_Weva& w) { w.set_Vorsignal(0, 3); }, {{153, 30}}, {"153=30"}},
    {"VorsignalHundreds", [](cls_Weva& w) { w.CV().set_Wert(153, 123); w.set_Vorsignal(0, 3); w.set_AnzSignalbilder(0, 5); },
     {{153, 135}}, {"153=133", "153=135"}},
    {"UA_changed", [](cls_Weva& w) { w.Set_UA(1, 2); }, {{33, 20}}, {"33=20"}},
    {"UA_same", [](cls_Weva& w) { w.Set_UA(1, 1); }, {{33, 10}}, {}},
    {"UA_bad_index", [](cls_Weva& w) { w.Set_UA(2, 5); }, {{33, 10}}, {}},
    {"UA_beyond_byte", [](cls_Weva& w) { w.CV().set_Wert(33, 250); w.Set_UA(0, 9); }, {{33, 250}}, {}},
    {"Zehner_beyond_byte", [](cls_Weva& w) { w.CV().set_Wert(153, 255); w.set_Vorsignal(0, 9); }, {{153, 255}}, {}},
    {"Einzeit_beyond_nibble", [](cls_Weva& w) { w.set_BlinkenEinzeit(16); }, {{47, 0}}, {}},
    {"Blinkzeiten", [](cls_Weva& w) { w.set_BlinkenEinzeit(3); w.set_BlinkenAuszeit(5); }, {{47, 53}}, {"47=48", "47=53"}},
    {"IZ", [](cls_Weva& w) { w.Set_IZ(1, 20); }, {{4, 20}}, {"4=20"}},
    {"IZ_off", [](cls_Weva& w) { w.Set_UA(0, 9); w.Set_IZ(0, 20); }, {{33, 19}, {3, 1}}, {"33=19"}},
    {"CV_Bit", [](cls_Weva& w) { w.set_CV_Bit(40, 7, true); }, {{40, 128}}, {"40.7=1"}},
    {"CV_Bit_clear_drops_high", [](cls_Weva& w) { w.CV().set_Wert(40, 300); w.set_CV_Bit(40, 0, false); }, {{40, 44}}, {"40.0=0"}},
    {"Signalbild", [](cls_Weva& w) { w.set_Signalbildzustand(1, 9, 3, true); }, {{175, 8}}, {"175=8"}},
    {"Blink", [](cls_Weva& w) { w.set_Blinkzustand(1, 15, 0, true); w.set_Blinkzustand(0, 16, 0, true); }, {{288, 1}}, {"288=1"}},
    {"InputMode_other", [](cls_Weva& w) { w.set_InputMode(1, 2); w.set_InputMode(5, 1); }, {{71, 20}}, {"71=20", "71=20"}},
    {"LichtMode4", [](cls_Weva& w) { w.set_LichtMode(0, 4); w.set_LichtMode(1, 2); },
     {{70, 22}, {150, 4}, {151, 0}, {234, 11}, {153, 8}},
     {"150=4", "151=0", "162=5", "163=0", "174=6", "175=0", "186=7", "187=0", "198=8", "199=0", "210=9", "211=0",
      "222=10", "223=0", "234=11", "235=0", "152=0", "153=8", "158=0", "159=0", "160=0", "161=0", "70=44", "gui",
      "70=22", "gui"}},
    {"LichtMode_units", [](cls_Weva& w) { w.CV().set_Wert(70, 20); w.set_LichtMode(0, 1); }, {{70, 21}}, {"70=21", "gui"}},
    {"ProgCV_reports_passed", [](cls_Weva& w) { w.ProgCV(300, 9); }, {}, {"300=9"}},
    {"Missing_CV_event_0", [](cls_Weva& w) { w.set_CV_Wert(7, 9); }, {{7, 0}}, {"7=0"}},
};

class WevaSetter : public ::testing::TestWithParam<SetterCase> {};

// Each row gets a fresh image, so no row affects another.
TEST_P(WevaSetter, StoresThenReportsTheReadBack) {
  Weva_Events e;
  GetParam().act(e.w);
  for (const auto& [cv, v] : GetParam().cvs) EXPECT_EQ(e.w.CV_Wert(cv), v) << "CV " << cv;
  EXPECT_EQ(e.seen, GetParam().events);
}

// Row names become test names, so each must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WevaSetter, ::testing::ValuesIn(kSetters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WevaModel, AddCvKeepsTheResetValueAndConstructionIsQuiet) {
  Weva_Events e;
  EXPECT_TRUE(e.seen.empty());
  // Add_CV on an existing number changes its value in place: no second entry and no change of
  // reset value.
  e.w.CV().Add_CV(1, 7);
  EXPECT_EQ(e.w.CV().Count(), 182);
  EXPECT_EQ(e.w.CV_Wert(1), 7);
  EXPECT_EQ(e.w.CV().NewEnum().front()->Resetwert, 3);
  EXPECT_TRUE(e.seen.empty());  // a value set straight into the collection raises nothing
}

}  // namespace
