/*
 * Lists the CV image and keeps a map from each CV number to its list row, so ChangeCV can rewrite
 * and select one entry directly. Until Inject has run, the map is empty and ChangeCV does nothing.
 * Resizing keeps fixed margins around the list.
 */
#include "cvdesk/accessory/windows/frm_show_Weva_Konfig.h"

#include <QListWidget>

#include "common/platform/twips.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/accessory/cls_Weva.h"

namespace {
QString overview_entry(Long cv, Integer wert) { return QString("CV%1=%2").arg(cv).arg(wert); }
}  // namespace

frm_show_Weva_Konfig::frm_show_Weva_Konfig() {
  setObjectName("frm_show_Weva_Konfig");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Weva CVs");
  ListView1 = ui::make_twips<QListWidget>(this, "ListView1", 120, 120, 2775, 5175);
  ListView1->setViewMode(QListView::ListMode);
  ui::place_twips(this, 0, 0, 3390, 6120);
}

void frm_show_Weva_Konfig::Inject(std::shared_ptr<cls_Weva> weva) {
  weva_ = std::move(weva);
  ListView1->clear();
  rows_.clear();
  if (!weva_) return;
  for (const auto& c : weva_->CV().NewEnum()) {
    // The row is read before addItem, so it is the new item's index. If a CV number appears twice,
    // the map keeps its last row.
    rows_[c->Num] = ListView1->count();
    ListView1->addItem(overview_entry(c->Num, c->Wert));
  }
}

void frm_show_Weva_Konfig::ChangeCV(Long cv, Integer wert) {
  const auto it = rows_.find(cv);
  if (it == rows_.end()) return;
  QListWidgetItem* item = ListView1->item(it->second);
  item->setText(overview_entry(cv, wert));
  ListView1->setCurrentItem(item);
}

void frm_show_Weva_Konfig::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  // The list fills the window less 615 twips of width and 945 of height, and is never given a
  // negative size.
  ListView1->resize(std::max(0, width() - twips::to_px(615)), std::max(0, height() - twips::to_px(945)));
}
