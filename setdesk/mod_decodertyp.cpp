/*
 * Maps a decoder's type byte onto its name, CV-set class and highest CV. The tests run in order
 * and the first match wins: ids up to 10, ids up to 127, id 166, the class-2 list, the class-1
 * list, and ids 237, 240 and 241 with class 0. Every other id counts as a generic decoder.
 */
#include "setdesk/mod_decodertyp.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "setdesk/setdesk_context.h"

namespace setdesk {

namespace {

using Range = std::pair<int, int>;

bool in(int id, std::initializer_list<Range> ranges) {
  return std::any_of(ranges.begin(), ranges.end(), [id](const Range& r) { return id >= r.first && id <= r.second; });
}

// Models with 1024 CVs of the large-scale and HO line.
bool class_2_model(int id) {
  return in(id, {{130, 130}, {132, 137}, {142, 142}, {152, 152}, {160, 160}, {165, 165}, {175, 178}, {180, 182},
                 {185, 186}, {189, 190}, {192, 193}, {197, 198}, {208, 210}, {214, 217}, {221, 222}, {224, 225},
                 {227, 227}, {229, 231}, {243, 254}});
}

// Models with 256 CVs.
bool class_1_model(int id) {
  return in(id, {{171, 171}, {183, 184}, {187, 188}, {194, 196}, {199, 201}, {206, 207}, {211, 213}, {218, 220},
                 {223, 223}, {226, 226}, {228, 228}, {232, 236}, {238, 238}, {242, 242}});
}

}  // namespace

Decodertyp_Info Decodertyp_Of(Byte id_byte) {
  const int id = id_byte;
  const std::string tq = "TQ " + std::to_string(id);
  // Id 5 gives "TR 5" with class 3 and 1024 CVs; id 200 is in the class-1 list and gives "TQ 200",
  // 1, 256.
  if (id <= 10) return {"TR " + std::to_string(id), 3, 1024};
  if (id <= 127) return {"TRxxx", 3, 1024};
  if (id == 166) return {tq, 2, 1023};
  if (class_2_model(id)) return {tq, 2, 1024};
  if (class_1_model(id)) return {tq, 1, 256};
  if (id == 237 || id == 240 || id == 241) return {tq, 0, 1024};
  return {"Decoder", 2, 1024};
}

void Lookup_Decodertyp() {
  auto& c = ctx();
  const Decodertyp_Info info = Decodertyp_Of(c.Dec_Startbyte);
  c.Dec_Name = info.Name;
  // Class 0 keeps the current CVSet_Klasse, while Max_CV is replaced in every case.
  if (info.Klasse != 0) c.CVSet_Klasse = info.Klasse;
  c.Max_CV = info.Max_CV;
}

}  // namespace setdesk
