#pragma once
// A tab control whose pages cover the whole control, tab strip included, so that the controls of a
// page are placed in the tab control's own coordinates (as the windows' designs give them). The
// tab strip stays on top of the pages. Only the current page is visible.

#include <QWidget>
#include <vector>

class QTabBar;

namespace ui {

class SSTab : public QWidget {
  Q_OBJECT
 public:
  explicit SSTab(int pages, QWidget* parent = nullptr);

  int count() const { return static_cast<int>(pages_.size()); }
  int currentIndex() const { return current_; }
  // Shows page i (out of range: nothing); emits tabClicked when the page changes.
  void setCurrentIndex(int i);
  QString tabText(int i) const;
  void setTabText(int i, const QString& text);
  QWidget* page(int i) const { return pages_.at(static_cast<std::size_t>(i)); }
  QTabBar* tabBar() const { return bar_; }

 signals:
  // The page changed (by a click on its tab or by setCurrentIndex); the argument is the page
  // shown before.
  void tabClicked(int previous);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void show_page(int i);
  QTabBar* bar_;
  std::vector<QWidget*> pages_;
  int current_ = 0;
};

}  // namespace ui
