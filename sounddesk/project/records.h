#pragma once
// The tables of plain records that hold sounddesk's project: the samples (0 none, 1-256 the
// project's, 257-259 the system sounds), 32 steam sets, 32 diesel/electric sets and 33 switch-gear
// sets. Sample numbers never move; a sample record whose ART is 0 is free.

#include <array>
#include <string>

#include "common/platform/vb.h"

namespace sounddesk {

inline constexpr Integer kSampleCount = 260;      // 0..259
inline constexpr Integer kFirstSystemSound = 257;  // 257 ok, 258 error, 259 200 Hz
inline constexpr Integer kSystemSoundArt = 254;
inline constexpr Integer kSetSampleArt = 255;      // samples of steam and diesel/electric sets
inline constexpr Integer kTapChangerArt = 136;     // samples of the switch-gear (tap-changer) sets
inline constexpr Integer kLastProjectSlot = 256;   // a project sample's slot: 0 (none yet) or 1..256

struct Sample_Rec {
  Integer ART = 0;      // sample type; 0 = free
  std::string NAME;     // file name, may carry "ID(" and four hex digits
  std::string PFAD;     // folder relative to Prj_Dir (system sounds: the shared data folder)
  Long SIZE = 0;        // sample points
  Long DATAPOS = 0;     // 1-based byte position of the first sample byte in the file
  Long L1 = 0;          // loop start
  Long L2 = 0;          // loop end
  Integer LOOPCNT = 0;  // loop repetitions 0..7
  Long SR = 0;          // 1 11 kHz, 2 22 kHz, 3 44 kHz
  Integer FNR = 0;      // decoder sample slot: 0 none yet, 1..256; 257..259 the system sounds'
  Long ID = 0;          // from NAME, 0..65535
  std::string INFO;
  Integer LOOP = 0;
  Integer SHORT = 0;
  Long Event1Pos = 0;
  Long Event2Pos = 0;
  Integer Event1Typ = 0;
  Integer Event2Typ = 0;
  Integer Event1Akt = 0;
  Integer Event2Akt = 0;
  Long RES = 0;         // 8 or 16 bits
  Integer CUT8 = 0;     // package writer's work flags (-1 / 0)
  Integer CUT22 = 0;
};

// A steam set. sample(step, level, slot) sits at step + 10 x (level + 3 x slot); StartSlot(step,
// level) at step + 10 x level. Levels: 0 medium, 1 low, 2 high.
struct DSet_Rec {
  Integer used = 0;  // -1 used, 0 free
  std::string NAME;
  Integer SLOTS = 0;   // highest slot index
  Integer STUFEN = 0;  // highest step index, at most 9
  std::array<Integer, 10> time{};
  std::array<Integer, 480> sample{};
  std::array<Integer, 30> StartSlot{};
};

// The place of sample(step, level, slot) in DSet_Rec::sample.
inline constexpr std::size_t Steam_Entry(Integer step, Integer level, Integer slot) {
  return static_cast<std::size_t>(step + 10 * (level + 3 * slot));
}

struct DiSet_Rec {
  std::array<Integer, 64> sample{};
  std::string NAME;
  Integer used = 0;  // -1 used, 0 free
  Integer STUFEN = 0;
  Long TYP = 0;      // 0 hydraulic, 1 electric, 2 mechanical
  std::array<Integer, 21> SCHWELLE_a{};
  std::array<Integer, 21> SCHWELLE_b{};
};

struct HGSet_Rec {
  std::array<Integer, 33> sample{};
  Integer HGVOLUME = 0;  // volume step, an index into Volume_Table
};

// The decoder software file integrated into the project.
struct Softwarefile_Rec {
  Integer Integrated = 0;  // 1 when an entry was found
  Byte Decoder_ID = 0;
  Byte Version_Major = 0;
  Byte Version_Minor = 0;
  Long Length = 0;
  Long Start = 0;
  Byte Checksum = 0;
  std::string Path;
};

// The template of an empty steam set: SLOTS 3, STUFEN 0, times 500, 450, ... 50.
DSet_Rec Make_DSet_Default();

// Which ends of a loop Keep_Loop_Inside moved.
struct Loop_Moved {
  bool start = false;
  bool end = false;
};

// sounddesk's one loop rule, kept by the project load, every WAV import and the package writer,
// so a project packages the same before and after a reload: a start outside the sample's `size`
// points goes to its first point, an end outside it or before the start to its last point.
Loop_Moved Keep_Loop_Inside(Long& start, Long& end, Long size);

// The sample ID in a name: the four hexadecimal digits after "ID(", 0 without them or when one of
// the four is not a hexadecimal digit. The project file's names carry the marker as "ID("; a file
// taken in by the user may write it in any case (any_case).
Long Sample_ID_From_Name(const std::string& name, bool any_case = false);

}  // namespace sounddesk
