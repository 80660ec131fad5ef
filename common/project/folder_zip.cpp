/*
 * Zip_Folder lists the regular files below a folder first, then lets safe_file::write_file_with
 * run make_archive on a temporary path, so libzip failures arrive as errno values that safe_file
 * maps to a Failure. Unzip_Archive opens the archive read-only and passes each entry name through
 * safe_relative and then through a component-wise check of its canonical destination against the
 * canonical target before anything is written.
 */
#include "common/project/folder_zip.h"

#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/platform/safe_file.h"

namespace folder_zip {

namespace fs = std::filesystem;

namespace {

// The errno behind a libzip error, or EIO where it names none.
int errno_of(zip_error_t* e) {
  // The system code only counts when libzip reports a system error; the result is never 0, so
  // callers always see a failure.
  const int sys = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
  return sys != 0 ? sys : EIO;
}

// Makes the archive at path from the files; 0 or the errno of the failure.
int make_archive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
  int code = 0;
  // ZIP_TRUNCATE empties any file already at path; on failure code holds a libzip code, wrapped in
  // a zip_error_t to reach errno_of.
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const int error = errno_of(&e);
    zip_error_fini(&e);
    return error;
  }
  for (const auto& [file, name] : files) {
    zip_source_t* src = zip_source_file(za, file.c_str(), 0, -1);
    // A source that zip_file_add did not take must be freed here; with ZIP_FL_OVERWRITE a repeated
    // stored name replaces the earlier entry.
    if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (src) zip_source_free(src);
      const int error = errno_of(zip_get_error(za));
      zip_discard(za);
      return error;
    }
  }
  // libzip reads the added files and writes the archive only in zip_close, so read failures of the
  // sources also surface here.
  if (zip_close(za) != 0) {
    const int error = errno_of(zip_get_error(za));
    zip_discard(za);
    return error;
  }
  return 0;
}

}  // namespace

Zip_Result Zip_Folder(const std::string& folder, const std::string& archive) {
  Zip_Result r;
  std::error_code ec;
  std::vector<std::pair<std::string, std::string>> files;  // path, stored name
  const fs::path base = fs::path(folder).lexically_normal();
  const fs::path self = fs::weakly_canonical(archive, ec);
  // Listed before the new archive is begun: neither it nor the old one goes in.
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::none, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The link test comes first, so a link to a regular file is skipped as well.
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    // Keeps an archive placed inside the folder out of itself.
    if (fs::weakly_canonical(it->path(), ec) == self) continue;
    // Stored names use '/' separators: folder "p/" and file "p/sub/a.wav" give "sub/a.wav".
    files.emplace_back(it->path().string(), it->path().lexically_relative(base).generic_string());
  }
  if (ec) {
    r.failure = safe_file::failure_of(ec.value());
    // An error code that safe_file does not map still counts as a failure.
    if (r.failure == safe_file::Failure::None) r.failure = safe_file::Failure::Other;
    return r;
  }
  r.failure = safe_file::write_file_with(archive, [&](const std::string& temp) { return make_archive(temp, files); });
  // files is set only when the archive was written.
  if (r.failure == safe_file::Failure::None) r.files = static_cast<long>(files.size());
  return r;
}

namespace {

// A stored name as a relative path that stays inside the target; empty when it would not.
std::string safe_relative(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  // Absolute names and any name holding a colon are refused.
  if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return {};
  const fs::path p = fs::path(name).lexically_normal();
  // A ".." surviving normalisation is refused: "a/../../b" becomes "../b", while "a/../b" passes.
  for (const auto& part : p)
    if (part == "..") return {};
  const std::string s = p.generic_string();
  // A name reducing to ".", such as "a/..", is refused; otherwise the slash-converted name is
  // returned, keeping its trailing '/'.
  return s == "." ? std::string{} : name;
}

}  // namespace

Unzip_Result Unzip_Archive(const std::string& archive, const std::string& target) {
  Unzip_Result r;
  int err = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
  if (!za) return r;
  // The archive is discarded on every return; it was opened read-only, so nothing is written back.
  std::unique_ptr<zip_t, decltype(&zip_discard)> keep(za, &zip_discard);
  std::error_code ec;
  fs::create_directories(target, ec);
  const fs::path root = fs::weakly_canonical(target, ec);
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    // A nameless entry ends with ok false; files already extracted stay.
    if (!raw) return r;
    const std::string rel = safe_relative(raw);
    if (rel.empty()) {
      r.refused.emplace_back(raw);
      continue;
    }
    const fs::path dest = root / rel;
    // A folder already there may be a link that points elsewhere: the real place must stay inside.
    const fs::path real = fs::weakly_canonical(dest, ec);
    // Compared by components: root "/t" accepts "/t/x" but not "/tx".
    const auto [end, _] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (end != root.end()) {
      r.refused.emplace_back(raw);
      continue;
    }
    // A trailing '/' marks a folder entry.
    if (rel.back() == '/') {
      fs::create_directories(real, ec);
      continue;
    }
    // symlink_status sees a link at the destination without following it, so it is left alone.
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
  // Refused entries do not make the result fail.
  r.ok = true;
  return r;
}

}  // namespace folder_zip
