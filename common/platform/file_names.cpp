/*
 * Looks up files by name without regard to letter case in their folder, and copies folder trees
 * with that lookup applied to each destination name. find_ci tries the exact path first and scans
 * the folder only when that fails. copy_folder checks its arguments and hands off to copy_into,
 * which recurses into sub-folders and counts into one shared CopyResult.
 */
#include "common/platform/file_names.h"

#include <QDir>
#include <QFileInfo>

#include "common/platform/safe_file.h"

namespace file_names {

std::optional<std::string> find_ci(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const QString p = QString::fromStdString(path);
  QFileInfo exact(p);
  if (exact.exists()) return path;
  const QString name = exact.fileName();
  // A path ending in a separator has an empty last name, so there is nothing to match.
  if (name.isEmpty()) return std::nullopt;
  QDir dir = exact.dir();
  if (!dir.exists()) return std::nullopt;
  // QDir::Name sorts the entries, so when several names differ only in case the first in name
  // order wins.
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e).toStdString();
  return std::nullopt;
}

std::string resolve_ci(const std::string& path) { return find_ci(path).value_or(path); }

namespace {

void copy_into(const QDir& from, const QString& to, bool overwrite, CopyResult& r) {
  // A folder that cannot be created counts as one failure, and nothing inside it is tried.
  if (!QDir().mkpath(to)) {
    ++r.failed;
    return;
  }
  const QDir target(to);
  for (const QFileInfo& e : from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
    // Passing through resolve_ci makes a source "inits.ini" land on an existing "Inits.ini"
    // instead of adding a second file.
    const std::string dest = resolve_ci(target.filePath(e.fileName()).toStdString());
    if (e.isDir()) {
      copy_into(QDir(e.filePath()), QString::fromStdString(dest), overwrite, r);
      continue;
    }
    // A kept file counts neither as copied nor as failed.
    if (!overwrite && QFileInfo::exists(QString::fromStdString(dest))) continue;
    auto bytes = safe_file::read_all(e.filePath().toStdString());
    if (bytes && safe_file::write_all(dest, *bytes)) ++r.copied;
    else ++r.failed;
  }
}

}  // namespace

CopyResult copy_folder(const std::string& from, const std::string& to, bool overwrite) {
  CopyResult r;
  const QDir source(QString::fromStdString(from));
  if (from.empty() || to.empty() || !source.exists()) {
    r.failed = 1;
    return r;
  }
  copy_into(source, QString::fromStdString(to), overwrite, r);
  return r;
}

}  // namespace file_names
