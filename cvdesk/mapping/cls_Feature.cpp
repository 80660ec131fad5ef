/*
 * Reads and writes a feature's key assignment through project CVs, with the behaviour picked by
 * Klasse. CalcFTastIndex derives the feature's key from its CV value, Active tells whether it is
 * switched on, Check_Ok tests whether a key can take it, and CV_Set and CV_Clear move it to a key
 * or remove it by writing CVs or key infos. Script features work through a disable bit, and by
 * rewriting the key tests inside the script itself. Setting a name also sets the button width.
 */
#include "cvdesk/mapping/cls_Feature.h"

#include <array>
#include <string>

#include "common/cv/bit_helpers.h"
#include "common/project/project_cvs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/feature_page_rules.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

// Keys 0 through 29.
bool is_key(Integer k) { return k >= 0 && k <= 29; }

// The disable bit of script n: CV 837 for scripts 1..8, CV 843 for 9..16.
struct Script_Switch {
  Long cv;
  Integer bit;
};
Script_Switch script_switch(Integer n) {
  // n = 8 gives CV 837, bit 7; n = 9 gives CV 843, bit 0.
  return {static_cast<Long>(n <= 8 ? 837 : 843), static_cast<Integer>(vb::Mod(n - 1, 8))};
}

}  // namespace

Long Caption_Button_Width(double text_twips) {
  const Long w = vb::CLng(text_twips + 120);
  // Adds a 120 margin, then moves up to the next multiple of 120, adding a full 120 when already
  // on one. Text of 630 gives w = 750 and a width of 840; w = 720 also gives 840.
  return w + 120 - static_cast<Long>(vb::Mod(w, 120));
}

double Feature_Text_Width(const std::string& text) {
  const auto& measure = cvdesk::ctx().Feature_Text_Width;
  if (measure) return measure(text);
  double chars = 0;
  // Without a measuring hook, code points are counted by skipping UTF-8 continuation bytes, at 105
  // each. "Grüße" counts 5, giving 525.
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++chars;
  return chars * 105;
}

void cls_Feature::set_Name(const std::string& text) {
  name_ = text;
  Width = Caption_Button_Width(Feature_Text_Width(text));
}

Integer cls_Feature::CV_Wert() const { return Get_CV_Wert(CV_Num); }

// Turns the kind's decimal colour text back into a number.
Long cls_Feature::color() const { return std::stol(FTypen().color(Klasse)); }

Integer cls_Feature::CalcFTastIndex() const {
  const Integer v = CV_Wert();
  switch (Klasse) {
    case 0:
    case 10: return Listindex_2_Taste(v & 31);
    case 1: return CV_Num == 119 ? 6 : CV_Num == 120 ? 7 : -1;
    case 2: return v >= 1 && v <= 28 ? v : -1;
    case 4: {
      // The high nibble h (1 to 15) stands for key h-1. A value of 53 has h = 3, so key 2. CV_Set
      // writes (k+1)*16 the same way.
      const Integer h = static_cast<Integer>((v & 240) / 16);
      return h >= 1 && h <= 15 ? static_cast<Integer>(h - 1) : -1;
    }
    case 5:
      // CInt rounds the record number: CV 519 gives 3, CV 514 gives 1.333 and so key 1, CV 676
      // gives 21.
      if (CV_Num >= 513 && CV_Num <= 567) return vb::CInt((CV_Num - 513) / 3.0 + 1);
      if (CV_Num == 570) return 0;
      if (CV_Num >= 673 && CV_Num <= 697) return vb::CInt((CV_Num - 673) / 3.0 + 20);
      return -1;
    case 7: return Check_Taste(v & 31);
    case 8:
      if (v >= 1 && v <= 28) return v;
      // Values 101 to 128 give keys 1 to 28, the same keys as values 1 to 28.
      if (v >= 101 && v <= 128) return static_cast<Integer>(v - 100);
      return -1;
    default: return -1;
  }
}

bool cls_Feature::Active() const {
  if (Klasse == 11) {
    const Script_Switch s = script_switch(ScriptNr);
    // A script is active while its disable bit is clear.
    return (Get_CV_Wert(s.cv) & (1 << s.bit)) == 0;
  }
  const Integer v = CV_Wert();
  switch (Klasse) {
    case 0:
    case 10: return (v & 31) != 0;
    case 1: return (v & 127) != 0;
    case 3: return v >= 101 && v <= 114;
    case 4: return (v & 240) != 0;
    case 7: return v <= 28;
    default: return v != 0;
  }
}

bool cls_Feature::Check_Ok(Integer k) const {
  if (Klasse == 12) return Get_NMRA_Bit(k, FAIndex) != -1;
  // A key without a sound record (MAN, no key) cannot take a sound.
  if (Klasse == 5) return Get_Tasten_Sound_CV(k) != 0;
  return true;
}

void cls_Feature::CV_Set(Integer k) {
  // v is read once, before any write, so each case works on the value the feature had on entry.
  const Integer v = CV_Wert();
  switch (Klasse) {
    // Keeps the top three bits (224) and replaces the low five with the key's list index.
    case 0: Set_Project_CV(CV_Num, Taste_2_Listindex(k) + (v & 224)); break;
    case 2: Set_Project_CV(CV_Num, Taste_2_Listindex(k)); break;
    case 3:
      // Stays inside whichever range the value already uses: k = 3 gives 103 in the first range
      // and 112 in the second. Other keys write nothing.
      if (v >= 101 && v <= 111 && k >= 1 && k <= 11) Set_Project_CV(CV_Num, k + 100);
      else if (v >= 112 && v <= 114 && k >= 3 && k <= 5) Set_Project_CV(CV_Num, k + 109);
      break;
    case 4:
      if (k >= 0 && k <= 14) Set_Project_CV(CV_Num, (k + 1) * 16 + (v & 15));
      break;
    case 5: {
      const Long K = Get_Tasten_Sound_CV(k);
      // Without a sound record on that key the swap would land on CVs 0 to 2 (the address).
      if (K == 0) break;
      // A feature that already has a sound swaps its three CVs with the target key's record.
      // Otherwise a fresh record is written: the sample number, 0, and the sample's Init flags
      // masked with 0x48.
      if (v != 0) {
        const std::array<Integer, 3> old{Get_CV_Wert(K), Get_CV_Wert(K + 1), Get_CV_Wert(K + 2)};
        const std::array<Integer, 3> moved{Get_CV_Wert(CV_Num), Get_CV_Wert(CV_Num + 1), Get_CV_Wert(CV_Num + 2)};
        for (int i = 0; i < 3; ++i) Set_Project_CV(K + i, moved[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 3; ++i) Set_Project_CV(CV_Num + i, old[static_cast<std::size_t>(i)]);
      } else {
        cls_project& p = Akt_Project();
        const Integer flags = p.Sample_exists(SampleNr) ? (p.Sample(SampleNr).Init & 0x48) : 0;
        Set_Project_CV(K, SampleNr);
        Set_Project_CV(K + 1, 0);
        Set_Project_CV(K + 2, flags);
      }
      // The feature now points at the target key's record.
      CV_Num = K;
      break;
    }
    case 7:
      if (Check_Taste(k) >= 0) Set_Project_CV(CV_Num, Check_Taste(k));
      break;
    case 8:
      if (k >= 1 && k <= 28) {
        if (v >= 0 && v <= 28) Set_Project_CV(CV_Num, k);
        else if (v >= 101 && v <= 128) Set_Project_CV(CV_Num, k + 100);
      }
      break;
    case 9:
      if (k >= 1 && k <= 28) Set_Project_CV(CV_Num, k);
      break;
    case 10:
      if (Check_Taste(k) >= 1) Set_Project_CV(CV_Num, (v & 224) + Check_Taste(k));
      break;
    case 11:
      if (!is_key(k)) break;
      set_script_active(true);
      // The script is rewritten only when the key changes; enabling it happens either way.
      if (k != FTastIndex) retarget_script(k);
      break;
    case 12: {
      const Integer b = Get_NMRA_Bit(k, FAIndex);
      if (b == -1) break;
      const Integer old_bit = Get_NMRA_Bit(FTastIndex, FAIndex);
      // The old key's bit is cleared in the feature's own CV before the new one is set.
      if (old_bit >= 0) Set_Project_CV(CV_Num, Clear_Bit(static_cast<Byte>(Get_CV_Wert(CV_Num)), old_bit));
      if (k != 0) {
        // The new bit goes into CV 34+k: key 3 writes CV 37. Key 0 sets it in both CV 33 and CV
        // 34.
        Set_Project_CV(34 + k, Set_Bit(static_cast<Byte>(Get_CV_Wert(34 + k)), b));
      } else {
        Set_Project_CV(33, Set_Bit(static_cast<Byte>(Get_CV_Wert(33)), b));
        Set_Project_CV(34, Set_Bit(static_cast<Byte>(Get_CV_Wert(34)), b));
      }
      break;
    }
    case 13: Set_Project_CV(Get_SM_CV(SMGruppe), Taste_2_Listindex(k)); break;
    case 14:
      // Writes the default text only into an empty key info, so existing text survives.
      if (is_key(k) && Akt_Project().TastenInfo(k).empty()) Set_Tasten_Info(k, Txt(469));
      break;
    case 15:
      if (is_key(k) && is_key(FTastIndex)) {
        cls_project& p = Akt_Project();
        const std::string mine = p.TastenInfo(FTastIndex);
        const std::string theirs = p.TastenInfo(k);
        // Swaps the key infos of the two keys.
        Set_Tasten_Info(k, mine);
        Set_Tasten_Info(FTastIndex, theirs);
      }
      break;
    default: break;
  }
}

void cls_Feature::CV_Clear() {
  const Integer v = CV_Wert();
  switch (Klasse) {
    // Clears the low five key bits and keeps the top three.
    case 0: Set_Project_CV(CV_Num, v & 224); break;
    // Clears the key nibble and keeps the low four bits.
    case 4: Set_Project_CV(CV_Num, v & 15); break;
    case 5:
      // Only a key's sound record; a sample on no key (CV 0) has nothing to clear.
      if (Get_Tasten_Sound_CV(CalcFTastIndex()) == CV_Num && CV_Num != 0)
        for (int i = 0; i < 3; ++i) Set_Project_CV(CV_Num + i, 0);
      break;
    // Writes 255, a value Active still counts as off (it needs 28 or less).
    case 7: Set_Project_CV(CV_Num, 255); break;
    case 11: set_script_active(false); break;
    case 12: {
      const Integer bit = Get_NMRA_Bit(FTastIndex, FAIndex);
      if (bit >= 0) Set_Project_CV(CV_Num, Clear_Bit(static_cast<Byte>(v), bit));
      break;
    }
    case 15:
      if (is_key(FTastIndex)) Set_Tasten_Info(FTastIndex, "");
      break;
    case 1: case 2: case 3: case 6: case 8: case 9: case 10: case 13: case 16:
      // The CV_Num check keeps CV 0 from being written for a feature without a CV.
      if (CV_Num >= 1) Set_Project_CV(CV_Num, 0);
      break;
    default: break;
  }
}

void cls_Feature::set_script_active(bool on) {
  const Script_Switch s = script_switch(ScriptNr);
  const auto value = static_cast<Byte>(Get_CV_Wert(s.cv));
  // Switching on clears the disable bit; switching off sets it.
  Set_Project_CV(s.cv, on ? Clear_Bit(value, s.bit) : Set_Bit(value, s.bit));
}

void cls_Feature::retarget_script(Integer k) {
  cls_script_coll& scripts = Project_Scripts();
  // Script numbers outside the collection are ignored.
  if (ScriptNr < 1 || ScriptNr > scripts.Count()) return;
  const Long old_code = Taste_2_Listindex(FTastIndex);
  const Long new_code = Taste_2_Listindex(k);
  bool changed = false;
  const auto retarget = [&](cls_script& s) {
    for (Long i = 0; i < s.State_Count(); ++i) {
      cls_Scriptstate& st = s.ScriptState(i);
      // Only states with command 4 are looked at.
      if (st.Command() != 4) continue;
      const Long p = st.Parameter(0);
      if (p >= 32) {
        // A parameter of 32 or more points at CV 948+p, which holds a key number; p = 32 reads CV
        // 980. That CV is rewritten only when it holds the old key.
        if (Get_CV_Wert(948 + p) == FTastIndex) Set_Project_CV(948 + p, k);
      } else if (p == old_code - 1) {
        st.set_Parameter(0, new_code - 1);
        changed = true;
      }
    }
  };
  cls_script& script = scripts.Item(ScriptNr);
  retarget(script);
  // The editor's working copy goes back into the collection when it closes with saving: it must
  // query the new key too.
  ScriptHost& host = script_host();
  if (script.In_Editor() && host.Script_Open())
    if (cls_script* edited = host.Edit_Script()) retarget(*edited);
  // The package stores the scripts.
  if (changed) Set_Modified(true);
}
