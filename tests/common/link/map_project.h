#pragma once
// A small project for the CV transfers: a CV table in a chosen order with plain values.

#include <functional>
#include <vector>

#include "common/link/cv_project.h"

class MapProject : public devlink::CvProject {
 public:
  struct Cv : Entry {
    Long n = 0;
    Integer v = 0;
    Long Num() const override { return n; }
    Integer Wert() const override { return v; }
    void set_Wert(Integer x) override { v = x; }
    Integer PageHi() const override { return static_cast<Integer>((n - 1) / 65536); }
    Integer PageLo() const override { return static_cast<Integer>(((n - 1) / 256) & 255); }
  };

  // CVs from..to, each valued by value(n).
  void add(Long from, Long to, const std::function<Integer(Long)>& value) {
    for (Long n = from; n <= to; ++n) {
      Cv c;
      c.n = n;
      c.v = value(n);
      table.push_back(c);
    }
  }
  Cv* find(Long n) {
    for (auto& c : table)
      if (c.n == n) return &c;
    return nullptr;
  }
  Integer value(Long n) {
    Cv* c = find(n);
    return c ? c->v : -1;
  }

  Byte CV(Long n) const override {
    for (auto& c : table)
      if (c.n == n) return static_cast<Byte>(c.v);
    return 0;
  }
  void set_CV(Long n, Byte v) override {
    if (Cv* c = find(n)) c->v = v;
    ++stores;
  }
  void Walk(const std::function<bool(Entry&)>& visit) override {
    for (auto& c : table)
      if (!visit(c)) return;
  }
  bool Definitions_Complete() const override { return complete; }

  std::vector<Cv> table;
  bool complete = true;
  int stores = 0;
};
