/*
 * Maps each decoder type id 0..254 to a model row and copies a row into the program context. The
 * table is built once, on first use: first from the named models, then from the generic TR
 * (17..63), TL (64..118) and TQ id lists. Building throws logic_error when an id is listed twice
 * or left out, so a successful build gives each id exactly one row. DecoderTypeInfo reads a row
 * through Decoder_Type_Row_of and writes its values to common_ctx(). Decoder_Flash_Type derives
 * the flash type from the family and variant stored there.
 */
#include "common/cv/mod_decodertypen.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "common/platform/context.h"

namespace {

constexpr const char* kGenericTR = "TR-Decoder";
constexpr const char* kGenericTL = "TL-Decoder";
constexpr const char* kGenericTQ = "TQ-Decoder";

// row() copies these fields in order into Max_CV, Decoder_Variante, Decodertyp_Flag and
// Decoderfamilie.
struct Kind {
  Integer max_cv;
  Integer variante;
  bool flag;
  Long familie;
};

// The value combinations of the models.
constexpr Kind kTR{1024, 2, true, 3};
constexpr Kind kTL{1024, 2, false, 4};
constexpr Kind kTQ{1024, 2, true, 2};
// The only TQ combination with variant 1, which Decoder_Flash_Type turns into flash type 1; the
// other family 2 kinds give 2.
constexpr Kind kTQ1{1024, 1, true, 2};
constexpr Kind kX2{1024, 2, false, 6};
constexpr Kind kX5{1024, 5, false, 6};
constexpr Kind kX14{1024, 14, false, 6};
constexpr Kind kX15{1024, 15, false, 6};
constexpr Kind kX21{1024, 21, false, 6};
// The K kinds have a highest CV of 256 and family 5, and the X kinds family 6; Decoder_Flash_Type
// gives 0 for both families.
constexpr Kind kK3{256, 3, false, 5};
constexpr Kind kK4{256, 4, false, 5};
constexpr Kind kK6{256, 6, false, 5};
constexpr Kind kK7{256, 7, false, 5};
constexpr Kind kK8{256, 8, false, 5};
constexpr Kind kK9{256, 9, false, 5};
constexpr Kind kK10{256, 10, false, 5};
constexpr Kind kK11{256, 11, false, 5};
constexpr Kind kK12{256, 12, false, 5};
constexpr Kind kK13{256, 13, false, 5};
constexpr Kind kK15{256, 15, false, 5};
constexpr Kind kK20{256, 20, false, 5};

struct Model {
  const char* name;
  Kind kind;
  std::initializer_list<int> ids;
};

// Models with a name of their own; several ids may share one name.
const Model kModels[] = {
    {"TR 01", kTR, {0}},   {"TR 02", kTR, {1}},   {"TR 03", kTR, {2}},   {"TR 04", kTR, {3}},
    {"TR 05", kTR, {4}},   {"TR 06", kTR, {5}},   {"TR 07", kTR, {6}},   {"TR 08", kTR, {7}},
    {"TR 09", kTR, {8}},   {"TR 10", kTR, {9}},   {"TR 11", kTR, {10}},  {"TR 12", kTR, {11}},
    {"TR 13", kTR, {12}},  {"TR 14", kTR, {13}},  {"TR 15", kTR, {14}},  {"TR 16", kTR, {15}},
    {"TR 17", kTR, {16}},
    {"TL 01", kTL, {119}}, {"TL 02", kTL, {120}}, {"TL 03", kTL, {121}}, {"TL 04", kTL, {122}},
    {"TL 05", kTL, {123}}, {"TL 06", kTL, {124}}, {"TL 07", kTL, {125}}, {"TL 08", kTL, {126}},
    {"TL 09", kTL, {127}},
    {"TQ 01", kTQ, {160}}, {"TQ 02", kTQ, {165}}, {"TQ 03", kTQ, {176}}, {"TQ 04", kTQ, {189}},
    {"TQ 05", kTQ, {190}}, {"TQ 06", kTQ, {198}}, {"TQ 07", kTQ, {210}}, {"TQ 08", kTQ, {214}},
    {"TQ 09", kTQ, {215}}, {"TQ 10", kTQ, {216}}, {"TQ 11", kTQ, {217}}, {"TQ 12", kTQ, {221}},
    {"TQ 13", kTQ, {222}}, {"TQ 14", kTQ, {224}}, {"TQ 15", kTQ, {225}}, {"TQ 16", kTQ, {227}},
    {"TQ 17", kTQ, {230}}, {"TQ 18", kTQ, {245}}, {"TQ 19", kTQ, {246}}, {"TQ 20", kTQ, {249}},
    {"TQ 21", kTQ, {250}}, {"TQ 22", kTQ, {251}}, {"TQ 23", kTQ, {253}}, {"TQ 24", kTQ, {254}},
    {"TQ 25", kTQ1, {208}},
    {"TX 01", kX2, {229}}, {"TX 02", kX2, {231}}, {"TX 03", kX5, {209}},
    {"TX 04", kX14, {133, 134}}, {"TX 05", kX14, {135, 136}}, {"TX 06", kX14, {137, 138}},
    {"TX 07", kX14, {142, 151}}, {"TX 08", kX14, {152, 158}}, {"TX 09", kX14, {161, 166}},
    {"TX 10", kX14, {172, 173}}, {"TX 11", kX14, {174, 175}}, {"TX 12", kX14, {178}},
    {"TX 13", kX14, {180}},      {"TX 14", kX14, {185}},      {"TX 15", kX14, {193}},
    {"TX 16", kX14, {237}},      {"TX 17", kX14, {240}},      {"TX 18", kX14, {241}},
    {"TX 19", kX15, {130}}, {"TX 20", kX15, {131}}, {"TX 21", kX15, {132}}, {"TX 22", kX15, {177}},
    {"TX 23", kX15, {181}}, {"TX 24", kX15, {182}}, {"TX 25", kX15, {186}}, {"TX 26", kX15, {192}},
    {"TX 27", kX15, {197}}, {"TX 28", kX15, {243}}, {"TX 29", kX15, {244}}, {"TX 30", kX15, {247}},
    {"TX 31", kX15, {252}}, {"TX 32", kX21, {248}},
    {"TK 01", kK3, {201}}, {"TK 02", kK4, {206}}, {"TK 03", kK6, {207}},
    {"TK 04", kK7, {211, 218}}, {"TK 05", kK8, {212, 220}}, {"TK 06", kK9, {213, 219, 232}},
    {"TK 07", kK10, {223}}, {"TK 08", kK11, {226}}, {"TK 09", kK12, {228}},
    {"TK 10", kK13, {171, 179, 183, 184}}, {"TK 11", kK13, {187, 188, 199}},
    {"TK 12", kK13, {233, 234, 235, 236}},
    {"TK 13", kK15, {194, 195, 196}}, {"TK 14", kK20, {200, 238, 242}},
};

// Ids without a name of their own take the generic name of their line.
const std::initializer_list<int> kGenericTQIds = {128, 129, 139, 140, 141, 143, 144, 145, 146, 147, 148,
                                                  149, 150, 153, 154, 155, 156, 157, 159, 162, 163, 164,
                                                  167, 168, 169, 170, 191, 202, 203, 204, 205, 239};

// The name stays a pointer to a string literal, so the rows never own their names.
Decoder_Type_Row row(const char* name, const Kind& k) {
  return {name, k.max_cv, k.variante, k.flag, k.familie};
}

const std::array<Decoder_Type_Row, 255>& table() {
  // A function-local static, built on the first call. If the build throws, the initialization is
  // not complete and the next call runs the lambda again.
  static const std::array<Decoder_Type_Row, 255> t = [] {
    std::array<Decoder_Type_Row, 255> a{};
    std::array<bool, 255> set{};
    auto put = [&](int id, const Decoder_Type_Row& r) {
      // Refuses an id outside 0..254 or one seen before. For example, listing id 17 as a named
      // model would collide with the generic TR loop and throw on the first lookup.
      if (id < 0 || id > 254 || set[static_cast<std::size_t>(id)])
        throw std::logic_error("decoder type " + std::to_string(id) + " listed twice");
      set[static_cast<std::size_t>(id)] = true;
      a[static_cast<std::size_t>(id)] = r;
    };
    for (const Model& m : kModels)
      for (int id : m.ids) put(id, row(m.name, m.kind));
    // The generic ranges start after the named ids; TR 01 to TR 17 use ids 0..16, so this loop
    // begins at 17.
    for (int id = 17; id <= 63; ++id) put(id, row(kGenericTR, kTR));
    for (int id = 64; id <= 118; ++id) put(id, row(kGenericTL, kTL));
    for (int id : kGenericTQIds) put(id, row(kGenericTQ, kTQ));
    // The completeness check: a gap left by both the named models and the generic lists makes the
    // first lookup throw "missing".
    for (int id = 0; id <= 254; ++id)
      if (!set[static_cast<std::size_t>(id)])
        throw std::logic_error("decoder type " + std::to_string(id) + " missing");
    return a;
  }();
  return t;
}

// Carries the same values as the generic TQ row. It lives in static storage, so returning it by
// reference stays valid.
const Decoder_Type_Row kOutside = row(kGenericTQ, kTQ);

}  // namespace

const Decoder_Type_Row& Decoder_Type_Row_of(Integer id) {
  // The id may be negative or above 254; both take kOutside instead of indexing the table.
  if (id < 0 || id > 254) return kOutside;
  return table()[static_cast<std::size_t>(id)];
}

const char* Generic_Decoder_Name(char line) {
  switch (line) {
    case 'R': return kGenericTR;
    case 'L': return kGenericTL;
    default: return kGenericTQ;
  }
}

std::string DecoderTypeInfo(Integer id) {
  auto& c = common_ctx();
  // The flag ends up equal to the row's flag: after a TR id sets it, a lookup of id 119 (TL 01)
  // leaves it false.
  c.Decodertyp_Flag = false;
  const Decoder_Type_Row& r = Decoder_Type_Row_of(id);
  c.Max_CV = r.Max_CV;
  c.Decoder_Variante = r.Decoder_Variante;
  c.Decoderfamilie = r.Decoderfamilie;
  if (r.Decodertyp_Flag) c.Decodertyp_Flag = true;
  return r.Name;
}

// Worked examples: id 208 (TQ 25, family 2, variant 1) gives 1, id 160 (TQ 01, variant 2) gives 2,
// and any TR id gives 3. The TL (4), TK (5) and TX (6) families give 0. No row uses family 1,
// which is handled like family 2.
Long Decoder_Flash_Type(Long decoderfamilie, Integer decoder_variante) {
  switch (decoderfamilie) {
    case 3: return 3;
    case 1:
    case 2: return decoder_variante == 1 ? 1 : 2;
    default: return 0;
  }
}
