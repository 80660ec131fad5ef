/*
 * Fills a modal list with the names of the offered loco sets and maps the selected row back to its
 * set index. The constructor keeps set_of_entry_ parallel to the list's rows, and set_index reads
 * through it. Ask runs the dialog and returns that index however the dialog was closed.
 */
#include "sounddesk/shell/windows/frm_sel_set.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

frm_sel_set::frm_sel_set(QWidget* parent, const std::vector<Integer>& choices) : QDialog(parent) {
  setObjectName("frm_sel_set");
  setModal(true);
  ui::set_caption(this, OwnText("sd_sel_set_title"));
  auto* layout = new QVBoxLayout(this);
  lab_anleitung = new QLabel(this);
  lab_anleitung->setObjectName("lab_anleitung");
  lab_anleitung->setWordWrap(true);
  ui::set_caption(lab_anleitung, OwnText("sd_sel_set_text"));
  combo_Loks = new QComboBox(this);
  combo_Loks->setObjectName("combo_Loks");
  cmd_ok = new QPushButton(QStringLiteral("OK"), this);
  cmd_ok->setObjectName("cmd_ok");
  layout->addWidget(lab_anleitung);
  layout->addWidget(combo_Loks);
  layout->addWidget(cmd_ok);
  connect(cmd_ok, &QPushButton::clicked, this, &QDialog::accept);

  const auto& c = ctx();
  for (Integer i : choices) {
    std::string name;
    // Indexes 0..31 name a steam set, and 32..63 a diesel set at index - 32. For example, choices
    // {3, 40} list DSets[3] then DiSets[8]; any other index gets no row and no entry in
    // set_of_entry_.
    if (i >= 0 && i < 32) name = c.DSets[static_cast<std::size_t>(i)].NAME;
    else if (i >= 32 && i < 64) name = c.DiSets[static_cast<std::size_t>(i - 32)].NAME;
    else continue;
    combo_Loks->addItem(QString::fromStdString(name));
    set_of_entry_.push_back(i);
  }
  // The selection is -1 when no index was usable, so set_index falls back to 0.
  combo_Loks->setCurrentIndex(set_of_entry_.empty() ? -1 : 0);
}

Integer frm_sel_set::set_index() const {
  const int i = combo_Loks->currentIndex();
  if (i >= 0 && static_cast<std::size_t>(i) < set_of_entry_.size()) return set_of_entry_[static_cast<std::size_t>(i)];
  return set_of_entry_.empty() ? 0 : set_of_entry_.front();
}

Integer frm_sel_set::Ask(QWidget* parent, const std::vector<Integer>& choices) {
  frm_sel_set dialog(parent, choices);
  dialog.exec();
  // The index is answered however the dialog ended, whether by OK or by closing it.
  return dialog.set_index();
}

}  // namespace sounddesk
