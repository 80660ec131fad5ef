/*
 * Answers a load's project questions from Akt_Project(): its decoder's flash type, and its CV
 * table copied entry by entry for the visitor.
 */
#include "common/link/load_project.h"

#include "common/cv/cls_CV.h"
#include "common/project/cls_project.h"

namespace devlink {

Long AktProject_Load::Flashtyp() { return Akt_Project().CDecoder.Flashtyp(); }

void AktProject_Load::Walk_CVs(const std::function<bool(const ProjectCv&)>& visit) {
  for (const auto& cv : Akt_Project().CVC) {
    ProjectCv p;
    p.Num = cv->Num();
    p.NumStr = cv->NumStr;
    p.Wert = cv->Wert();
    if (!visit(p)) return;
  }
}

}  // namespace devlink
