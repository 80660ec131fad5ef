#pragma once
// "Weva CVs": a live list of the configurator's CV image, one entry "CV<n>=<value>" per CV in the
// image's order. The configurator reports every CV it changes; the entry is updated and selected.

#include <QWidget>
#include <map>
#include <memory>

#include "common/platform/vb.h"

class QListWidget;
class cls_Weva;

class frm_show_Weva_Konfig : public QWidget {
  Q_OBJECT
 public:
  frm_show_Weva_Konfig();

  QListWidget* ListView1 = nullptr;

  // Keeps the image and rebuilds the list from it.
  void Inject(std::shared_ptr<cls_Weva> weva);
  // Updates and selects that CV's entry; a CV without an entry changes nothing.
  void ChangeCV(Long cv, Integer wert);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::shared_ptr<cls_Weva> weva_;
  std::map<Long, int> rows_;
};
