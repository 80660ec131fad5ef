#include "common/project/folder_zip.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace folder_zip {

namespace fs = std::filesystem;

long Zip_Folder(const std::string& folder, const std::string& archive) {
  std::error_code ec;
  std::vector<std::pair<std::string, std::string>> files;  // path, stored name
  const fs::path base = fs::path(folder).lexically_normal();
  const fs::path self = fs::weakly_canonical(archive, ec);
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::none, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    if (fs::weakly_canonical(it->path(), ec) == self) continue;
    files.emplace_back(it->path().string(), it->path().lexically_relative(base).generic_string());
  }
  if (ec) return -1;
  int err = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return -1;
  for (const auto& [path, name] : files) {
    zip_source_t* src = zip_source_file(za, path.c_str(), 0, -1);
    if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (src) zip_source_free(src);
      zip_discard(za);
      return -1;
    }
  }
  if (zip_close(za) != 0) {
    zip_discard(za);
    return -1;
  }
  return static_cast<long>(files.size());
}

namespace {

// A stored name as a relative path that stays inside the target; empty when it would not.
std::string safe_relative(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return {};
  const fs::path p = fs::path(name).lexically_normal();
  for (const auto& part : p)
    if (part == "..") return {};
  const std::string s = p.generic_string();
  return s == "." ? std::string{} : name;
}

}  // namespace

Unzip_Result Unzip_Archive(const std::string& archive, const std::string& target) {
  Unzip_Result r;
  int err = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
  if (!za) return r;
  std::unique_ptr<zip_t, decltype(&zip_discard)> keep(za, &zip_discard);
  std::error_code ec;
  fs::create_directories(target, ec);
  const fs::path root = fs::weakly_canonical(target, ec);
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    if (!raw) return r;
    const std::string rel = safe_relative(raw);
    if (rel.empty()) {
      r.refused.emplace_back(raw);
      continue;
    }
    const fs::path dest = root / rel;
    // A folder already there may be a link that points elsewhere: the real place must stay inside.
    const fs::path real = fs::weakly_canonical(dest, ec);
    const auto [end, _] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (end != root.end()) {
      r.refused.emplace_back(raw);
      continue;
    }
    if (rel.back() == '/') {
      fs::create_directories(real, ec);
      continue;
    }
    if (fs::exists(fs::symlink_status(real, ec))) continue;  // never overwritten
    fs::create_directories(real.parent_path(), ec);
    zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!zf) return r;
    std::ofstream out(real, std::ios::binary);
    char buf[65536];
    zip_int64_t got = 0;
    bool failed = !out;
    while (!failed && (got = zip_fread(zf, buf, sizeof buf)) > 0) out.write(buf, got);
    zip_fclose(zf);
    if (failed || got < 0 || !out) return r;
    ++r.extracted;
  }
  r.ok = true;
  return r;
}

}  // namespace folder_zip
