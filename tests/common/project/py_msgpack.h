#pragma once
// Independent MessagePack decoder and encoder for the tests: Debian's python3-msgpack, run as a
// child process. Strings travel as Windows-1252 bytes (raw=True), so the tests see exactly the
// bytes the package carries.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace pymsgpack {

inline QString python() {
  // Debian's interpreter, which carries the package, even where another python3 comes first in PATH.
  return QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
}

// Runs a python script with the bytes on standard input; returns standard output. Fails the
// calling test (empty result) when python or the library is missing.
inline std::string run(const std::string& script, const std::vector<std::uint8_t>& input) {
  QProcess p;
  p.start(python(), {"-c", QString::fromStdString(script)});
  if (!p.waitForStarted(10000)) return "python3 did not start";
  p.write(reinterpret_cast<const char*>(input.data()), static_cast<qint64>(input.size()));
  p.closeWriteChannel();
  p.waitForFinished(30000);
  const std::string err = p.readAllStandardError().toStdString();
  const std::string out = p.readAllStandardOutput().toStdString();
  return err.empty() ? out : "python error: " + err;
}

// Decodes the bytes and prints python's repr of the object: maps as dicts, arrays as tuples,
// strings as bytes (b'...'), binary data as bytes. Trailing bytes are an error.
inline std::string decode(const std::vector<std::uint8_t>& doc) {
  return run(
      "import sys, msgpack\n"
      "o = msgpack.unpackb(sys.stdin.buffer.read(), raw=True, use_list=False, strict_map_key=False)\n"
      "print(repr(o), end='')\n",
      doc);
}

// Packs a python expression. In it, S('text') is a string (Windows-1252 bytes; below 32
// characters a fixstr, else str 8, which needs an ASCII text) and B(b'..') binary data; tuples
// are arrays, dicts maps, ints unsigned ints.
inline std::vector<std::uint8_t> encode(const std::string& expr) {
  const std::string out = run(
      "import sys, msgpack\n"
      "class S(str): pass\n"
      "class B(bytes): pass\n"
      "rawp = msgpack.Packer(use_bin_type=False)\n"
      "binp = msgpack.Packer(use_bin_type=True)\n"
      "def enc(o):\n"
      "  if isinstance(o, S):\n"
      "    b = o.encode('cp1252')\n"
      "    if len(b) < 32: return rawp.pack(b)\n"
      "    return binp.pack(str(o))  # str 8 for 32..255 characters; longer texts stay ASCII\n"
      "  if isinstance(o, B): return binp.pack(bytes(o))\n"
      "  if isinstance(o, dict):\n"
      "    return binp.pack_map_header(len(o)) + b''.join(enc(k) + enc(v) for k, v in o.items())\n"
      "  if isinstance(o, tuple):\n"
      "    return binp.pack_array_header(len(o)) + b''.join(enc(x) for x in o)\n"
      "  return binp.pack(o)\n"
      "sys.stdout.buffer.write(enc(" + expr + "))\n",
      {});
  return std::vector<std::uint8_t>(out.begin(), out.end());
}

}  // namespace pymsgpack
