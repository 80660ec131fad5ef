/*
 * A tab control whose pages are children covering the whole control, with the QTabBar raised above
 * them. A tab click or setCurrentIndex reaches show_page, which swaps page visibility and emits
 * tabClicked with the page shown before.
 */
#include "common/ui/windows/sstab.h"

#include <QResizeEvent>
#include <QTabBar>

namespace ui {

SSTab::SSTab(int pages, QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
  bar_->setObjectName("tab_strip");
  bar_->setExpanding(false);
  bar_->setDrawBase(false);
  for (int i = 0; i < pages; ++i) {
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("page(%1)").arg(i));
    p->setVisible(i == 0);
    pages_.push_back(p);
    bar_->addTab(QString());
  }
  bar_->raise();
  // Tab clicks arrive here as currentChanged, so clicks and setCurrentIndex share one path.
  connect(bar_, &QTabBar::currentChanged, this, [this](int i) { show_page(i); });
}

void SSTab::setCurrentIndex(int i) {
  if (i < 0 || i >= count()) return;
  // When the bar already shows i, no signal fires, so show_page is called directly; it does
  // nothing if i is already current.
  if (bar_->currentIndex() != i) bar_->setCurrentIndex(i);  // shows the page through the signal
  else show_page(i);
}

QString SSTab::tabText(int i) const { return bar_->tabText(i); }

void SSTab::setTabText(int i, const QString& text) { bar_->setTabText(i, text); }

void SSTab::show_page(int i) {
  // No signal is emitted when the page stays the same.
  if (i < 0 || i >= count() || i == current_) return;
  const int previous = current_;
  current_ = i;
  pages_[static_cast<std::size_t>(i)]->setVisible(true);
  pages_[static_cast<std::size_t>(previous)]->setVisible(false);
  // Showing a page can bring it above the bar, so the bar is raised again.
  bar_->raise();
  emit tabClicked(previous);
}

void SSTab::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The bar takes its preferred height across the full width, and every page fills the whole
  // control beneath it.
  bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
  for (QWidget* p : pages_) p->setGeometry(rect());
}

}  // namespace ui
