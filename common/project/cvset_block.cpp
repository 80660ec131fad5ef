#include "common/project/cvset_block.h"

#include <algorithm>
#include <stdexcept>

#include "common/platform/context.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/project/cls_msgpack_coll.h"
#include "common/project/cls_project.h"
#include "common/project/cls_wr_msgpack.h"

namespace {

const cls_msgpack_coll& value_of(const cls_msgpack_coll& key) {
  if (!key.MapValue) throw msgpack_error("map entry without value");
  return *key.MapValue;
}

// Stores the pairs of one page into the set that the entry addresses.
void read_page(cls_project& p, Long res_cv, Long nummer, const cls_msgpack_coll& page_key) {
  if (page_key.Count() != 2) return;
  const long long a = page_key.Item(1).Value;
  const long long b = page_key.Item(2).Value;
  const std::vector<std::uint8_t> pairs = value_of(page_key).GetByteArr();
  const long long n_pairs = static_cast<long long>(vb::RoundHalfEven(pairs.size() / 2.0));
  for (long long i = 0; i < n_pairs; ++i) {
    const std::size_t at = static_cast<std::size_t>(2 * i);
    if (at + 1 >= pairs.size()) throw std::out_of_range("CV pair past the end of its page");
    const Long n = vb::ToLong(a * 65536 + b * 256 + pairs[at] + 1);
    const Integer v = pairs[at + 1];
    if (res_cv == 265 || (res_cv == 8 && nummer >= 10)) {
      p.Set_Lokset_CV(n, v);
      if (n == 768) Akt_Lokset().set_Soundabl063(v);
      Akt_Lokset().Package_Values[n] = v;
    } else if (res_cv == 8 && nummer == 8) {
      auto rec = p.CVW.Get_Obj(n);
      rec->Wert = v;
      rec->Aktiv = true;
      p.Package_CVs.base[n] = v;
    }
  }
}

}  // namespace

void Read_CVSet_Block(cls_project& p, const std::vector<std::uint8_t>& data, Long position,
                      std::vector<Long>* not_taken) {
  auto& ctx = common_ctx();
  try {
    const auto root = Parse_MsgPack(data, position);
    for (const auto& set_key : *root) {
      if (set_key->Count() == 0) break;
      const Long res_cv = set_key->Item(1).Value;
      const Long nummer = set_key->Item(2).Value;
      if (res_cv == 265 || (res_cv == 8 && nummer >= 10)) {
        ctx.AktLokset = p.Loksets.Get_Obj(vb::ToInteger(nummer));
      } else if (res_cv == 8) {
        ctx.AktLokset = nullptr;
        if (nummer != 8 && not_taken && std::find(not_taken->begin(), not_taken->end(), nummer) == not_taken->end())
          not_taken->push_back(nummer);
      }
      for (const auto& page_key : value_of(*set_key)) read_page(p, res_cv, nummer, *page_key);
    }
  } catch (const std::exception&) {
    // A damaged block ends the reading; the values stored so far stay.
  }
}

std::vector<std::uint8_t> Make_CVSet_Block(cls_project& p) {
  cls_Sets_Coll sets;
  sets.Add_CVSets(p.CVC, p.Loksets);
  // What the package read held at numbers the table does not define goes back as it was.
  for (const auto& set : sets) {
    if (set->ResCV == 8) {
      for (const auto& [n, v] : p.Kept_CVs(nullptr)) set->Add_CV(n, v);
      continue;
    }
    for (const auto& loco : p.Loksets)
      if (loco->Setnummer == set->Nummer)
        for (const auto& [n, v] : p.Kept_CVs(loco.get())) set->Add_CV(n, v);
  }
  cls_wr_msgpack writer;
  CVSets_to_MsgPack(sets, writer);
  writer.Get_Len();  // the directory holds the length as the writer reports it: 32767 at most
  return writer.Get_Array();
}

bool Load_TLProject_from_Flashdata(cls_project& p, std::vector<std::uint8_t> data, std::vector<Long>* not_taken) {
  p.set_Flashdata(std::move(data));
  p.CDecoder.set_Flashtyp(4);
  const std::vector<std::uint8_t>& image = p.Flashdata();
  const auto top = Parse_MsgPack(image, 0);
  Long main = 0;
  for (const auto& key : *top) {
    if (key->Value == TL_Ident_main) main = value_of(*key).Value;
  }
  bool result = false;
  if (main > 0) {
    const auto contents = Parse_MsgPack(image, top->ReadPos);
    for (const auto& key : *contents) {
      if (key->Value != TL_Ident_dcc) continue;
      Read_CVSet_Block(p, image, value_of(*key).Value, not_taken);
      p.CVC.Akt_Refs();
      result = true;
    }
  }
  // The windows work on a current loco set: a file whose sets gave none opens with the one an
  // empty project has.
  if (!common_ctx().AktLokset) {
    if (p.Loksets.Count() > 0)
      p.Loksets.AktLokset_Set_First();
    else
      common_ctx().AktLokset = p.Loksets.Get_Obj(kEmpty_Project_Lokset);
  }
  return result;
}
