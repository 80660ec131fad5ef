/*
 * Maps Windows shell folder numbers onto Qt's writable standard locations, finds the data folder
 * shipped with the programs, copies it into a target without overwriting, and sets the shared data
 * paths in the common context. Folders pass through with_slash, so they come back cleaned and
 * ending in "/", or "" when Qt reports none.
 */
#include "common/platform/known_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/platform/context.h"
#include "common/platform/file_names.h"

namespace known_folders {
namespace {

std::string with_slash(const QString& folder) {
  // Besides keeping "" as the unresolved answer, this keeps s.back() below from reading an empty
  // string.
  if (folder.isEmpty()) return {};
  std::string s = QDir::cleanPath(folder).toStdString();
  // cleanPath drops a trailing separator except on the root "/".
  if (s.back() != '/') s.push_back('/');
  return s;
}

std::string location(QStandardPaths::StandardLocation loc) {
  return with_slash(QStandardPaths::writableLocation(loc));
}

}  // namespace

std::string Special_Folder(int csidl) {
  switch (csidl) {
    case CSIDL_LOCAL_APPDATA:
      return location(QStandardPaths::GenericConfigLocation);
    case CSIDL_COMMON_APPDATA:
      return location(QStandardPaths::GenericDataLocation);
    case CSIDL_PERSONAL:
      return location(QStandardPaths::DocumentsLocation);
    case CSIDL_DESKTOPDIRECTORY: {
      const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
      // An empty location or one that is not an existing folder falls back to the home folder.
      if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return with_slash(desktop);
      return with_slash(QDir::homePath());
    }
    default:
      return {};
  }
}

std::string Temp_Folder() {
  std::string cache = location(QStandardPaths::GenericCacheLocation);
  // An unknown cache folder gives "" rather than the relative path "Korva/Temp/".
  return cache.empty() ? std::string() : cache + "Korva/Temp/";
}

std::string Shipped_Data_Folder() {
  QStringList candidates;
  // applicationDirPath needs an application object; without one only the compiled-in source folder
  // is tried.
  if (QCoreApplication::instance()) {
    const QString app = QCoreApplication::applicationDirPath();
    candidates << app + "/data" << app + "/../share/korva/data";
  }
#ifdef KORVA_SOURCE_DATA_DIR
  candidates << QStringLiteral(KORVA_SOURCE_DATA_DIR);
#endif
  // The first candidate that is an existing folder wins, in the order listed.
  for (const QString& c : candidates)
    if (QFileInfo(c).isDir()) return with_slash(c);
  return {};
}

int Install_Shared_Data(const std::string& target, const std::string& source) {
  if (source.empty() || target.empty()) return 0;
  const auto r = file_names::copy_folder(source, target, false);
  if (r.failed) qWarning("Could not copy %d of the shipped data files to %s", r.failed, target.c_str());
  return r.copied;
}

void Set_Shared_Data_Paths(const std::string& folder) {
  auto& c = common_ctx();
  // A given folder is used as it stands, so it must end in "/": the file names below are appended
  // directly.
  c.Shared_Data_Path = folder.empty() ? Special_Folder(CSIDL_COMMON_APPDATA) + "Korva/KLV/" : folder;
  c.CV_Hilfe_Path = c.Shared_Data_Path + "CV_Hilfe_Texte.csv";
  c.TR_CVs_Path = c.Shared_Data_Path + "TR_CVs.csv";
  c.TQ_CVs_Path = c.Shared_Data_Path + "TQ_CVs.csv";
}

}  // namespace known_folders
