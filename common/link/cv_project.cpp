/*
 * Puts projects behind the CvProject interface. Project_CV_Table forwards values and the walk to a
 * borrowed cls_project, wrapping each CV in a short-lived Table_Entry. Memory_CV_Table keeps plain
 * Cv records in a vector that is searched linearly. Current_Project_CVs returns a table that also
 * holds a shared reference to the current project, so the borrowed reference lives as long as the
 * returned pointer.
 */
#include "common/link/cv_project.h"

#include <stdexcept>

#include "common/cv/cls_CV.h"
#include "common/platform/context.h"
#include "common/project/cls_project.h"

namespace devlink {

namespace {

// Holds only a reference and lives for one visit call, so a visitor must not keep it after that
// call returns.
class Table_Entry : public CvProject::Entry {
 public:
  explicit Table_Entry(cls_CV& cv) : cv_(cv) {}
  Long Num() const override { return cv_.Num(); }
  Integer Wert() const override { return cv_.Wert(); }
  void set_Wert(Integer v) override { cv_.set_Wert(v); }
  Integer PageHi() const override { return cv_.PageHi(); }
  Integer PageLo() const override { return cv_.PageLo(); }

 private:
  cls_CV& cv_;
};

}  // namespace

Byte Project_CV_Table::CV(Long n) const { return p_.CV(n); }

void Project_CV_Table::set_CV(Long n, Byte v) { p_.set_CV(n, v); }

void Project_CV_Table::Walk(const std::function<bool(Entry&)>& visit) {
  for (const auto& cv : p_.CVC) {
    Table_Entry e(*cv);
    if (!visit(e)) return;
  }
}

bool Project_CV_Table::Definitions_Complete() const { return p_.CDecoder.Definitions_Complete(); }

// When from is greater than to, nothing is appended. Duplicates are not checked, and find and
// value then see only the first one.
void Memory_CV_Table::add(Long from, Long to, const std::function<Integer(Long)>& value) {
  for (Long n = from; n <= to; ++n) {
    Cv c;
    c.n = n;
    c.v = value(n);
    table.push_back(c);
  }
}

Memory_CV_Table::Cv* Memory_CV_Table::find(Long n) {
  for (auto& c : table)
    if (c.n == n) return &c;
  return nullptr;
}

Integer Memory_CV_Table::value(Long n) const {
  for (const auto& c : table)
    if (c.n == n) return c.v;
  return -1;
}

Byte Memory_CV_Table::CV(Long n) const {
  Integer v = value(n);
  // A CV the table lacks (value -1) reads as 0.
  return static_cast<Byte>(v < 0 ? 0 : v);
}

void Memory_CV_Table::set_CV(Long n, Byte v) {
  if (Cv* c = find(n)) c->v = v;
}

void Memory_CV_Table::Walk(const std::function<bool(Entry&)>& visit) {
  for (auto& c : table)
    if (!visit(c)) return;
}

std::shared_ptr<CvProject> Current_Project_CVs() {
  auto project = common_ctx().AktProject;
  if (!project) throw std::runtime_error("no current project");
  struct Holder : Project_CV_Table {
    // Base classes are initialized first, so *p is dereferenced while p still holds the project,
    // before keep takes it by move.
    explicit Holder(std::shared_ptr<cls_project> p) : Project_CV_Table(*p), keep(std::move(p)) {}
    std::shared_ptr<cls_project> keep;
  };
  return std::make_shared<Holder>(project);
}

}  // namespace devlink
