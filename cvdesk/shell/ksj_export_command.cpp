/*
 * Exports the current project as a folder beside its project file: one WAV per exported sample,
 * then the KSJ file, then one closing message. Export_Ksj takes the project name and folder from
 * the shared context and the samples from the current project. It sorts every file name into the
 * written or failed list of its result, and a failing file does not stop the loop.
 */
#include "cvdesk/shell/ksj_export_command.h"

#include <filesystem>
#include <system_error>

#include "common/platform/dialogs.h"
#include "common/platform/safe_file.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/project/ksj_export.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace cvdesk {
namespace {

namespace fs = std::filesystem;

// Replaces only the first "%1" of the text; a text without one comes back unchanged.
std::string with_arg(std::string text, const std::string& arg) {
  if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

// The path lies directly in the folder (the name cannot lead out of it).
bool inside(const fs::path& folder, const fs::path& file) {
  return file.lexically_normal().parent_path() == folder.lexically_normal();
}

}  // namespace

Ksj_Export_Result Export_Ksj() {
  auto& c = ctx();
  Ksj_Export_Result result;
  const std::string ksj_name = ksjexport::Ksj_Name(c.Projektdatei);
  if (ksj_name.empty()) {
    c.dialogs().message(OwnText("ksj_no_project"), "KSJ", ui::MsgIcon::Exclamation);
    return result;
  }
  std::string dir = c.Projektdir;
  // Adds a separator unless the folder already ends in either kind, so "Lok" and "Lok/" give the
  // same folder.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  const fs::path folder = fs::path(dir + Strip_Extension(c.Projektdatei));
  std::error_code ec;
  // Errors of the create call are ignored: the is_directory test below decides, and it also passes
  // when the folder already existed.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    c.dialogs().message(with_arg(OwnText("ksj_folder_failed"), folder.string()), OwnText("title_error"),
                        ui::MsgIcon::Critical);
    return result;
  }
  // Set only once the folder exists, so an early return leaves folder empty.
  result.folder = folder.string() + "/";

  cls_project& p = Akt_Project();
  for (const auto& sp : p.SampleColl) {
    cls_sample& s = *sp;
    if (!ksjexport::Exported(s)) continue;
    const std::string name = ksjexport::Wav_Name(s);
    // The sample takes the WAV name before the write, so it keeps that name even when the write
    // fails.
    s.Dateiname = name;
    const fs::path path = folder / name;
    std::vector<std::uint8_t> data;
    // A name whose normalized parent is not the folder, such as one holding a subfolder, is not
    // written and lands in failed.
    bool ok = inside(folder, path);
    if (ok) {
      try {
        p.Get_Wave_Data(static_cast<Integer>(s.Num), data);
        const auto bytes = ksjexport::Wav_File(data, s.Res16Bit, SampleRateFromFlags(s.Init));
        ok = safe_file::write_file(path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                   bytes.size())) == safe_file::Failure::None;
      } catch (const std::exception&) {
        // An exception while reading or packing the wave data counts as a failure of this file
        // only.
        ok = false;
      }
    }
    (ok ? result.wavs : result.failed).push_back(name);
  }

  try {
    const ksj::Writer w = ksjexport::Write_Ksj({c.Version_String, c.Lok_Adresse});
    result.ksj_written = w.save((folder / ksj_name).string());
    if (!result.ksj_written) result.failed.push_back(ksj_name);
  } catch (const std::exception& e) {
    result.failed.push_back(ksj_name + ": " + e.what());
  }

  std::string text = with_arg(OwnText(result.failed.empty() ? "ksj_done" : "ksj_failed"), result.folder);
  for (const auto& f : result.failed) text += "\n" + f;
  const auto skipped = ksjexport::Skipped_Samples();
  if (!skipped.empty()) {
    std::string list;
    // Joins the skipped numbers with ", ": 3 and 7 give "3, 7".
    for (Long n : skipped) list += (list.empty() ? "" : ", ") + std::to_string(n);
    text += "\n" + with_arg(OwnText("ksj_skipped"), list);
  }
  c.dialogs().message(text, "KSJ", result.failed.empty() ? ui::MsgIcon::Information : ui::MsgIcon::Exclamation);
  return result;
}

}  // namespace cvdesk
