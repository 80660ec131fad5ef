/*
 * Turns the database's sets and scripts into a TL file. Export_TL_Project asks the database, then
 * TL_Export_Refusal, for anything the image cannot hold, and stops at the first reason.
 * cls_TL_project packs the sets and the script map into MessagePack writers. Get_Array appends the
 * blocks while counting positions and patches each address before the maps are copied in.
 * Set_DCC_Set and Set_Script_Set must run before Get_Array, and cls_KSQ_TL then adds the 128-byte
 * header and writes the file.
 */
#include "setdesk/export/cls_tl_project.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string_view>

#include "common/platform/dialogs.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/ui/text_table.h"
#include "setdesk/db/clsDBConn.h"
#include "setdesk/db/cls_script_sets.h"
#include "setdesk/mod_main.h"
#include "setdesk/setdesk_context.h"

namespace setdesk {

void cls_TL_project::Set_DCC_Set(const cls_Sets_Coll& sets) { CVSets_to_MsgPack(sets, Dcc_sets); }

// Keeps a pointer to the collections, because Get_Array walks them again to append their blocks,
// so they must outlive the project. Each map entry is the set number and a pair: an address
// placeholder, whose handle the collection keeps in Adr_Index, and the block's length, taken after
// the collection has written its scripts.
void cls_TL_project::Set_Script_Set(cls_Script_Sets& script_sets) {
  Akt_Script_Sets = &script_sets;
  Script_sets.Clear();
  // Without scripts the map stays empty, and Get_Array leaves out the "scr" entry too.
  if (script_sets.Count() == 0) return;
  Script_sets.Add_Map(script_sets.Count());
  for (const auto& coll : script_sets) {
    coll->Write_Scripts();
    // The cast keeps the low byte; TL_Export_Refusal has already refused numbers outside 0..255.
    Script_sets.Add_uInt8(static_cast<Byte>(coll->Setnummer));
    Script_sets.Add_ItemArray(2);
    coll->Adr_Index = Script_sets.Add_uInt32_Addr();
    Script_sets.Add_uInt32(coll->Datalen());
  }
}

namespace {
// The writer's placeholders hold addresses relative to its own document; the image wants them
// counted from its first byte.
void tl_set_address(cls_wr_msgpack& w, Integer handle, Long image_address) {
  w.Set_uInt32_Addr(handle, image_address + w.base_position());
}
}  // namespace

std::vector<std::uint8_t> cls_TL_project::Get_Array() {
  const bool has_scripts = Akt_Script_Sets && Akt_Script_Sets->Count() > 0;
  const bool has_dcc = !Dcc_sets.bytes().empty();
  // The contents map counts only the blocks present: sets and scripts give 2, sets alone 1,
  // neither 0.
  const Long count = (has_dcc ? 1 : 0) + (has_scripts ? 1 : 0);
  Integer h_main = 0, h_ext = 0, h_dcc = 0, h_scr = 0;
  MainExtIndex.Clear();
  Contents.Clear();
  if (Typ == 0) {
    MainExtIndex.Add_Map(2);
    MainExtIndex.Add_Ident_uInt32("main");
    h_main = MainExtIndex.Add_uInt32_Addr();
    MainExtIndex.Add_Ident_uInt32("ext");
    h_ext = MainExtIndex.Add_uInt32_Addr();
  }
  Contents.Add_Map(count);
  if (has_dcc) {
    Contents.Add_Ident_uInt32("dcc");
    h_dcc = Contents.Add_uInt32_Addr();
  }
  if (has_scripts) {
    Contents.Add_Ident_uInt32("scr");
    h_scr = Contents.Add_uInt32_Addr();
  }

  // pos counts the image's bytes so far. The two maps are skipped here, so their size moves pos
  // while their bytes wait until every address is known.
  std::vector<std::uint8_t> image;
  Long pos = 0;
  if (Typ == 0) MainExtIndex.Skip_Array(pos);
  Contents.Skip_Array(pos);
  if (Typ == 0) tl_set_address(MainExtIndex, h_main, Contents.base_position());
  if (has_dcc) {
    // Each block's placeholder takes the position at which the block is about to be appended;
    // Get_Array_Add then advances pos past it.
    tl_set_address(Contents, h_dcc, pos);
    Dcc_sets.Get_Array_Add(image, pos);
  }
  if (has_scripts) {
    tl_set_address(Contents, h_scr, pos);
    // The script map comes straight after the address "scr" points to. The blocks follow in the
    // order Set_Script_Set gave them handles, so each Adr_Index gets its own block's start.
    Script_sets.Skip_Array(pos);
    for (const auto& coll : *Akt_Script_Sets) {
      tl_set_address(Script_sets, coll->Adr_Index, pos);
      coll->Get_Array_Add(image, pos);
    }
  }
  image.resize(static_cast<std::size_t>(pos));
  // The image length rounded up to a multiple of 4096: pos 5000 gives (4999 / 4096 + 1) * 4096 =
  // 8192, and pos 4096 stays 4096.
  if (Typ == 0) tl_set_address(MainExtIndex, h_ext, ((pos - 1) / 4096 + 1) * 4096);
  // The maps are copied into the image last, after every address they hold has been set.
  if (Typ == 0) MainExtIndex.Array_Override(image);
  Contents.Array_Override(image);
  if (has_scripts) Script_sets.Array_Override(image);
  return image;
}

// The header is zeroed. Bytes 0..1 take the form's letters, and other types leave them zero. Byte
// 3 is 2. Bytes 5..8 hold the image start 128 and bytes 9..12 the image length, both highest byte
// first: a 300-byte image gives 00 00 01 2C.
std::vector<std::uint8_t> cls_KSQ_TL::KSQ_Bytes(cls_TL_project& project) {
  const std::vector<std::uint8_t> image = project.Get_Array();
  // Header and image in one allocation (also keeps GCC 12 from a false -Warray-bounds on insert).
  std::vector<std::uint8_t> file(128 + image.size(), 0);
  if (project.Typ == 0) {
    file[0] = 'T';
    file[1] = 'L';
  } else if (project.Typ == 1) {
    file[0] = 'N';
    file[1] = 'X';
  }
  file[3] = 2;
  const std::uint32_t start = 128, len = static_cast<std::uint32_t>(image.size());
  for (int i = 0; i < 4; ++i) {
    file[5 + i] = static_cast<std::uint8_t>(start >> (24 - 8 * i));
    file[9 + i] = static_cast<std::uint8_t>(len >> (24 - 8 * i));
  }
  std::copy(image.begin(), image.end(), file.begin() + 128);
  return file;
}

std::string cls_KSQ_TL::Write_KSQ(const std::string& file_name, cls_TL_project& project) {
  Data_Start = 128;
  const std::vector<std::uint8_t> bytes = KSQ_Bytes(project);
  Image_Len = static_cast<Long>(bytes.size()) - Data_Start;
  return Write_Failure_Text(safe_file::write_file(
      file_name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

namespace {

// The most entries a map of the image counts (map 16), and the most CVs a page's binary holds
// (bin 16, two bytes per CV).
constexpr Long kMaxMapEntries = 65535;
constexpr Long kMaxPageCVs = 32767;

bool fits_byte(Long v) { return v >= 0 && v <= 255; }

// The set that owns a script collection, as the refusals name it.
std::string owner_text(const cls_Sets_Coll& sets, const cls_script_coll& coll) {
  for (const auto& set : sets)
    if (set->SetID == coll.SetID) return Set_Text(set->Nummer, set->Name);
  return "Set " + std::to_string(coll.Setnummer);
}

// The first command or parameter of the scripts that the script block's bytes cannot hold.
std::string script_value_refusal(const cls_script_coll& coll, const std::string& owner) {
  // States are counted from 0 and parameters from 1, so a bad value in slot 0 of state 2 reads
  // "State 2, Parameter 1 = ...".
  for (const cls_script& s : coll) {
    for (Long j = 0; j < s.State_Count(); ++j) {
      const cls_Scriptstate& st = s.ScriptState(j);
      const std::string at = owner + ", Script \"" + s.Name() + "\", State " + std::to_string(j) + ", ";
      if (!fits_byte(st.Command())) return at + "Befehl = " + std::to_string(st.Command());
      for (Long k = 0; k < cls_Scriptstate::Param_Slots; ++k)
        if (!fits_byte(st.Parameter(k)))
          return at + "Parameter " + std::to_string(k + 1) + " = " + std::to_string(st.Parameter(k));
    }
  }
  return {};
}

}  // namespace

// Checks in order and returns only the first problem. It starts with the set count, then checks
// each set's numbers, page count, CVs per page and CV numbers. Last come each script set's number,
// script count and values.
std::string TL_Export_Refusal(const cls_Sets_Coll& sets, const cls_Script_Sets& script_sets) {
  const std::string too_many = OwnText("setdesk_tl_too_many") + "\n";
  if (sets.Count() > kMaxMapEntries) return too_many + std::to_string(sets.Count()) + " Sets";
  for (const auto& set : sets) {
    if (set->ResCV < 0 || set->Nummer < 0)
      return OwnText("setdesk_tl_bad_number") + " " + set->Name;
    if (set->Count() > kMaxMapEntries)
      return too_many + Set_Text(set->Nummer, set->Name) + ", " + std::to_string(set->Count()) + " Pages";
    for (const auto& page : *set) {
      if (page->Count() > kMaxPageCVs)
        return too_many + Set_Text(set->Nummer, set->Name) + ", Page " + std::to_string(page->PageHi()) + ":" +
               std::to_string(page->PageLo()) + ", " + std::to_string(page->Count()) + " CVs";
      for (const auto& cv : *page)
        if (cv->CV_Number < 1 || cv->CV_Number > 1024)
          return OwnText("setdesk_tl_bad_cv") + " " + std::to_string(cv->CV_Number) + " (" + set->Name + ")";
    }
  }
  for (const auto& coll : script_sets) {
    if (coll->Setnummer < 0 || coll->Setnummer > 255)
      return OwnText("setdesk_tl_bad_script_set") + " " + std::to_string(coll->Setnummer);
    const std::string owner = owner_text(sets, *coll);
    if (coll->Count() > cls_script_coll::Max_Scripts)
      return Txt(264) + std::to_string(cls_script_coll::Max_Scripts) + Txt(265) + "\n" + owner + ", " +
             std::to_string(coll->Count()) + " Scripte";
    const std::string value = script_value_refusal(*coll, owner);
    if (!value.empty()) return OwnText("setdesk_tl_bad_script_value") + "\n" + value;
  }
  return {};
}

bool Export_TL_Project(Long typ, const std::string& file_name) {
  auto& c = ctx();
  std::string reason;
  try {
    // Checked on the database first: set numbers and CVs that a decoder cannot take are named with
    // the set as the list shows it.
    reason = c.DBConn.Range_Refusal();
    cls_Script_Sets scripts;
    if (reason.empty()) {
      c.DBConn.Fill_Sets_in_SetObj(c.CVSets_Coll);
      c.DBConn.Fill_Scripts_in_ScriptsObj(scripts);
      reason = TL_Export_Refusal(c.CVSets_Coll, scripts);
    }
    if (reason.empty()) {
      cls_TL_project proj;
      proj.Typ = typ;
      proj.Set_DCC_Set(c.CVSets_Coll);
      proj.Set_Script_Set(scripts);
      cls_KSQ_TL writer;
      reason = writer.Write_KSQ(file_name, proj);
    }
  } catch (const DB_Error& e) {
    reason = e.what();  // worded for the user
  } catch (const std::exception& e) {
    std::fprintf(stderr, "TL export failed: %s\n", e.what());
    reason = OwnText("setdesk_tl_write_failed");
  }
  if (reason.empty()) return true;
  c.dialogs().message(OwnText("setdesk_tl_not_exported") + "\n" + file_name + "\n" + reason, "Achtung",
                      ui::MsgIcon::Exclamation);
  return false;
}

}  // namespace setdesk
