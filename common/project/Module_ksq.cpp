/*
 * Maps the rows of the sound settings to CV numbers and converts a volume CV value to a volume
 * step. Some maps use arithmetic and some use fixed tables read through table_row. The
 * function-key sound table lives in the shared context and is refilled from the current project's
 * CVs through Get_Tasten_CV and VolumeStepFromValue. Servo control codes and list rows convert
 * both ways through one run table. Set_Modified and Update_Caption share the context's
 * Project_Modified flag, and only a change of that flag refreshes the caption.
 */
#include "common/project/Module_ksq.h"

#include <stdexcept>
#include <string>

#include "common/cv/bit_helpers.h"
#include "common/platform/context.h"
#include "common/platform/maker.h"
#include "common/project/cls_project.h"

namespace {
// The range comes from the array's own length, so adding an entry to a table widens its valid
// rows; a row below 0 or from N on throws std::out_of_range naming the table.
template <std::size_t N>
Integer table_row(const Integer (&table)[N], Integer row, const char* what) {
  if (row < 0 || static_cast<std::size_t>(row) >= N) throw std::out_of_range(std::string(what) + " row out of range");
  return table[row];
}
}  // namespace

Integer Get_Abl_Nummer_All(Integer row) {
  static const Integer t[] = {128, 130, 133, 132, 129, 131, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143};
  return table_row(t, row, "sequence sound");
}

Integer Get_Abl_Nummer(Integer row) {
  static const Integer t[] = {128, 130, 133, 132, 129, 131, 137, 134, 136, 141, 142, 143};
  return table_row(t, row, "sequence sound list");
}

// Two CVs per sound: sound 128 starts at 573, sound 129 at 575.
Integer Get_Abl_CV(Integer n) { return vb::ToInteger(573 + 2 * (n - 128)); }
// Three CVs per random sound, so sound 2 starts at 750.
Integer Get_Zuf_CV(Integer i) { return vb::ToInteger(744 + 3 * i); }
Integer Get_Zuf_Zeit_CV(Integer i) { return vb::ToInteger(315 + 3 * i); }

Integer Get_Reed_CV(Integer i) {
  static const Integer t[] = {738, 740, 742, 671};
  return table_row(t, i, "switch input");
}

Integer Get_Reed_Dauer_CV(Integer i) {
  static const Integer t[] = {341, 342, 343, 392};
  return table_row(t, i, "switch input");
}

Integer Get_Panto_CV(Integer i) { return vb::ToInteger(186 + i); }
Integer Get_SampleFunc_CV(Integer v) { return vb::ToInteger(726 + 2 * v); }

// Keys 0..19 fill one block from 513 and keys 20..28 continue at 673; k = 21, d = 1 gives 673 + 3
// + 1 = 677. d is not checked.
Long Get_Tasten_CV(Integer k, Long d) {
  if (k >= 0 && k <= 19) return 513 + 3 * k + d;
  if (k >= 20 && k <= 28) return 673 + 3 * (k - 20) + d;
  return 0;
}

Long Get_Servo_CV(Integer i) {
  if (i >= 0 && i <= 3) return 181 + i;
  // Rows 4..7 add the maker's ID times 65536 to 21 + i, so row 4 is ID * 65536 + 25.
  if (i >= 4 && i <= 7) return NMRA_Manufacturer_ID * 65536 + 21 + i;
  return 0;
}

// The loop steps down the table until v reaches an entry's lowest value. For v = 100 it passes
// 219, 155 and 110 and stops at 78 with step 3. The last entry, 1, ends the loop for any v from 1
// on.
Integer VolumeStepFromValue(Long v) {
  // Lowest value of steps 0 to 9; 0 and values above 255 are full volume.
  static const Long lowest[] = {219, 155, 110, 78, 56, 40, 28, 20, 14, 1};
  if (v < 1 || v > 255) return 0;
  Integer step = 0;
  while (v < lowest[step]) ++step;
  return step;
}

// The table is created on the first call and kept by the context, so every caller shares the same
// rows.
std::array<Tasten_Sound_Rec, 29>& Tasten_Sound_Tab() {
  auto& held = common_ctx().Tasten_Sound_Tab;
  if (!held) held = std::make_shared<Tasten_Sound_Table>();
  return held->rows;
}

void Fill_Tasten_Sound_Tab() {
  cls_project& project = Akt_Project();
  auto& table = Tasten_Sound_Tab();
  for (Integer k = 0; k <= 28; ++k) {
    const Long base = Get_Tasten_CV(k, 0);
    Tasten_Sound_Rec& row = table[static_cast<std::size_t>(k)];
    row.Sample = project.CV(base);
    // Only the low byte is used: 256 becomes 0, which reads as step 0.
    row.Lautst = VolumeStepFromValue(project.CV(base + 1) & 255);
    const BitFlags bits = Byte_to_Bits(project.CV(base + 2));
    auto one = [&](int bit) { return static_cast<Integer>(bits.flag[bit] != 0 ? 1 : 0); };
    // Bits 3 to 7 of the flag CV become the 0/1 fields; bits 0 to 2 are not read.
    row.Loop = one(3);
    row.Short = one(6);
    row.VW = one(4);
    row.RW = one(5);
    row.FS = one(7);
  }
}

Long Get_Flash_Size(Long flash_type) {
  switch (flash_type) {
    case 1: return 2097152;
    case 2: return 4194304;
    case 3: return 16777216;
    default: return 0;
  }
}

// Rows of the servo control list and the codes they store: 0..28 -> 0..28, 29..36 -> 90..97,
// 37..50 -> 101..114, 51..58 -> 201..208.
namespace {
struct ServoRange {
  Integer first_row, last_row, offset;
};
// The last run ends with the list's last row.
constexpr ServoRange kServoRanges[] = {{0, 28, 0}, {29, 36, 61}, {37, 50, 64}, {51, 0, 150}};
// A last_row of 0 marks the open run, which ends at rows - 1: with 59 rows that is row 58, code
// 208.
Integer last_row(const ServoRange& r, Integer rows) { return r.last_row != 0 ? r.last_row : static_cast<Integer>(rows - 1); }
}  // namespace

// Code 95 lies in run 29..36 with offset 61 and gives row 34. A code between runs, such as 50,
// gives 0, the same as code 0.
Integer Servo_Code_to_Index(Byte code, Integer rows) {
  for (const auto& r : kServoRanges)
    if (code >= r.first_row + r.offset && code <= last_row(r, rows) + r.offset) return static_cast<Integer>(code - r.offset);
  return 0;
}

// Row 40 lies in run 37..50 and gives code 104.
Byte Servo_Index_to_Code(Integer row, Integer rows) {
  for (const auto& r : kServoRanges)
    if (row >= r.first_row && row <= last_row(r, rows)) return static_cast<Byte>(row + r.offset);
  return 0;
}

void Set_Modified(bool state) {
  auto& c = common_ctx();
  // An unchanged flag returns here, so the caption hook runs only on a real change.
  if (c.Project_Modified == state) return;
  c.Project_Modified = state;
  if (c.Update_Caption_Hook) c.Update_Caption_Hook();
}

void Update_Caption() {
  CommonContext& c = common_ctx();
  std::string shown = c.Caption_File_Name;
  // The package path replaces Caption_File_Name only when the hook is set and returns a value.
  if (c.Loaded_Package_Path)
    if (std::optional<std::string> path = c.Loaded_Package_Path()) shown = *path;
  const std::string title = "cvdesk   Geladen: " + shown + (c.Project_Modified ? "*" : "");
  if (c.Show_Caption) c.Show_Caption(title);
}
