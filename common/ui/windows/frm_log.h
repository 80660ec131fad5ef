#pragma once
// The log window (caption "Log"): one row per log line in lst_deb, in the order written, and a
// button that copies all rows to the clipboard. Activating the window selects its last row so the
// newest line is in view. The programs differ only in what ends each row of the copied text:
// CR LF (the configurator) or CR alone (the flasher).

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
namespace devlink { class LogList; }

class frm_log : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::string row_end = "\r\n";  // what follows each row in the copied text
  };
  explicit frm_log(QWidget* parent = nullptr) : frm_log(Options(), parent) {}
  frm_log(Options opt, QWidget* parent);

  QListWidget* lst_deb = nullptr;
  QPushButton* cmd_zwischen = nullptr;

  void add_line(const std::string& line);
  void clear_lines();
  // Mirrors the lines: a list that got shorter (cleared) empties the window, new lines are appended.
  void show_lines(const std::vector<std::string>& lines);
  // Shows log's lines, those logged so far and each new one as it comes, while this window lives
  // (the programs tie their window to devlink::link_log() this way).
  void follow(devlink::LogList& log);
  std::vector<std::string> rows() const;
  // The text the copy button puts on the clipboard.
  std::string copy_text() const;
  void cmd_zwischen_Click();

  // Called when the window closes (after the close was accepted).
  std::function<void()> on_unload;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void select_last();
  void layout_controls();
  Options opt_;
  std::shared_ptr<void> following_;  // the list's listener, dropped with the window
};
