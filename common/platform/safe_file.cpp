#include "common/platform/safe_file.h"

#include <QFile>
#include <QSaveFile>

namespace safe_file {

std::optional<std::string> read_all(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray b = f.readAll();
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  std::vector<std::uint8_t> b(static_cast<std::size_t>(f.size()));
  qint64 got = 0;
  while (got < static_cast<qint64>(b.size())) {
    const qint64 n = f.read(reinterpret_cast<char*>(b.data()) + got, static_cast<qint64>(b.size()) - got);
    if (n <= 0) return std::nullopt;  // an error, or a file that shrank while it was read
    got += n;
  }
  return b;
}

bool write_all(const std::string& path, std::string_view bytes) {
  QSaveFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    f.cancelWriting();
    return false;
  }
  // QSaveFile::commit() does not notice a failure of the final flush of its buffer (a full disk),
  // and would then put a cut file in place of the old one: flush first and check.
  if (!f.flush()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

}  // namespace safe_file
