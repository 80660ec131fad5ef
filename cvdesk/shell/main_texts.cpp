/*
 * Holds the main window's caption tables and fixed name lists. Each caption table is a
 * function-local static, built on its first call and returned by reference afterwards. A Caption
 * names a control, with an index for a control-array element, and lists Parts; each Part is a
 * text-table row or a fixed string, and Text joins them on each call. The name lists are built
 * fresh on every call.
 */
#include "cvdesk/shell/main_texts.h"

#include "common/script/key_names.h"
#include "common/ui/text_table.h"

namespace main_texts {

namespace {

// R marks a text-table row and F a fixed text with row -1; C and A wrap a single row as the
// caption of a plain control or of one element of a control array.
Part R(int row) { return Part{row, ""}; }
Part F(const char* fixed) { return Part{-1, fixed}; }
Caption C(const char* control, int row) { return Caption{control, -1, {R(row)}}; }
Caption A(const char* control, int index, int row) { return Caption{control, index, {R(row)}}; }

}  // namespace

std::string Object_Name(const char* control, int index) {
  std::string name(control);
  // A negative index gives the plain name; index 3 of SSTab1 gives "SSTab1(3)".
  if (index >= 0) name += "(" + std::to_string(index) + ")";
  return name;
}

std::string Text(const Caption& c) {
  std::string text;
  // Rows are looked up at call time, so the same Caption follows a language change; the first
  // decoder-type entry gives "TR" followed by row 415's text.
  for (const Part& p : c.parts) text += p.row >= 0 ? Txt(p.row) : std::string(p.fixed);
  return text;
}

const std::vector<Caption>& Menu_Captions() {
  // Rows may repeat: 134 and 423 each caption two entries.
  static const std::vector<Caption> table = {
      C("mnu_datei", 410),
      C("mnu_open", 411),
      C("mnu_open_last", 412),
      C("mnu_save", 413),
      C("mnu_saveas", 414),
      C("mnu_import_cv", 417),
      C("mnu_export_cv", 418),
      C("mnu_export_cv_clip", 134),
      // The optional entries have no row in the text table: their captions read the same in every
      // language.
      Caption{"mnu_export_ksj", -1, {F("KSJ exportieren")}},
      Caption{"mnu_show_gui", -1, {F("KORVA GUI")}},
      C("mnu_beenden", 419),
      C("mnu_flash_susi", 169),
      C("mnu_lodra_load_sound", 420),
      C("mnu_lodra_load_cvs", 421),
      C("mnu_lodra_prog_cvs", 422),
      C("mnu_lodra_fahrpult", 423),
      C("mnu_lodra_Typ", 58),
      C("mnu_settings2", 59),
      C("mnu_settings", 63),
      C("mnu_pop_fsounds_del", 52),
      C("mnu_pop_fsounds_eig", 53),
      C("mnu_lodra_fahrpult2", 423),
      C("mnu_Mapping", 358),
      C("mnu_Korva_Mapping", 396),
      C("mnu_Audio_Filter", 397),
      C("mnu_function_outputs", 406),
      C("mnu_function_keys", 408),
      Caption{"mnu_ferro_cv_checker", -1, {F("Ferro CV Checker")}},
      Caption{"mnu_sprachen", -1, {F("Sprachen")}},
      C("mnu_Lok", 416),
      C("mnu_Lok_uebersicht", 196),
      C("mnu_decoder", 64),
      Caption{"mnu_decodertyp", 0, {F("TR"), R(415)}},
      Caption{"mnu_decodertyp", 1, {F("TQ"), R(415)}},
      C("mnu_pop_CV_clipboard", 134),
      C("mnu_pop_CV_clipboard_paste", 497),
  };
  return table;
}

const std::vector<Caption>& Tab_Captions() {
  // Entries are matched to pages by their index, not by their position in this list.
  static const std::vector<Caption> table = {
      A("SSTab1", 0, 16), A("SSTab1", 3, 12), A("SSTab1", 1, 13), A("SSTab1", 2, 425),
      A("SSTab1", 4, 388), A("SSTab1", 6, 14), A("SSTab1", 7, 424),
  };
  return table;
}

const std::vector<Caption>& Control_Captions() {
  // Several controls share a row, such as 183, 451 and 458; some add a fixed suffix, so
  // Lab_Setumschaltung reads row 86 followed by a colon.
  static const std::vector<Caption> table = {
      C("Frame_CV_Ansicht", 36),
      C("Frame_Adresse", 159),
      C("chk_Lokspez", 359),
      A("opt_alle_cvs", 0, 38),
      A("opt_alle_cvs", 1, 37),
      A("opt_alle_cvs", 2, 354),
      C("Label42", 426),
      C("Frame5", 17),
      C("Label11", 458),
      C("Label12", 18),
      Caption{"Label43", -1, {R(280), F("  "), R(281)}},
      C("Label41", 344),
      C("lab_eing_mapp", 429),
      C("lab_hinweis", 430),
      C("lab_legende", 431),
      C("lab_tast_name", 143),
      C("Frame_Unused", 144),
      C("cmd_add_sample", 440),
      C("Frame_Loop_Zeiger", 51),
      C("Label15", 447),
      C("Label16", 448),
      C("Frame_Sound_FA", 449),
      C("Label17", 450),
      C("Label18", 183),
      C("Label2", 183),
      C("Label6", 183),
      C("Label4", 451),
      C("Label7", 451),
      C("FrameDampf", 452),
      C("FrameDiesel", 453),
      Caption{"Lab_Fahrst_Dampf", -1, {R(247), F(" [ms]")}},
      C("Lab_Wert2", 261),
      C("Lab_Fahrst", 241),
      C("Label8", 454),
      C("Label10", 455),
      Caption{"Lab_Setumschaltung", -1, {R(86), F(":")}},
      C("Frame4", 14),
      A("Lab_Abl", 0, 22),
      A("Lab_Abl", 1, 23),
      A("Lab_Abl", 2, 24),
      A("Lab_Abl", 3, 25),
      A("Lab_Abl", 4, 91),
      A("Lab_Abl", 5, 112),
      A("Lab_Abl", 6, 116),
      A("Lab_Abl", 7, 113),
      A("Lab_Abl", 8, 114),
      C("Label_hg", 115),
      A("Lab_Abl", 9, 117),
      A("Lab_Abl", 10, 118),
      A("Lab_Abl", 11, 180),
      C("Label23", 458),
      C("Label20", 458),
      C("Label24", 18),
      C("Label21", 18),
      A("Label19", 6, 32),
      C("Frame6", 466),
      Caption{"Label22", -1, {R(467), F(" min. [s]")}},
      Caption{"Label27", -1, {R(467), F(" max. [s]")}},
      C("Label28", 30),
      C("Label29", 31),
      C("Label30", 458),
      C("Label31", 18),
      C("Label32", 32),
      C("Frame7", 370),
      C("Frame10", 462),
      C("Label40", 371),
      C("Label37", 182),
      C("Label38", 463),
      C("Label39", 464),
      C("Label47", 465),
      C("chk_panto_deakt", 350),
  };
  return table;
}

const std::array<Part, 4>& Legend_Captions() {
  static const std::array<Part, 4> legend = {R(432), R(300), R(405), R(142)};
  return legend;
}

std::array<std::string, 24> Output_Names() {
  std::array<std::string, 24> names;
  names[0] = "-";
  names[1] = "FA0v";
  names[2] = "FA0r";
  // FA1..FA13 take slots 3..15 (n + 2) and the events take 16..23 (n + 15), which fills all 24
  // slots.
  for (int n = 1; n <= 13; ++n) names[static_cast<std::size_t>(n + 2)] = "FA" + std::to_string(n);
  for (int n = 1; n <= 8; ++n) names[static_cast<std::size_t>(n + 15)] = "Event " + std::to_string(n);
  return names;
}

std::array<std::string, 30> Key_Names() {
  std::array<std::string, 30> names;
  // Each of the 30 names comes from Get_Tasten_Name for its key number.
  for (int n = 0; n < 30; ++n) names[static_cast<std::size_t>(n)] = Get_Tasten_Name(n);
  return names;
}

std::array<std::string, 10> Volume_Entries() {
  std::array<std::string, 10> entries;
  // Steps of 3 dB: entry j reads -3j dB, so j = 9 gives "-27 dB".
  for (int j = 0; j < 10; ++j) entries[static_cast<std::size_t>(j)] = "-" + std::to_string(3 * j) + " dB";
  return entries;
}

}  // namespace main_texts
