#include "cvdesk/shell/package_file.h"

#include <memory>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "cvdesk/shell/cvdesk_context.h"

// Until the package reader and writer are part of the program, a package can be neither read nor
// written; the empty project is the one the package-file object makes.
namespace package_file {

namespace {
std::string active_filename;
}

bool Load(const std::string& path) { return false; }

bool Save(const std::string& path) { return false; }

void Empty() {
  auto& c = common_ctx();
  c.AktProject = std::make_shared<cls_project>();
  c.AktLokset = c.AktProject->Loksets.Get_Obj(201);
  c.AktProject->CDecoder.set_Flashtyp(3);
}

std::string Active_Filename() { return active_filename; }
void set_Active_Filename(const std::string& path) { active_filename = path; }
bool Project_loaded() { return false; }

}  // namespace package_file
