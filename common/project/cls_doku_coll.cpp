/*
 * Holds documentation texts at three levels: a collection of named columns, each with four type
 * blocks (FA, Servo, Eingang, Venti) of numbered texts. Positions are 1-based. Keys are the
 * decimal position at the time of adding, so after a Remove the keys need not match positions.
 * Doku_to_MsgPack writes only non-empty texts and skips unused blocks and columns, so each map
 * count equals the entries written after it.
 */
#include "common/project/cls_doku_coll.h"

#include <stdexcept>

#include "common/platform/context.h"
#include "common/project/cls_wr_msgpack.h"
#include "common/ui/text_table.h"

// ---- mod_doku ----

Long Get_Typ_Anzahl(Long t) {
  // The highest text index of each type; the valid indices are 0 through this value.
  switch (t) {
    case 0: return 18;
    case 1: return 7;
    case 2: return 3;
    case 3: return 1;
    default: return 0;
  }
}

// Type 2 is named "Input" here, while TypName and TypByName use "Eingang".
std::string Get_Typ_Name(Long t) {
  switch (t) {
    case 0: return "FA";
    case 1: return "Servo";
    case 2: return "Input";
    case 3: return "Venti";
    default: return "";
  }
}

// ---- cls_doku_typ ----

void cls_doku_typ::set_Typ(Long t) {
  // Resizing clears all texts; FA gets 19 slots, indices 0..18.
  typ_ = t;
  IndexMax = Get_Typ_Anzahl(t);
  texts_.assign(static_cast<std::size_t>(IndexMax) + 1, std::string());
}

std::string cls_doku_typ::Text(Long i) const {
  if (i < 0) throw std::out_of_range("documentation entry index");
  // A negative index throws, but one past the range reads as empty.
  if (i > IndexMax || static_cast<std::size_t>(i) >= texts_.size()) return "";
  return texts_[static_cast<std::size_t>(i)];
}

void cls_doku_typ::set_Text(Long i, const std::string& s) {
  if (i < 0) throw std::out_of_range("documentation entry index");
  // A text past the range is dropped without an error.
  if (i > IndexMax || static_cast<std::size_t>(i) >= texts_.size()) return;
  texts_[static_cast<std::size_t>(i)] = s;
}

bool cls_doku_typ::Typ_used() const { return Anz_Texte() > 0; }

// This count is the map size that Doku_to_MsgPack writes for a block.
Long cls_doku_typ::Anz_Texte() const {
  Long n = 0;
  for (Long i = 0; i <= IndexMax && static_cast<std::size_t>(i) < texts_.size(); ++i)
    if (!texts_[static_cast<std::size_t>(i)].empty()) ++n;
  return n;
}

std::string cls_doku_typ::TypName() const {
  switch (typ_) {
    case 0: return "FA";
    case 1: return "Servo";
    case 2: return "Eingang";
    case 3: return "Venti";
    default: return "";
  }
}

// ---- cls_doku_spalte ----

cls_doku_spalte::cls_doku_spalte() {
  // Types 0..3 take keys "1".."4" and positions 1..4.
  for (Long t = 0; t <= 3; ++t) {
    auto block = std::make_shared<cls_doku_typ>();
    block->set_Typ(t);
    entries_.push_back({std::to_string(t + 1), block});
    blocks_.push_back(block);
  }
}

void cls_doku_spalte::Remove(Long index) {
  if (index < 1 || index > Count()) throw std::out_of_range("documentation block position");
  // Both vectors are erased together, so key i stays paired with block i.
  entries_.erase(entries_.begin() + (index - 1));
  blocks_.erase(blocks_.begin() + (index - 1));
}

cls_doku_typ& cls_doku_spalte::Item(Long index) const {
  if (index < 1 || index > Count()) throw std::out_of_range("documentation block position");
  return *blocks_[static_cast<std::size_t>(index - 1)];
}

cls_doku_typ& cls_doku_spalte::Item(const std::string& key) const {
  for (const auto& e : entries_)
    if (e.key == key) return *e.block;
  throw std::out_of_range("documentation block key " + key);
}

// This assumes type t sits at position t + 1, which holds while no block has been removed.
cls_doku_typ& cls_doku_spalte::Typ(Long t) const { return Item(t + 1); }

// An unknown name gives nullptr; a known name whose position is gone throws through Item.
cls_doku_typ* cls_doku_spalte::TypByName(const std::string& name) const {
  static const char* const names[] = {"FA", "Servo", "Eingang", "Venti"};
  for (Long t = 0; t <= 3; ++t)
    if (name == names[t]) return &Typ(t);
  return nullptr;
}

bool cls_doku_spalte::Spalte_used() const { return Anz_Typen_used() > 0; }

Long cls_doku_spalte::Anz_Typen_used() const {
  Long n = 0;
  for (const auto& b : blocks_)
    if (b->Typ_used()) ++n;
  return n;
}

// ---- cls_doku_coll ----

cls_doku_coll::cls_doku_coll() { Add_Spalte(Txt(402)); }

void cls_doku_coll::Remove(Long index) {
  if (index < 1 || index > Count()) throw std::out_of_range("documentation column position");
  keys_.erase(keys_.begin() + (index - 1));
  columns_.erase(columns_.begin() + (index - 1));
}

cls_doku_spalte& cls_doku_coll::Item(Long index) const {
  if (index < 1 || index > Count()) throw std::out_of_range("documentation column position");
  return *columns_[static_cast<std::size_t>(index - 1)];
}

cls_doku_spalte& cls_doku_coll::Item(const std::string& key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return *columns_[i];
  throw std::out_of_range("documentation column key " + key);
}

cls_doku_spalte* cls_doku_coll::find(const std::string& name) const {
  for (const auto& c : columns_)
    if (c->Spaltenname == name) return c.get();
  return nullptr;
}

void cls_doku_coll::Add_globale_Spalten() {
  // Names already present are skipped, so repeated calls add nothing new.
  for (const std::string& name : common_ctx().Fixe_Spalten)
    if (!find(name)) Add_Spalte(name);
}

void cls_doku_coll::Clear() {
  while (Count() >= 2) Remove(Count());
}

cls_doku_spalte& cls_doku_coll::Add_Spalte(std::string name) {
  if (name.empty()) {
    name = "Neu";
    // An empty name becomes the first free of "Neu", "Neu2", "Neu3" and so on.
    for (int n = 2; find(name); ++n) name = "Neu" + std::to_string(n);
  }
  // An existing name returns that column, so column names stay unique.
  if (cls_doku_spalte* existing = find(name)) return *existing;
  auto column = std::make_shared<cls_doku_spalte>();
  column->Spaltenname = name;
  keys_.push_back(std::to_string(Count() + 1));
  columns_.push_back(column);
  column->SpaltenIndex = Count();
  return *column;
}

Long cls_doku_coll::Anz_Spalten_used() const {
  Long n = 0;
  for (const auto& c : columns_)
    if (c->Spalte_used()) ++n;
  return n;
}

std::vector<std::uint8_t> Doku_to_MsgPack(const cls_doku_coll& doku) {
  const Long columns = doku.Anz_Spalten_used();
  // No used column gives an empty vector, not an empty map.
  if (columns == 0) return {};
  cls_wr_msgpack w;
  w.Clear();
  w.Add_Map(columns);
  for (const auto& column : doku) {
    if (!column->Spalte_used()) continue;
    w.Add_String(column->Spaltenname);
    w.Add_Map(column->Anz_Typen_used());
    for (const auto& block : *column) {
      if (!block->Typ_used()) continue;
      // The block's type number is the key, and the text's index is the key inside the block.
      w.Add_Int(block->Typ());
      w.Add_Map(block->Anz_Texte());
      for (Long i = 0; i <= block->IndexMax; ++i) {
        const std::string t = block->Text(i);
        if (t.empty()) continue;
        w.Add_Int(i);
        w.Add_String(t);
      }
    }
  }
  w.Get_Len();  // the header holds the length as the writer reports it: 32767 at most
  return w.Get_Array();
}
