/*
 * Lists what ferro::Check_CVs reports about the current project's CVs and applies a line's fix on
 * double-click. Each list item keeps its check's tag in Qt::UserRole, so a double-click can find
 * the fix after any rebuild. The checks and the fix lookup share dismissed_. Every fix that is
 * applied, and every cancelled value dialog, ends with a fresh Check_CVs.
 */
#include "cvdesk/shell/windows/frm_ferro_cvs.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>

#include "common/cv/bit_helpers.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/frm_Eingabe.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/ferro_checks.h"
#include "common/project/cls_ksq_file.h"

frm_ferro_cvs::frm_ferro_cvs(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("frm_ferro_cvs");
  setWindowTitle("Ferro CV Checker");
  setAttribute(Qt::WA_DeleteOnClose);
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->setGeometry(twips::to_px(120), twips::to_px(120), twips::to_px(10335), twips::to_px(5820));
  resize(twips::to_px(10575), twips::to_px(6060));
  connect(List1, &QListWidget::itemDoubleClicked, this,
          ui::guarded([this](QListWidgetItem* item) { List1_DblClick(List1->row(item)); }));
}

void frm_ferro_cvs::Check_CVs() {
  List1->clear();
  const Long klasse = cvdesk::Ksq_File().KsqHeader().Decoderklasse;
  // The lambda reads each CV from the current project at check time, not from a copy.
  const auto lines = ferro::Check_CVs([](Long n) { return Akt_Project().CV(n); }, klasse, dismissed_);
  for (const auto& line : lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(line.text), List1);
    item->setData(Qt::UserRole, static_cast<qlonglong>(line.tag));
  }
}

void frm_ferro_cvs::List1_DblClick(int row) {
  auto* item = List1->item(row);
  if (!item) return;
  const Long tag = static_cast<Long>(item->data(Qt::UserRole).toLongLong());
  const std::string key = ferro::Fix_Key(tag, dismissed_);
  const std::string fix = ferro::Fix_Entry(key);
  // An empty fix writes nothing, and the list is not checked again.
  if (fix.empty()) return;
  // The low 16 bits of the tag name the CV. For example, tag 131077 gives 131077 % 65536 = 5.
  const Long cv = tag % 65536;
  cls_project& p = Akt_Project();
  const Byte old_value = p.CV(cv);
  Byte value = 0;
  const std::string op = fix.substr(0, 2);
  if (op == "SB" || op == "CB") {
    BitFlags bits = Byte_to_Bits(old_value);
    // -1 marks a set flag. Only the bit that Tag_Bit takes from the tag changes.
    bits.flag[ferro::Tag_Bit(tag)] = op == "SB" ? -1 : 0;
    value = Bits_to_Byte(bits);
  } else if (op == "CK") {
    frm_Eingabe dialog(this);
    dialog.txt_Eingabe->setText(QString::number(old_value));
    dialog.move(x(), y() + frameGeometry().height());
    // Only a confirmed value is written; a closed dialog still holds its previous one.
    if (dialog.exec() != QDialog::Accepted) {
      Check_CVs();
      return;
    }
    value = dialog.Output;
  } else {
    // Any other fix is the new value as decimal text.
    value = static_cast<Byte>(std::stoi(fix));
  }
  p.set_CV(cv, value);
  if (Redraw_CVs) Redraw_CVs();
  Check_CVs();
}

void frm_ferro_cvs::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Each time the window becomes active, its list is rebuilt from the project's current CVs.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) ui::run_guarded([this] { Check_CVs(); });
}
