/*
 * Gives a loco set a default name from its number's range and keeps its CV entries in a numbered
 * list; an entry can exist yet be unset. It also converts the set number and the sound sequence
 * between the range forms (1-32, 101-132) and 0-based forms. CVWert answers -1 for a missing
 * entry, and callers compare against that value.
 */
#include "common/cv/cls_Lokset.h"

#include <stdexcept>

#include "common/cv/cv_keys.h"
#include "common/platform/context.h"
#include "common/project/cls_project.h"

std::string cls_Lokset::Name() const {
  if (!name_.empty()) return name_;
  const std::string num = std::to_string(Setnummer);
  if (Setnummer >= 1 && Setnummer <= 32) return "Dampflok " + num;
  if (Setnummer >= 101 && Setnummer <= 132) return "Diesel/Elok " + num;
  return "CV-Set " + num;
}

cls_Lokset::EntryPtr cls_Lokset::add(Long n, Integer v) {
  auto e = std::make_shared<cls_LokCV>();
  e->Num = n;
  e->Wert = v;
  e->Aktiv = true;
  return entries_.add(n, e);
}

Integer cls_Lokset::CVWert(Long n) const {
  auto e = find(n);
  return e ? e->Wert : Integer(-1);
}

void cls_Lokset::set_CVWert(Long n, Integer v) {
  if (auto e = find(n)) {
    e->Wert = v;
    e->Aktiv = true;
  } else {
    add(n, v);
  }
}

bool cls_Lokset::CVAktiv(Long n) const {
  auto e = find(n);
  return e && e->Aktiv;
}

void cls_Lokset::set_CVAktiv(Long n, bool f) {
  if (auto e = find(n)) {
    e->Aktiv = f;
    return;
  }
  // Clearing the flag never creates an entry. Setting it creates one that holds the current
  // project's reset value, or 0 when no project is current.
  if (!f) return;
  Integer reset = 0;
  if (auto& p = common_ctx().AktProject) reset = p->CVC.ResetwertS(cvkeys::Key(n));
  add(n, reset);
}

bool cls_Lokset::exists(Long n) const { return find(n) != nullptr; }

cls_Lokset::EntryPtr cls_Lokset::Item(Long pos) const {
  if (pos < 1 || pos > Count()) throw std::out_of_range("loco set entry " + std::to_string(pos) + " not found");
  return entries_.items()[static_cast<std::size_t>(pos - 1)];
}

cls_Lokset::EntryPtr cls_Lokset::Item(const std::string& key) const {
  // A key that does not parse as a number throws the same way as a missing entry.
  auto n = cvkeys::Parse(key);
  EntryPtr e = n ? find(*n) : nullptr;
  if (!e) throw std::out_of_range("loco set entry \"" + key + "\" not found");
  return e;
}

Integer cls_Lokset::OldSetnummer() const {
  // Steam 1-32 maps to 0-31 and diesel 101-132 maps to 32-63; for example, set 101 gives 32.
  if (Setnummer >= 1 && Setnummer <= 32) return Setnummer - 1;
  if (Setnummer >= 101 && Setnummer <= 132) return Setnummer - 69;
  return 0;
}

Integer cls_Lokset::SoundablIndex() const {
  if (Soundablauf == 0) return 0;
  if (Settyp == 0) return Soundablauf;
  if (Settyp == 1) return vb::ToInteger(Soundablauf - 100);
  return 0;
}

Integer cls_Lokset::SoundablIndex0() const {
  if (Soundablauf == 0) return 0;
  if (Settyp == 0) return vb::ToInteger(Soundablauf - 1);
  if (Settyp == 1) return vb::ToInteger(Soundablauf - 101);
  return 0;
}

Integer cls_Lokset::Soundabl063() const {
  if (Soundablauf == 0) return 0;
  if (Settyp == 0) return vb::ToInteger(Soundablauf - 1);
  if (Settyp == 1) return vb::ToInteger(Soundablauf - 69);
  return 0;
}

void cls_Lokset::set_Soundabl063(Integer v) {
  // This is the inverse of Soundabl063: 5 gives 6 (steam) and 40 gives 109 (diesel). Values
  // outside 0-63 leave Soundablauf unchanged.
  if (v >= 0 && v <= 31) Soundablauf = v + 1;
  else if (v >= 32 && v <= 63) Soundablauf = v + 69;
}

cls_Lokset& Akt_Lokset() {
  auto& s = common_ctx().AktLokset;
  if (!s) throw std::runtime_error("no current loco set");
  return *s;
}
