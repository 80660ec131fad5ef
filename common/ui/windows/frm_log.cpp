#include "common/ui/windows/frm_log.h"

#include <QCloseEvent>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "common/link/log_list.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/platform/twips.h"
#include "common/ui/windows/control_helpers.h"

namespace {
// Designed size of the window's inner area (twips): the list at 120/120 is 9135 x 6690 and the
// button 2775 x 495 at 3000/6960 under it, so the inner area is 9495 x 8115.
constexpr int kInnerW = 9495;
constexpr int kInnerH = 8115;
}  // namespace

frm_log::frm_log(Options opt, QWidget* parent) : QWidget(parent), opt_(std::move(opt)) {
  setObjectName("frm_log");
  setWindowTitle("Log");
  lst_deb = new QListWidget(this);
  lst_deb->setObjectName("lst_deb");
  lst_deb->setGeometry(twips::to_px(120), twips::to_px(120), twips::to_px(9135), twips::to_px(6690));
  ui::Follow_List_End(*lst_deb);
  cmd_zwischen = new QPushButton(QString::fromUtf8("Text in Zwischenablage kopieren"), this);
  cmd_zwischen->setObjectName("cmd_zwischen");
  cmd_zwischen->setGeometry(twips::to_px(3000), twips::to_px(6960), twips::to_px(2775), twips::to_px(495));
  // A program font wider than the designed one widens the button (it stays centred).
  cmd_zwischen->resize(std::max(cmd_zwischen->width(), cmd_zwischen->sizeHint().width()), cmd_zwischen->height());
  connect(cmd_zwischen, &QPushButton::clicked, this, [this] { cmd_zwischen_Click(); });
  resize(twips::to_px(kInnerW), twips::to_px(kInnerH));
}

void frm_log::add_line(const std::string& line) {
  lst_deb->addItem(QString::fromStdString(line));
}

void frm_log::clear_lines() { lst_deb->clear(); }

void frm_log::show_lines(const std::vector<std::string>& lines) {
  if (static_cast<std::size_t>(lst_deb->count()) > lines.size()) clear_lines();
  for (std::size_t i = static_cast<std::size_t>(lst_deb->count()); i < lines.size(); ++i) add_line(lines[i]);
}

void frm_log::follow(devlink::LogList& log) {
  show_lines(log.lines());
  following_ = log.listen([this, &log] { show_lines(log.lines()); });
}

std::vector<std::string> frm_log::rows() const {
  std::vector<std::string> out;
  out.reserve(lst_deb->count());
  for (int i = 0; i < lst_deb->count(); ++i) out.push_back(lst_deb->item(i)->text().toStdString());
  return out;
}

std::string frm_log::copy_text() const {
  std::string text;
  for (const auto& r : rows()) text += r + opt_.row_end;
  return text;
}

void frm_log::cmd_zwischen_Click() {
  // A clipboard that cannot be taken copies nothing and reports nothing.
  Set_Clipboard_Text(0, copy_text(), true);
}

void frm_log::select_last() {
  if (lst_deb->count() > 0) lst_deb->setCurrentRow(lst_deb->count() - 1);
}

void frm_log::layout_controls() {
  // Only in the normal state: a minimized or maximized window keeps the last layout. An inner
  // area smaller than the margins gives the controls a size of 0 instead of a negative one.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const int w = twips::from_px(width());
  const int h = twips::from_px(height());
  lst_deb->resize(twips::to_px(std::max(0, w - 360)), twips::to_px(std::max(0, h - 1425)));
  const int bw = twips::from_px(cmd_zwischen->width());
  cmd_zwischen->move(twips::to_px(w / 2 - bw / 2), twips::to_px(std::max(0, h - 1155)));
}

void frm_log::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layout_controls();
}

void frm_log::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) select_last();
}

void frm_log::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  select_last();
}

void frm_log::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (e->isAccepted() && on_unload) on_unload();
}
