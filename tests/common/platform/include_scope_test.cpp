// The layers of the source tree: which folders a folder's files may include from. The simulator
// stands apart from the programs (it speaks to them only over the line), and the common models
// know nothing of the device link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Scope {
  const char* folder;
  std::vector<std::string> allowed;    // include prefixes it may use (empty: any)
  std::vector<std::string> forbidden;  // include prefixes it must not use
};

bool starts_with_any(const std::string& s, const std::vector<std::string>& prefixes) {
  for (const auto& p : prefixes)
    if (s.rfind(p, 0) == 0) return true;
  return false;
}

TEST(IncludeScope, FoldersIncludeOnlyTheLayersTheyMay) {
  const fs::path root = fs::path(KORVA_SOURCE_DATA_DIR).parent_path();
  const Scope scopes[] = {
      {"tools/devsim", {"tools/devsim/", "common/platform/"}, {}},
      {"common/cv", {}, {"common/link/"}},
      {"common/project", {}, {"common/link/"}},
      {"common/mapping", {}, {"common/link/"}},
      {"common/script", {}, {"common/link/"}},
  };
  for (const Scope& scope : scopes) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / scope.folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        const std::string tag = "#include \"";
        if (line.rfind(tag, 0) != 0) continue;
        const std::string header = line.substr(tag.size(), line.find('"', tag.size()) - tag.size());
        const bool bad = (!scope.allowed.empty() && !starts_with_any(header, scope.allowed)) ||
                         starts_with_any(header, scope.forbidden);
        EXPECT_FALSE(bad) << fs::relative(entry.path(), root).string() << ":" << n << " includes " << header;
      }
    }
    EXPECT_GT(files, 0) << scope.folder;
  }
}

}  // namespace
