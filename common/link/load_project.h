#pragma once
// What a load takes from the program's project when it does not load a ready-made package: the
// flash type of the project's decoder description and the project's CVs, walked in the order of
// the project's CV table. cvdesk answers it from its current project (AktProject); sounddesk
// gives its own.

#include <functional>
#include <memory>
#include <string>

#include "common/platform/vb.h"

namespace devlink {

struct ProjectCv {
  Long Num = 0;         // CV number (above 1024: an indexed CV)
  std::string NumStr;   // the number as the CV table keys it
  Integer Wert = 0;     // the value for the current locomotive
};

class LoadProject {
 public:
  virtual ~LoadProject() = default;
  // Flash type of the project's decoder description (1 and 2 line TQ, 3 and 4 line TR).
  virtual Long Flashtyp() = 0;
  // Visits the project's CVs in table order until visit returns false.
  virtual void Walk_CVs(const std::function<bool(const ProjectCv&)>& visit) = 0;
};

// The current project of the program's context (common_ctx().AktProject).
class AktProject_Load : public LoadProject {
 public:
  Long Flashtyp() override;
  void Walk_CVs(const std::function<bool(const ProjectCv&)>& visit) override;
};

}  // namespace devlink
