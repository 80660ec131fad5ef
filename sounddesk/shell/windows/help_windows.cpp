/*
 * Builds the help menu's three dialogs from plain layouts: an info box with the version and the
 * program file's date, an author editor that writes its two fields into the context on OK, and a
 * help-text editor. The help editor composes a control:index key in set_help_text and shows the
 * stored text for it from its own col_Elemente. cmd_save_Click stores whatever key and text the
 * two boxes hold at that moment.
 */
#include "sounddesk/shell/windows/help_windows.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {
namespace {

// Creates a named label, captions it and appends it to the layout; it returns the label for the
// ones the dialog keeps as fields.
QLabel* line(QWidget* parent, QLayout* layout, const char* name, const std::string& text) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  ui::set_caption(l, text);
  layout->addWidget(l);
  return l;
}

QPushButton* ok_button(QWidget* parent, const char* name) {
  auto* b = new QPushButton(QStringLiteral("OK"), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frm_info::frm_info(QWidget* parent) : QDialog(parent) {
  const auto& c = ctx();
  setObjectName("frm_info");
  setWindowTitle(QStringLiteral("Info"));
  auto* layout = new QVBoxLayout(this);
  line(this, layout, "Label1", "sounddesk");
  Label2 = line(this, layout, "Label2", "Version: " + c.Version_String);
  line(this, layout, "Label3", OwnText("sd_info_company"));
  line(this, layout, "Label4", OwnText("sd_info_suggestions"));
  line(this, layout, "Label5", OwnText("sd_info_web"));
  // The program file's date in the user's short date format; the time of day is not shown.
  const QFileInfo program(QString::fromStdString(c.Program_Path + "sounddesk"));
  // A missing program file gives an invalid date, which leaves Label6 empty.
  const QDateTime when = program.exists() ? program.lastModified() : QDateTime();
  Label6 = line(this, layout, "Label6", "");
  if (when.isValid())
    ui::set_caption(Label6, Txt(200) + QLocale().toString(when.date(), QLocale::ShortFormat).toStdString());
  auto* ok = ok_button(this, "Command1");
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

frm_author::frm_author(QWidget* parent) : QDialog(parent) {
  const auto& c = ctx();
  setObjectName("frm_author");
  setWindowTitle(QStringLiteral("Autor"));
  auto* layout = new QGridLayout(this);
  auto* heading = new QLabel(QStringLiteral("Author-Informationen"), this);
  heading->setObjectName("Label3");
  layout->addWidget(heading, 0, 0, 1, 2);
  auto* l1 = new QLabel(QStringLiteral("Author:"), this);
  l1->setObjectName("Label1");
  auto* l2 = new QLabel(QStringLiteral("Email:"), this);
  l2->setObjectName("Label2");
  txt_author = new QLineEdit(QString::fromStdString(c.Author_Name), this);
  txt_author->setObjectName("txt_author");
  txt_email = new QLineEdit(QString::fromStdString(c.Author_Email), this);
  txt_email->setObjectName("txt_email");
  txt_author->setMinimumWidth(240);
  layout->addWidget(l1, 1, 0);
  layout->addWidget(txt_author, 1, 1);
  layout->addWidget(l2, 2, 0);
  layout->addWidget(txt_email, 2, 1);
  auto* ok = ok_button(this, "cmd_ok");
  layout->addWidget(ok, 3, 1, Qt::AlignRight);
  // Only OK copies the fields into the context; closing the window any other way keeps the earlier
  // author data.
  connect(ok, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_ok_Click(); }); });
}

void frm_author::cmd_ok_Click() {
  auto& c = ctx();
  c.Author_Name = txt_author->text().toStdString();
  c.Author_Email = txt_email->text().toStdString();
  accept();
}

frm_help::frm_help(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_help");
  setWindowTitle(QString::fromStdString(Txt(108)));
  auto* layout = new QVBoxLayout(this);
  txt_element = new QLineEdit(this);
  txt_element->setObjectName("txt_element");
  txt_help = new QTextEdit(this);
  txt_help->setObjectName("txt_help");
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName("cmd_save");
  layout->addWidget(txt_element);
  layout->addWidget(txt_help);
  layout->addWidget(save, 0, Qt::AlignRight);
  connect(save, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_save_Click(); }); });
  if (parent) {
    const QRect g = parent->frameGeometry();
    // Opens beside its parent: its left edge sits at the parent frame's right edge, with the tops
    // aligned.
    move(g.left() + g.width(), g.top());
  }
}

void frm_help::set_help_text(const std::string& control, Integer index) {
  // For example, control Combo_L with index 3 gives the key Combo_L:3.
  const std::string key = control + ":" + std::to_string(index);
  txt_element->setText(QString::fromStdString(key));
  // The text is cleared first, so a key without a stored entry shows an empty text rather than the
  // previous one.
  txt_help->clear();
  if (auto e = elemente_.ItemKey(key)) txt_help->setPlainText(QString::fromStdString(e->Hilfetext));
}

// The key is read from the editable box, so a changed key stores the text under the new key. The
// entries live in elemente_ and last only as long as this dialog.
void frm_help::cmd_save_Click() { elemente_.Add(txt_element->text().toStdString(), txt_help->toPlainText().toStdString()); }

}  // namespace sounddesk
