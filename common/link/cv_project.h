#pragma once
// What the CV transfers of the CV read and write window need of a project: its CV values by
// number and an ordered walk of its CV table. cvdesk's current project answers it through
// Project_CV_Table; another program hands the window its own implementation.

#include <functional>
#include <memory>
#include <vector>

#include "common/platform/vb.h"

class cls_project;

namespace devlink {

class CvProject {
 public:
  // One CV of the table as the walk hands it out.
  class Entry {
   public:
    virtual ~Entry() = default;
    virtual Long Num() const = 0;
    virtual Integer Wert() const = 0;  // the effective value
    virtual void set_Wert(Integer v) = 0;
    // Page registers of an indexed CV: (Num - 1) \ 65536 and ((Num - 1) \ 256) And 255.
    virtual Integer PageHi() const = 0;
    virtual Integer PageLo() const = 0;
  };

  virtual ~CvProject() = default;
  // The stored value of CV n as a byte; storing marks the project modified when it changed.
  virtual Byte CV(Long n) const = 0;
  virtual void set_CV(Long n, Byte v) = 0;
  // Walks the CV table in its order until visit returns false.
  virtual void Walk(const std::function<bool(Entry&)>& visit) = 0;
  // Whether the CV table holds every CV of its definitions (a write of an incomplete table would
  // send missing CVs as 0).
  virtual bool Definitions_Complete() const = 0;
};

// cvdesk's project behind the interface.
class Project_CV_Table : public CvProject {
 public:
  explicit Project_CV_Table(cls_project& p) : p_(p) {}
  Byte CV(Long n) const override;
  void set_CV(Long n, Byte v) override;
  void Walk(const std::function<bool(Entry&)>& visit) override;
  bool Definitions_Complete() const override;

 private:
  cls_project& p_;
};

// A project of plain values held in memory: an ordered CV table (tools, tests and benchmarks).
class Memory_CV_Table : public CvProject {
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

  // Appends CVs from..to, each valued by value(n).
  void add(Long from, Long to, const std::function<Integer(Long)>& value);
  Cv* find(Long n);
  // The value of CV n; -1 when the table lacks it.
  Integer value(Long n) const;

  Byte CV(Long n) const override;
  void set_CV(Long n, Byte v) override;  // a CV the table lacks is not stored
  void Walk(const std::function<bool(Entry&)>& visit) override;
  bool Definitions_Complete() const override { return complete; }

  std::vector<Cv> table;
  bool complete = true;
};

// The program's current project (common_ctx().AktProject) behind the interface; throws
// std::runtime_error when there is none.
std::shared_ptr<CvProject> Current_Project_CVs();

}  // namespace devlink
