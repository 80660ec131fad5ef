#include "common/project/Module_ksq.h"

#include "common/platform/context.h"

void Set_Modified(bool state) {
  auto& c = common_ctx();
  if (c.Project_Modified == state) return;
  c.Project_Modified = state;
  if (c.Update_Caption_Hook) c.Update_Caption_Hook();
}
