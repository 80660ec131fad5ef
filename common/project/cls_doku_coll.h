#pragma once
// The wiring documentation of a project: a table whose columns carry free texts for the decoder's
// connections, grouped in four type blocks (function outputs, servos, inputs, "Venti" outputs).
// The first column always exists and holds the names of the function outputs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

// ---- mod_doku: sizes and row-label names of the four types ----
// Highest entry index of type t (18, 7, 3, 1); 0 for another t.
Long Get_Typ_Anzahl(Long t);
// "FA", "Servo", "Input", "Venti"; "" for another t.
std::string Get_Typ_Name(Long t);

// One type block of one column.
class cls_doku_typ {
 public:
  Long IndexMax = 0;

  Long Typ() const { return typ_; }
  // Sets the type and replaces the texts by IndexMax + 1 empty ones.
  void set_Typ(Long t);
  // Entry i; "" above IndexMax. A negative i throws std::out_of_range.
  std::string Text(Long i) const;
  // Stores entry i; an index above IndexMax is ignored. A negative i throws std::out_of_range.
  void set_Text(Long i, const std::string& s);
  bool Typ_used() const;
  Long Anz_Texte() const;
  // "FA", "Servo", "Eingang", "Venti".
  std::string TypName() const;

 private:
  Long typ_ = 0;
  std::vector<std::string> texts_{""};
};

// One column: its name and its four type blocks (type t at position t + 1, key "t + 1").
class cls_doku_spalte {
 public:
  cls_doku_spalte();

  Long SpaltenIndex = 0;
  std::string Spaltenname;

  void Remove(Long index);
  Long Count() const { return static_cast<Long>(blocks_.size()); }
  // Block at a position 1..Count; out of range throws std::out_of_range.
  cls_doku_typ& Item(Long index) const;
  // Block under a key "1".."4".
  cls_doku_typ& Item(const std::string& key) const;
  // Block of type t (0..3); another t throws std::out_of_range.
  cls_doku_typ& Typ(Long t) const;
  // "FA", "Servo", "Eingang", "Venti" (exact); any other name gives nullptr.
  cls_doku_typ* TypByName(const std::string& name) const;
  bool Spalte_used() const;
  Long Anz_Typen_used() const;

  auto begin() const { return blocks_.begin(); }
  auto end() const { return blocks_.end(); }

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<cls_doku_typ> block;
  };
  std::vector<Entry> entries_;
  std::vector<std::shared_ptr<cls_doku_typ>> blocks_;
};

// The table. Created with its first column, named with text 402 in the current language.
class cls_doku_coll {
 public:
  cls_doku_coll();

  void Remove(Long index);
  Long Count() const { return static_cast<Long>(columns_.size()); }
  // Column at a position (1 = first); out of range throws std::out_of_range.
  cls_doku_spalte& Item(Long index) const;
  // Column under a key ("1", "2", ...); a missing key throws std::out_of_range.
  cls_doku_spalte& Item(const std::string& key) const;
  // Adds a column for every name of the program's fixed columns that no column bears.
  void Add_globale_Spalten();
  // Removes columns from the end until only the first is left.
  void Clear();
  // The column of that name, added when missing; an empty name gives "Neu", "Neu2", "Neu3", ...
  cls_doku_spalte& Add_Spalte(std::string name);
  Long Anz_Spalten_used() const;

  auto begin() const { return columns_.begin(); }
  auto end() const { return columns_.end(); }

 private:
  cls_doku_spalte* find(const std::string& name) const;

  std::vector<std::string> keys_;
  std::vector<std::shared_ptr<cls_doku_spalte>> columns_;
};

// The documentation block of a package: a MessagePack map of the used columns (name -> map of the
// used type blocks (type number -> map of entry index -> text)), in collection order. Empty when
// no column is used; a text above 255 characters or a block above 32767 bytes is a
// vb::OverflowError.
std::vector<std::uint8_t> Doku_to_MsgPack(const cls_doku_coll& doku);
