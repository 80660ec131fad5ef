/*
 * Implements the program's Dialogs interface with Qt. Each dialog is parented to the active window
 * through prepare_dialog, after Qt's texts follow the current language. The file dialogs translate
 * the program's filter strings with Qt_File_Filter and build their start path from the request. A
 * cancelled dialog gives nullopt, or for the font dialog the starting choice.
 */
#include "common/ui/windows/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "common/ui/windows/app_look.h"
#include "common/ui/windows/frm_get_2_string.h"
#include "common/ui/windows/frm_get_string.h"

namespace ui {

namespace {
// Brings Qt's own texts to the current language and returns the window the dialog belongs to.
QWidget* prepare_dialog() {
  Follow_Language();
  return QApplication::activeWindow();
}

// Only a leading '/' counts as an absolute name. Folder "/a" with name "b.wav" gives "/a/b.wav",
// an empty name gives the folder, and an empty folder gives the name.
QString start_path(const FileRequest& r) {
  QString folder = QString::fromStdString(r.initial_folder);
  QString name = QString::fromStdString(r.file_name);
  if (name.isEmpty()) return folder;
  if (folder.isEmpty() || name.startsWith('/')) return name;
  return QDir(folder).filePath(name);
}

// An empty path means the dialog was cancelled. A name without a suffix gets the default extension
// ("song" with "mod" becomes "song.mod"), while "song.xm" stays as it is.
std::optional<std::string> with_ext(const QString& path, const std::string& ext) {
  if (path.isEmpty()) return std::nullopt;
  QString p = path;
  if (!ext.empty() && QFileInfo(p).suffix().isEmpty()) p += "." + QString::fromStdString(ext);
  return p.toStdString();
}
}  // namespace

// Each entry lists its patterns, then the upper-case copy of each pattern that changes when
// upper-cased, with duplicates dropped. A pattern that is already upper case adds nothing. Entries
// are joined by ";;" as QFileDialog expects.
QString Qt_File_Filter(const std::string& filter) {
  QStringList out;
  for (const auto& [name, pats] : parse_filter(filter)) {
    QStringList p;
    for (const auto& s : pats) p << QString::fromStdString(s);
    for (const auto& s : pats)
      if (QString::fromStdString(s).toUpper() != QString::fromStdString(s)) p << QString::fromStdString(s).toUpper();
    p.removeDuplicates();
    out << QString::fromStdString(name) + " (" + p.join(' ') + ")";
  }
  return out.join(";;");
}

MsgResult QtDialogs::message(const std::string& text, const std::string& title, MsgIcon icon,
                             MsgButtons buttons) {
  QMessageBox box(prepare_dialog());
  box.setWindowTitle(QString::fromStdString(title));
  box.setText(QString::fromStdString(text));
  switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
  }
  // The program's button sets map one to one onto Qt standard buttons; Cancel is added where the
  // set names it.
  QMessageBox::StandardButtons b;
  switch (buttons) {
    case MsgButtons::OK: b = QMessageBox::Ok; break;
    case MsgButtons::OKCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; break;
    case MsgButtons::AbortRetryIgnore: b = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
  }
  box.setStandardButtons(b);
  // Cancel, Escape and closing the box fall to the default case. They answer Cancel, except with a
  // lone OK button, where the only possible answer is OK.
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    default: return buttons == MsgButtons::OK ? MsgResult::OK : MsgResult::Cancel;
  }
}

std::optional<std::string> QtDialogs::input(const std::string& prompt, const std::string& title,
                                            const std::string& default_text) {
  // The prompt window is parented to the active window like the message boxes, so it stays in
  // front of it.
  frm_get_string box(prepare_dialog());
  box.setWindowTitle(QString::fromStdString(title));
  box.set_Prompt(prompt);
  box.set_DefaultText(default_text);
  box.exec();
  return box.Result();
}

// QFileDialog returns an empty string on cancel, which becomes nullopt.
std::optional<std::string> QtDialogs::open_file(const FileRequest& req) {
  QString p = QFileDialog::getOpenFileName(prepare_dialog(), QString::fromStdString(req.title),
                                           start_path(req), Qt_File_Filter(req.filter));
  if (p.isEmpty()) return std::nullopt;
  return p.toStdString();
}

std::optional<std::string> QtDialogs::save_file(const FileRequest& req) {
  // Callers ask their own overwrite question where the program wants one.
  QString p = QFileDialog::getSaveFileName(prepare_dialog(), QString::fromStdString(req.title),
                                           start_path(req), Qt_File_Filter(req.filter), nullptr,
                                           QFileDialog::DontConfirmOverwrite);
  // The default extension is added only to a chosen name that has no suffix.
  return with_ext(p, req.default_ext);
}

std::optional<std::string> QtDialogs::pick_folder(const std::string& title,
                                                  const std::string& initial_folder) {
  QString p = QFileDialog::getExistingDirectory(prepare_dialog(), QString::fromStdString(title),
                                                QString::fromStdString(initial_folder));
  if (p.isEmpty()) return std::nullopt;
  // A trailing '/' is added so that callers can append a file name directly: "/home/x" becomes
  // "/home/x/".
  if (!p.endsWith('/')) p += '/';
  return p.toStdString();
}

TwoStrings QtDialogs::two_strings(const TwoStringRequest& req) {
  // The captions and starting texts of both fields come from the request before the dialog runs.
  frm_get_2_string dlg(prepare_dialog());
  dlg.setWindowTitle(QString::fromStdString(req.caption));
  dlg.Label1->setText(QString::fromStdString(req.label1));
  dlg.Label2->setText(QString::fromStdString(req.label2));
  dlg.Text1->setText(QString::fromStdString(req.text1));
  dlg.Text2->setText(QString::fromStdString(req.text2));
  TwoStrings out;
  dlg.Get_2_Strings(out.first, out.second);
  return out;
}

FontChoice QtDialogs::font(const FontChoice& start) {
  // The starting font is rebuilt from name, size and weight only; no other attributes are kept.
  QFont f(QString::fromStdString(start.name));
  f.setPointSizeF(start.size);
  f.setBold(start.bold);
  bool ok = false;
  // Only scalable fonts are offered. If the dialog is cancelled, ok stays false and the starting
  // choice comes back unchanged.
  const QFont chosen = QFontDialog::getFont(&ok, f, prepare_dialog(), {}, QFontDialog::ScalableFonts);
  if (!ok) return start;
  return {chosen.family().toStdString(), chosen.pointSizeF(), chosen.bold()};
}

}  // namespace ui
