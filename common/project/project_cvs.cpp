/*
 * Forwards CV reads and writes to the current project, calls each registered CV-list redraw
 * listener, and fills a sample picker from the project's samples in three passes by kind.
 */
#include "common/project/project_cvs.h"

#include <stdexcept>

#include "common/platform/context.h"
#include "common/project/cls_project.h"

Integer Get_CV_Wert(Long n) { return Akt_Project().CV(n); }

void Set_Project_CV(Long n, Integer v) { Akt_Project().set_CV(n, vb::ToByte(v)); }

void Redraw_CV_List() {
  // Empty listener slots are skipped, so a cleared std::function is never called.
  for (auto& redraw : common_ctx().CV_List_Redraw_Listeners)
    if (redraw) redraw();
}

void BuildSampleList(SampleList& list) {
  struct Pass {
    Integer from, to;
    const char* default_name;
  };
  static constexpr Pass kPasses[] = {{1, 127, "unbekannt"}, {128, 253, "Ablaufsound"}, {255, 255, "Fahrsound"}};
  list.Count = 0;
  const cls_SampleColl& samples = Akt_Project().SampleColl;
  for (const Pass& pass : kPasses)
    for (const auto& s : samples) {
      // A sample lands only in the pass whose range holds its Art, so kinds 0 and 254 match no
      // pass.
      if (s->Art < pass.from || s->Art > pass.to) continue;
      if (list.Count >= SampleList::kCapacity) throw std::length_error("more samples than a sample list holds");
      const auto i = static_cast<std::size_t>(list.Count);
      list.Text[i] = (s->Name.empty() ? std::string(pass.default_name) : s->Name) + " (" + std::to_string(s->Num) + ")";
      list.ID[i] = vb::ToInteger(s->Num);
      list.Nr[i] = s->Art;
      ++list.Count;
    }
}
