/*
 * Applies the sound-set editor's rules to the context's sample table and its 32 steam and 32
 * diesel sets, without touching any window. Soundset_Listindex, clamped to 0..31, picks the edited
 * set, and the current loco set decides its kind and which list entry is marked. Count changes
 * rewrite a set in place and report whether it changed, while the layout functions return only the
 * control properties to set. A dropped WAV file is read, fills a sample record and has its number
 * stored in a set entry; afterwards unused samples are purged, the refresh hooks run and the slots
 * are reassigned, in that order. Copy and paste go through the clip fields of the context.
 */
#include "sounddesk/editing/set_editor.h"

#include <algorithm>
#include <cctype>

#include "common/platform/dialogs.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "sounddesk/package/sample_slots.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/project/wav_file.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

std::size_t ix(Integer i) { return static_cast<std::size_t>(i); }

// Returns null for a number outside 0..kSampleCount - 1, so a caller can check a set entry holding
// any value before reading its record.
Sample_Rec* Sample_At(Integer n) {
  if (n < 0 || n >= kSampleCount) return nullptr;
  return &ctx().Samples[ix(n)];
}

// A named project sample of a set becomes a driving sound.
void Mark_Set_Sample(Integer n) {
  // Number 0 and the system sounds from kFirstSystemSound on keep their type, and so does a record
  // without a name.
  if (n < 1 || n >= kFirstSystemSound) return;
  Sample_Rec& r = ctx().Samples[ix(n)];
  if (!r.NAME.empty()) r.ART = kSetSampleArt;
}

bool Is_Digit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

// Sample number for a dropped file of modes 0 and 1: the record of the same file keeps its number;
// else a new one. 0: none left.
Integer Sample_Number_For(const std::string& name) {
  // If the project subfolder already has a record of the same name, its positive number is reused,
  // so dropping the same file again overwrites that record instead of taking a new one.
  const Integer same = Find_Project_Sample(ctx().Prj_Subdir, name);
  return same > 0 ? same : Next_Sample_Number();
}

// The wagon block of four: the current loco set's sequence sound 7, or the first four free records.
Integer Wagon_Block() {
  auto& c = ctx();
  cls_Lokset* l = Edited_Lokset();
  const Integer w = l ? l->AblaufSounds.Sample(7) : Integer{0};
  // An existing block is kept only if it starts at 253 or below, so its four records end by 256,
  // the same bound the search below keeps.
  if (w > 0) return w <= 253 ? w : Integer{0};
  // The search finds the first start n whose records n..n+3 all have ART 0; for example, with
  // records 1..5 in use it returns 6.
  for (Integer n = 1; n + 3 <= 256; ++n) {
    bool free = true;
    for (Integer k = 0; k < 4; ++k) free = free && c.Samples[ix(n + k)].ART == 0;
    if (free) return n;
  }
  return 0;
}

void Fill_From_Reader(Sample_Rec& r, const Wav_Info& w, const std::string& name, Integer art) {
  // The record is replaced as a whole, and then LOOP is set from whether the reader found a cue.
  r = Sample_From_Wav(w, name, ctx().Prj_Subdir, art);
  r.LOOP = w.CueFound;
}

template <class Set>
void Clear_Free_Entries(Set& set, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    Integer& e = set.sample[i];
    const Sample_Rec* r = Sample_At(e);
    // An entry that points outside the table, or at a record with ART 0, is cleared; an entry of 0
    // stays 0.
    if (e != 0 && (!r || r->ART == 0)) e = 0;
  }
}

void Place_Set(Twips_Place& p, Long left, Long top, Long width, Long height) {
  p.left = left;
  p.top = top;
  p.width = width;
  p.height = height;
}

}  // namespace

// ---- the set being edited ----

cls_Lokset* Edited_Lokset() { return Akt_Project().Loksets.Count() > 0 ? Akt_Sound_Lokset() : nullptr; }

// The clamp gives a valid array element even for an out-of-range list index; Edited_Set_Named
// tells callers whether the index really names a set.
Integer Edited_Set_Index() { return std::clamp<Integer>(ctx().Soundset_Listindex, 0, 31); }
DSet_Rec& Edited_Steam_Set() { return ctx().DSets[ix(Edited_Set_Index())]; }
DiSet_Rec& Edited_Diesel_Set() { return ctx().DiSets[ix(Edited_Set_Index())]; }

bool Edited_Set_Named() { return ctx().Soundset_Listindex >= 0 && ctx().Soundset_Listindex <= 31; }

// ---- set list and counts ----

std::vector<std::string> Set_List_Texts(Long kind) {
  auto& c = ctx();
  cls_Lokset* l = Edited_Lokset();
  // Only a loco set of the same kind marks an entry; -1 marks none.
  const Integer marked = l && l->Settyp == kind ? l->Soundablaufindex() : Integer{-1};
  std::vector<std::string> texts;
  for (Integer i = 0; i < 32; ++i) {
    const bool used = kind == 0 ? c.DSets[ix(i)].used != 0 : c.DiSets[ix(i)].used != 0;
    const std::string& name = kind == 0 ? c.DSets[ix(i)].NAME : c.DiSets[ix(i)].NAME;
    // A marked set shows "-> " and its name even when the name is empty.
    if (used && i == marked) texts.push_back("-> " + name);
    else if (used) texts.push_back(name.empty() ? "kein Name" : name);
    else texts.push_back(name + " (" + Txt(409) + ")");
  }
  return texts;
}

Integer Slots_List_Index(Integer highest_slot) {
  // For example, SLOTS 7 gives 3 and SLOTS 6 gives 2.5, which rounds to 2; SLOTS 0 gives -0.5,
  // which rounds to 0.
  const Integer i = vb::CInt((highest_slot - 1) / 2.0);
  return i < 0 ? Integer{0} : i > 7 ? Integer{7} : i;
}

bool Set_Chuff_Count(DSet_Rec& d, Integer list_index) {
  // The copy lets the result compare the slot count and the whole sample array afterwards.
  const DSet_Rec before = d;
  // List index 3 gives SLOTS 7, which means slots 0..7.
  d.SLOTS = static_cast<Integer>(2 * std::clamp<Integer>(list_index, 0, 7) + 1);
  const Integer steps = std::clamp<Integer>(d.STUFEN, 0, 9);
  // The loops walk steps 0..STUFEN (capped at 9), all three levels and slots 0..SLOTS inclusive.
  for (Integer step = 0; step <= steps; ++step)
    for (Integer level = 0; level <= 2; ++level)
      for (Integer slot = 0; slot <= d.SLOTS; ++slot) {
        Integer& e = d.sample[Steam_Entry(step, level, slot)];
        // System sounds are removed from the set, while other nonzero numbers get their named
        // record marked as a set sample.
        if (e >= kFirstSystemSound) e = 0;
        else Mark_Set_Sample(e);
      }
  // Marking records does not count as a change; only SLOTS and the entries are compared.
  return before.SLOTS != d.SLOTS || before.sample != d.sample;
}

// For other types, n passes through unchanged.
Integer Limit_Steps_For_Type(Long typ, Integer n) { return typ == 2 ? std::clamp<Integer>(n, 1, 4) : n; }

bool Set_Diesel_Step_Count(DiSet_Rec& d, Integer n) {
  n = std::clamp<Integer>(n, 0, 20);
  const DiSet_Rec before = d;
  auto& a = d.SCHWELLE_a;
  d.STUFEN = std::clamp<Integer>(d.STUFEN, 0, 20);
  // Each added step's threshold is the previous one plus half the distance to 255, rounded half to
  // even: from 0 the next is 0 + 128 = 128, then 128 + 64 = 192, then 192 + 32 = 224.
  while (n > d.STUFEN) {
    if (d.STUFEN == 0) a[0] = 0;
    else a[ix(d.STUFEN)] = static_cast<Integer>(a[ix(d.STUFEN - 1)] + vb::CInt((255 - a[ix(d.STUFEN - 1)]) / 2.0));
    ++d.STUFEN;
  }
  // Lowering the count only sets STUFEN; the loop that follows resets the thresholds above it.
  d.STUFEN = n;
  // From step max(1, n) up to 20 every threshold becomes 255; with n = 3, thresholds 3..20 read
  // 255, and threshold 0 is never overwritten.
  for (Integer i = std::max<Integer>(1, n); i <= 20; ++i) a[ix(i)] = 255;
  // Entries 0..3n+2 are the three leading buttons plus three buttons for each step in use, capped
  // below 63.
  for (Integer i = 0; i <= 3 * n + 2 && i < 63; ++i) Mark_Set_Sample(d.sample[ix(i)]);
  return before.STUFEN != d.STUFEN || before.SCHWELLE_a != d.SCHWELLE_a;
}

bool Clear_Beyond_Step_Range(DiSet_Rec& d) {
  // A mechanical set keeps one more entry: with 2 steps it keeps entries 0..9, where other types
  // keep 0..8.
  const Long limit = d.TYP == 2 ? 3L * d.STUFEN + 3 : 3L * d.STUFEN + 2;
  bool changed = false;
  // Every hidden entry up to the last button (62): the purge frees the records they point to.
  for (Integer i = 0; i <= 62; ++i)
    if (i > limit && d.sample[ix(i)] != 0) {
      d.sample[ix(i)] = 0;
      changed = true;
    }
  return changed;
}

// ---- steam editor ----

std::array<Steam_Column, 10> Steam_Button_Colours(const DSet_Rec& d) {
  std::array<Steam_Column, 10> cols;
  // m is the highest slot in use; a SLOTS value above 15 is treated as 15.
  const Integer m = std::clamp<Integer>(d.SLOTS, 0, 15);
  for (Integer i = 0; i < 10; ++i) {
    auto e = [&](Integer level, Integer slot) { return d.sample[Steam_Entry(i, level, slot)]; };
    Steam_Column& col = cols[ix(i)];
    // A column whose M level has its last slot m filled is green, and its H and L buttons take
    // their own colour only when their slot 0 holds a sample different from M's slot 0.
    if (e(0, m) != 0) {
      col.d = Set_Colour::M;
      col.a = e(2, 0) != 0 && e(2, 0) != e(0, 0) ? Set_Colour::H : Set_Colour::M;
      col.c = e(1, 0) != 0 && e(1, 0) != e(0, 0) ? Set_Colour::L : Set_Colour::M;
    } else {
      // Otherwise M shows as empty, and H and L are coloured by their own slot m alone.
      col.d = Set_Colour::Empty;
      col.a = e(2, m) != 0 ? Set_Colour::H : Set_Colour::Empty;
      col.c = e(1, m) != 0 ? Set_Colour::L : Set_Colour::Empty;
    }
  }
  return cols;
}

const char* Colour_Of(Set_Colour c) {
  switch (c) {
    case Set_Colour::M: return "rgb(50, 255, 50)";
    case Set_Colour::H: return "rgb(255, 100, 100)";
    case Set_Colour::L: return "rgb(150, 150, 255)";
    default: return "rgb(200, 200, 200)";
  }
}

const char* Level_Letter(Integer level) {
  static const char* const letters[] = {"M", "L", "H"};
  // The clamp keeps any level inside the three-element table.
  return letters[std::clamp<Integer>(level, 0, 2)];
}

Set_Colour Level_Colour(Integer level) {
  static const Set_Colour colours[] = {Set_Colour::M, Set_Colour::L, Set_Colour::H};
  return colours[std::clamp<Integer>(level, 0, 2)];
}

Integer Series_Slot_Number(const std::string& name) {
  const std::size_t L = name.size();
  // The last four characters are treated as the extension, so the number sits just before them;
  // shorter names have no number.
  if (L < 5) return 0;
  // 1-based positions L - 5 and L - 4 of the name are its indexes L - 6 and L - 5.
  if (L >= 6 && name[L - 6] == '1') {
    const std::string two = name.substr(L - 6, 2);
    return static_cast<Integer>(vb::Val(two));
  }
  // Only the one character before the extension counts here, and a non-digit gives 0.
  return Is_Digit(name[L - 5]) ? static_cast<Integer>(name[L - 5] - '0') : Integer{0};
}

std::string Series_Next_File(const std::string& file, Integer next) {
  const std::size_t L = file.size();
  // cut(n) drops the last n characters, or the whole name if it is shorter.
  auto cut = [&](std::size_t n) { return file.substr(0, L >= n ? L - n : 0); };
  // For example, "Zug_07.wav" with next 8 gives "Zug_08" + ".wav".
  if (next >= 1 && next <= 9) return cut(5) + std::to_string(next) + ".wav";
  // At 10 a leading zero is replaced: "Zug_09.wav" becomes "Zug_10.wav", and "Zug9.wav" becomes
  // "Zug10.wav".
  if (next == 10) return (L >= 6 && file[L - 6] == '0' ? cut(6) : cut(5)) + "10.wav";
  // From 11 on, two digits replace two, so "Zug_10.wav" gives "Zug_11.wav".
  return cut(6) + std::to_string(next) + ".wav";
}

void Assign_Dropped_Sample(std::string file, Byte level, Integer index, Byte mode, Integer step_list_index) {
  auto& c = ctx();
  // Any level above 2 is taken as H.
  level = std::min<Byte>(level, 2);
  // A numbered series comes round again with the next file; it ends at slot 16 at the latest.
  for (int round = 0; round < 17; ++round) {
    // Only the file's name is used, and the file is read from the project subfolder rather than
    // from where it was dropped.
    const std::string name = Get_File_Name(file);
    const Wav_Info w = Read_Wav_File(c.Prj_Dir + c.Prj_Subdir + name);
    // Refused without a message, as the reader's refusals are.
    if (name.empty() || !Holds_Sample(w)) break;

    if (mode == 2) {
      const Integer di = Wagon_Block();
      if (di == 0) {
        c.dialogs().message(Txt(285), OwnText("title_warning"), ui::MsgIcon::Critical);
        break;
      }
      // Max_Sample_Nr is raised to the block's last record di + 3, but only when the block's start
      // exceeds it.
      if (di > c.Max_Sample_Nr) c.Max_Sample_Nr = static_cast<Integer>(di + 3);
      // A block not yet set in the sequence gets the file in all four records, while an existing
      // block has only record index (0..3) replaced.
      const bool empty_block = !Edited_Lokset() || Edited_Lokset()->AblaufSounds.Sample(7) == 0;
      const Integer k = std::clamp<Integer>(index, 0, 3);
      for (Integer b = 0; b < 4; ++b)
        if (empty_block || b == k) Fill_From_Reader(c.Samples[ix(di + b)], w, name, 253);
      // The element keeps volume steps only, so the block keeps the volume it has.
      if (cls_Lokset* l = Edited_Lokset()) l->AblaufSounds.set_Sample(7, di);
      Set_Modified(true);
      // A wagon drop never continues a series.
      break;
    }

    const Integer di = Sample_Number_For(name);
    if (di == 0) {
      c.dialogs().message(Txt(285), OwnText("title_warning"), ui::MsgIcon::Critical);
      break;
    }
    // Max_Sample_Nr only grows, so the highest record in use stays covered.
    if (di > c.Max_Sample_Nr) c.Max_Sample_Nr = di;
    Sample_Rec& r = c.Samples[ix(di)];
    Fill_From_Reader(r, w, name, kSetSampleArt);
    r.ID = Sample_ID_From_Name(name, true);

    if (mode == 1) {
      DiSet_Rec& d = Edited_Diesel_Set();
      d.used = -1;
      // An index outside 0..63 still imports the record and marks the set used, but stores no
      // entry.
      if (index >= 0 && index < 64) d.sample[ix(index)] = di;
      Set_Modified(true);
      break;
    }

    DSet_Rec& d = Edited_Steam_Set();
    const Integer step = std::clamp<Integer>(index, 0, 9);
    const Integer n = Series_Slot_Number(name);
    Integer next = 0;
    if (n >= 1 && n <= 15) {
      // Slot numbers count from 1, so "Zug_03.wav" goes to slot 2 and the next round reads
      // "Zug_04.wav".
      d.sample[Steam_Entry(step, level, n - 1)] = di;
      next = static_cast<Integer>(n + 1);
    } else if (n == 16) {
      // Number 16 fills the last slot, 15, and leaves next at 0, which ends the series.
      d.sample[Steam_Entry(step, level, 15)] = di;
    } else {
      // An unnumbered file takes the first empty slot among 0..SLOTS; if all are full, it is
      // imported but placed nowhere.
      for (Integer k = 0; k <= std::clamp<Integer>(d.SLOTS, 0, 15); ++k)
        if (d.sample[Steam_Entry(step, level, k)] == 0) {
          d.sample[Steam_Entry(step, level, k)] = di;
          break;
        }
    }
    d.used = -1;
    // STUFEN follows the step list only for indexes 0..9.
    if (step_list_index >= 0 && step_list_index <= 9) d.STUFEN = step_list_index;
    // Sel_Step and Sel_Level point the editor at the entry just filled.
    c.Sel_Step = step;
    c.Sel_Level = level;
    Set_Modified(true);
    if (next < 1 || next > 16) break;
    // If the next file of the series does not exist, the read check of the next round ends the
    // loop.
    file = Series_Next_File(file, next);
  }
  // This runs after every exit from the loop, including a refused file or a warning.
  Purge_Unused_Samples();
  Run_Hook(c.Akt_Soundablauf);
  Run_Hook(c.Hooks.refresh_sets);
  Assign_Sample_Slots();
}

// ---- diesel editor ----

Twips_Place Place_Diesel_Control(Long left0, Long top0, Integer row, Integer column, Long row_step, Long column_step) {
  Twips_Place p;
  // For example, row 2 and column 1 with steps 360 and 1440 from (120, 720) give top 1440 and left
  // 1560.
  p.top = top0 + row * row_step;
  p.left = left0 + column * column_step;
  p.visible = true;
  return p;
}

Diesel_Layout Draw_Diesel_Schedule(Integer n) {
  Diesel_Layout l;
  for (Integer k = 0; k < 20; ++k)
    for (Integer j = 3; j <= 5; ++j) l.com_diesel[ix(3 * k + j)].visible = k < n;
  Place_Set(l.com_diesel[0], 120, 720, 615, 615);
  Place_Set(l.com_diesel[1], 840, 720, 615, 1335);
  Place_Set(l.com_diesel[2], 120, 1440, 615, 615);
  l.com_diesel[0].caption = "Start";
  l.com_diesel[1].caption = "Stand";
  l.com_diesel[2].caption = "Stop";
  // Button 3k leads from step k - 1 to step k, 3k + 1 is step k and 3k + 2 leads back; step 1
  // names the standstill S, and step 3 gives "F2-F3", "F3", "F3-F2", each step 1440 twips right of
  // the one before.
  for (Integer k = 1; k <= 20; ++k) {
    const Long x = 1440L * (k - 1);
    Place_Set(l.com_diesel[ix(3 * k)], 1560 + x, 720, 615, 615);
    Place_Set(l.com_diesel[ix(3 * k + 1)], 2280 + x, 720, 615, 1335);
    Place_Set(l.com_diesel[ix(3 * k + 2)], 1560 + x, 1440, 615, 615);
    const std::string K = std::to_string(k), P = std::to_string(k - 1);
    l.com_diesel[ix(3 * k)].caption = k == 1 ? "S-F1" : "F" + P + "-F" + K;
    l.com_diesel[ix(3 * k + 1)].caption = "F" + K;
    l.com_diesel[ix(3 * k + 2)].caption = k == 1 ? "F1-S" : "F" + K + "-F" + P;
  }
  for (Integer i = 0; i < 19; ++i) {
    l.txt_gfakt[ix(i)].visible = false;
    l.lab_gfakt[ix(i)].visible = false;
    // Threshold field i sits between steps i + 1 and i + 2, so n steps show n - 1 fields; the
    // factor fields are always hidden in this layout.
    const bool shown = i + 1 < n;
    l.Txt2[ix(i)].visible = shown;
    l.lab_gschwell[ix(i)].visible = shown;
    if (!shown) continue;
    l.Txt2[ix(i)].left = 3000 + 1440L * i;
    l.Txt2[ix(i)].top = 360;
    l.Txt2[ix(i)].width = 615;
    l.lab_gschwell[ix(i)].left = 3000 + 1440L * i;
    l.lab_gschwell[ix(i)].top = 120;
    l.lab_gschwell[ix(i)].width = 735;
  }
  return l;
}

Diesel_Layout Draw_Mechanical_Schedule(Integer n) {
  Diesel_Layout l;
  // The gear groups have places up to button 30 (eight groups after the first).
  const Integer last = static_cast<Integer>(std::min<Long>(3L * n + 3, 30));
  // Buttons 0..6 are always shown; for example, 2 steps show buttons up to 9, and from 9 steps on
  // the buttons stop at 30.
  for (Integer i = 0; i < 63; ++i) l.com_diesel[ix(i)].visible = i <= 6 || i <= last;
  struct First {
    Integer i;
    const char* caption;
    Long left, top, width, height;
  };
  const First first[] = {{1, "Stand", 840, 720, 615, 1335},   {2, "Stop", 120, 1440, 615, 615},
                         {3, "Schalt", 1560, 720, 735, 615},  {4, "Motor", 3240, 720, 615, 1335},
                         {5, "Abbruch", 1560, 1440, 1575, 615}, {6, "Beschl", 2400, 720, 735, 615}};
  for (const First& f : first) {
    Place_Set(l.com_diesel[ix(f.i)], f.left, f.top, f.width, f.height);
    l.com_diesel[ix(f.i)].caption = f.caption;
  }
  // Buttons 3, 5 and 6 must be placed by the loop above first, because their optional fields are
  // read here; each group g copies buttons 5, 3 and 6 shifted 2400 + 1800g right, so group 0's
  // first button sits at left 3960, top 1440.
  for (Integer g = 0; g <= 7; ++g)
    for (Integer j = 0; j < 3; ++j) {
      const Twips_Place& from = l.com_diesel[ix(j == 0 ? 5 : j == 1 ? 3 : 6)];
      Twips_Place& p = l.com_diesel[ix(3 * g + 7 + j)];
      Place_Set(p, *from.left + 2400 + 1800L * g, *from.top, *from.width, *from.height);
      // Only the first four groups get captions; later groups keep whatever caption they had.
      if (g <= 3) p.caption = from.caption;
    }
  for (Integer i = 0; i < 19; ++i) {
    // n steps show n factor fields and n - 1 threshold fields, and threshold i sits 960 twips
    // right of factor i.
    const bool factor = i < n, threshold = i + 1 < n;
    l.txt_gfakt[ix(i)].visible = factor;
    l.lab_gfakt[ix(i)].visible = factor;
    l.Txt2[ix(i)].visible = threshold;
    l.lab_gschwell[ix(i)].visible = threshold;
    for (auto* p : {&l.txt_gfakt[ix(i)], &l.lab_gfakt[ix(i)]})
      if (factor) {
        p->left = 3000 + 1800L * i;
        p->top = p == &l.txt_gfakt[ix(i)] ? 360 : 120;
        p->width = 735;
      }
    for (auto* p : {&l.Txt2[ix(i)], &l.lab_gschwell[ix(i)]})
      if (threshold) {
        p->left = 3960 + 1800L * i;
        p->top = p == &l.Txt2[ix(i)] ? 360 : 120;
        p->width = 735;
      }
  }
  // The first factor field moves left to 2400, the left edge of the Beschl button.
  l.txt_gfakt[0].left = 2400;
  l.lab_gfakt[0].left = 2400;
  return l;
}

Diesel_Layout Diesel_Set_Layout(const DiSet_Rec& d) {
  if (d.TYP == 0 || d.TYP == 1) return Draw_Diesel_Schedule(d.STUFEN);
  if (d.TYP == 2) return Draw_Mechanical_Schedule(d.STUFEN);
  return {};
}

bool Diesel_Entry_Set(const DiSet_Rec& d, Integer i) {
  if (i < 0 || i > 63) return false;
  const Sample_Rec* r = Sample_At(d.sample[ix(i)]);
  // An entry counts only when it is nonzero, inside the table, and its record has a positive type.
  return d.sample[ix(i)] != 0 && r && r->ART > 0;
}

// ---- set clipboard ----

void Copy_Set() {
  auto& c = ctx();
  cls_Lokset* l = Edited_Lokset();
  if (!l) return;
  // Only steam (0) and diesel (1) loco sets are copied; any other Settyp leaves the clipboard as
  // it was.
  if (l->Settyp == 0) c.Clip_DSet = Edited_Steam_Set();
  else if (l->Settyp == 1) c.Clip_DiSet = Edited_Diesel_Set();
  else return;
  c.Clip_Settyp = l->Settyp;
  c.Clip_Valid = true;
}

bool Paste_Set() {
  auto& c = ctx();
  cls_Lokset* l = Edited_Lokset();
  // The kinds must match, so a steam copy never lands in a diesel set.
  if (!c.Clip_Valid || !l || c.Clip_Settyp != l->Settyp) return false;
  if (l->Settyp == 0) {
    DSet_Rec& d = Edited_Steam_Set();
    d = c.Clip_DSet;
    // Entries whose records were freed since the copy are cleared.
    Clear_Free_Entries(d, d.sample.size());
  } else {
    DiSet_Rec& d = Edited_Diesel_Set();
    d = c.Clip_DiSet;
    Clear_Free_Entries(d, d.sample.size());
  }
  // The project is marked changed even when the pasted set equals the one it replaced.
  Set_Modified(true);
  return true;
}

}  // namespace sounddesk
