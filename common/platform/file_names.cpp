#include "common/platform/file_names.h"

#include <QDir>
#include <QFileInfo>

namespace file_names {

std::optional<std::string> find_ci(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const QString p = QString::fromStdString(path);
  QFileInfo exact(p);
  if (exact.exists()) return path;
  const QString name = exact.fileName();
  if (name.isEmpty()) return std::nullopt;
  QDir dir = exact.dir();
  if (!dir.exists()) return std::nullopt;
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e).toStdString();
  return std::nullopt;
}

std::string resolve_ci(const std::string& path) { return find_ci(path).value_or(path); }

}  // namespace file_names
