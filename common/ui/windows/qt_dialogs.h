#pragma once
#include <QString>

#include "common/platform/dialogs.h"

class QWidget;

namespace ui {
// A "Name|*.a;*.b" filter as the Qt file dialog takes it: "Name (*.a *.b *.A *.B)". Extensions
// match in either case, as on the systems the files come from.
QString Qt_File_Filter(const std::string& filter);

// The programs' dialogs: Qt message boxes, input dialogs and file dialogs.
class QtDialogs : public Dialogs {
 public:
  MsgResult message(const std::string& text, const std::string& title, MsgIcon icon,
                    MsgButtons buttons) override;
  std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                   const std::string& default_text) override;
  std::optional<std::string> open_file(const FileRequest& req) override;
  std::optional<std::string> save_file(const FileRequest& req) override;
  std::optional<std::string> pick_folder(const std::string& title,
                                         const std::string& initial_folder) override;
  // frm_get_2_string, worded by the request.
  TwoStrings two_strings(const TwoStringRequest& req) override;
  FontChoice font(const FontChoice& start) override;
};
}  // namespace ui
