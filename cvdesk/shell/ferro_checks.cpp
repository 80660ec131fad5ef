/*
 * Checks a decoder's CVs against a fixed table of expected Ferro settings and turns each failure
 * into a listed line with a numeric tag. Check_CVs reads each row's CV through the given reader
 * and skips rows that pass or whose CV number was dismissed. It encodes the row's kind into the
 * tag. Fix_Key turns a tag back into a key of the fixes table and records dismissals that later
 * Check_CVs calls honour. Fix_Entry looks the key up, and Tag_Bit gives the bit a tag names.
 */
#include "cvdesk/shell/ferro_checks.h"

#include <map>

namespace ferro {
namespace {

struct Check {
  Long cv;
  Kind kind;
  // Read only for Bit rows; the other rows leave it at 0.
  int bit;  // Bit checks
  // Receives the CV value and the decoder class; true means the row fails and a line is listed.
  std::function<bool(int value, Long klasse)> fails;
  std::string hint;
};

bool bit_clear(int v, int b) { return (v & (1 << b)) == 0; }

const std::vector<Check>& checks() {
  // Built once, on the first call, as a function-local static.
  static const std::vector<Check> table = [] {
    auto value_is_not = [](int want) { return [want](int v, Long) { return v != want; }; };
    auto bit_missing = [](int b) { return [b](int v, Long) { return bit_clear(v, b); }; };
    auto always = [](int, Long) { return true; };
    // Rows are checked in this order, so lines come out in it; CVs with several rows, such as 29,
    // can give several lines.
    return std::vector<Check>{
        {1, Kind::Value, 0, value_is_not(3), "Adresse sollte 3 sein"},
        {12, Kind::Value, 0, [](int v, Long k) { return k == 2 && v != 53; }, "CV12 sollte 53 sein"},
        {28, Kind::Value, 0, value_is_not(3), "Sollte Wert 3 haben (Railcom ein)"},
        {29, Kind::Bit, 3, bit_missing(3), "Bit3 Railcom sollte eingeschaltet sein"},
        {29, Kind::Bit, 2, bit_missing(2), "Bit2 Analogbetrieb sollte eingeschaltet sein"},
        {29, Kind::Value, 0, value_is_not(14), "Sollte Wert 14 haben (Railcom und Analog ein)"},
        {13, Kind::Value, 0, value_is_not(1), "Hat meistens Wert 1 (Sound über F1 im Analogbetrieb ein)"},
        {14, Kind::Value, 0, value_is_not(195),
         "Hat meistens Wert 195, bei Brl. manchmal 192 (Funktionen im Analogbetrieb)"},
        {9, Kind::Hint, 0, value_is_not(95),
         "Hat meistens Wert 95 (außer wenn für Motorregelung besserer Wert gefunden wurde)"},
        {56, Kind::Hint, 0, value_is_not(33),
         "Hat meistens Wert 33 (außer wenn für Motorregelung besserer Wert gefunden wurde)"},
        {61, Kind::Value, 0, value_is_not(97), "Hat meistens Wert 97 (Funktion-Mapping ohne Verschiebung)"},
        {105, Kind::Hint, 0, always,
         "Ferro-ID checken, sollte Wert " + std::to_string(kFerroManufacturerId) + " für Ferro oder Wert " +
             std::to_string(kBrennelManufacturerId) + " für Brennel haben"},
        {106, Kind::Value, 0, value_is_not(1), "Ferro-ID, sollte Wert 1 haben (Identifikation als Ferro/Brl.)"},
        {112, Kind::Bit, 6, bit_missing(6), "Bit 6 muß gesetzt sein (Gleichstrombremsung richtungsunabhängig)"},
        {112, Kind::Value, 0, value_is_not(64), "Sollte Wert 64 haben"},
        {124, Kind::Bit, 5, bit_missing(5), "Bit 5 muß gesetzt sein (Gleichstrombremsung aktiv)"},
        {124, Kind::Value, 0, value_is_not(35), "Sollte Wert 35 haben"},
        {136, Kind::Hint, 0, [](int v, Long) { return v < 50; }, "Sollte höheren Wert haben (Abgleich der km/h-Anzeige)"},
        {144, Kind::Value, 0, value_is_not(128), "Muß Wert 128 haben (Updatesperre aktiv)"},
        {158, Kind::Bit, 2, bit_missing(2), "Bit 2 muß gesetzt sein (neue Railcom-Norm)"},
        {158, Kind::Bit, 6, bit_missing(6), "Bit 6 sollte meistens gesetzt sein (Thyristor darf beim Bremsen lauter werden)"},
        {254, Kind::Hint, 0, always, "Soundprojektnummer checken (1-255)"},
        {255, Kind::Hint, 0, always,
         "Soundprojektnummer Gruppe (0=Ferro Pxxx, 1=Ferro Neu Rxxx, 10=Brl Alt Zxxx, 11=Brl Neu Txxx)"},
    };
  }();
  return table;
}

const std::map<std::string, std::string>& fixes() {
  // Keys are the CV number, or the CV number plus "B" and the bit for bit rows, matching what
  // Fix_Key returns.
  static const std::map<std::string, std::string> table = {
      {"1", "3"},     {"9", "CK"},      {"13", "1"},      {"14", "195"},   {"28", "3"},      {"29", "14"},
      {"29B2", "SB"}, {"29B3", "SB"},   {"56", "CK"},     {"61", "97"},    {"105", "CK"},    {"106", "1"},
      {"112", "64"},  {"112B6", "SB"},  {"124B5", "SB"},  {"124", "35"},   {"136", "128"},   {"144", "128"},
      {"158B2", "SB"}, {"158B6", "SB"}, {"254", "CK"},    {"255", "CK"},
  };
  return table;
}

}  // namespace

std::vector<Line> Check_CVs(const std::function<Byte(Long)>& cv, Long decoderklasse,
                            const std::set<std::string>& dismissed) {
  std::vector<Line> lines;
  for (const Check& c : checks()) {
    const int value = cv(c.cv);
    if (!c.fails(value, decoderklasse)) continue;
    // Dismissal is by CV number alone, so it silences every row of that CV, bit rows included.
    if (dismissed.count(std::to_string(c.cv))) continue;
    std::string head = "CV" + std::to_string(c.cv) + " = " + std::to_string(value);
    // Pads short heads with two spaces per missing character: "CV1 = 0" has 7 characters and gets
    // 6 spaces. Heads of 10 or more characters get none.
    if (head.size() < 10) head += std::string(2 * (10 - head.size()), ' ');
    Long tag = c.cv;
    // Value rows keep the CV number as the tag; a Bit row adds (bit + 1) * 65536, so CV29 bit 3
    // gives 4 * 65536 + 29 = 262173. A Hint row adds 9 * 65536, so CV9 gives 589833.
    if (c.kind == Kind::Bit) tag = (c.bit + 1) * 65536L + c.cv;
    if (c.kind == Kind::Hint) tag = 9 * 65536L + c.cv;
    lines.push_back({head + c.hint, tag});
  }
  // With no failure, a single kAllChecked line with tag 0 is returned.
  if (lines.empty()) lines.push_back({kAllChecked, 0});
  return lines;
}

std::string Fix_Key(Long tag, std::set<std::string>& dismissed) {
  // Value tags give the plain CV number.
  if (tag <= 65535) return std::to_string(tag);
  // 262173 gives code 4 - 1 = 3 and CV 29, so the key is "29B3". Hint tags give code 8: the CV is
  // added to dismissed and its plain number is returned.
  const Long code = tag / 65536 - 1;
  const std::string cv = std::to_string(tag % 65536);
  if (code == 8) {
    dismissed.insert(cv);
    return cv;
  }
  return cv + "B" + std::to_string(code);
}

std::string Fix_Entry(const std::string& key) {
  const auto it = fixes().find(key);
  // An unknown key gives an empty string.
  return it == fixes().end() ? std::string() : it->second;
}

int Tag_Bit(Long tag) {
  if (tag <= 65535) return -1;
  const Long code = tag / 65536 - 1;
  // Only codes 0..7 are bits; Hint tags (code 8) and value tags give -1.
  return code >= 0 && code <= 7 ? static_cast<int>(code) : -1;
}

}  // namespace ferro
