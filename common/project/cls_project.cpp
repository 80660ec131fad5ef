#include "common/project/cls_project.h"

cls_project::cls_project() = default;
cls_project::~cls_project() = default;

#include <stdexcept>

#include "common/platform/context.h"

cls_project& Akt_Project() {
  auto& p = common_ctx().AktProject;
  if (!p) throw std::runtime_error("no current project");
  return *p;
}
