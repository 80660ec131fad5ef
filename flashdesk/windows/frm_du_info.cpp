/*
 * Builds the modal info dialog: a painted logo badge, the program name, a version line and two
 * service labels, with "OK" accepting the dialog. The version label keeps its placeholder
 * "Version" unless the shared context is a FlashdeskContext, in which case Version_Line fills it
 * from the context's version string and program date.
 */
#include "flashdesk/windows/frm_du_info.h"

#include <QDate>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A neutral logo: the program's initials on a plain badge.
QPixmap logo() {
  // The logo is drawn at run time, so no image resource is needed.
  QPixmap pm(64, 64);
  // The pixmap starts transparent so that the corners outside the rounded badge show the dialog
  // background.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(40, 90, 160));
  p.setPen(Qt::NoPen);
  // The badge leaves a 2-pixel margin on every side of the 64×64 pixmap and has corners of radius
  // 10.
  p.drawRoundedRect(2, 2, 60, 60, 10, 10);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPointSize(18);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, "DU");
  return pm;
}
}  // namespace

// Builds the version line as a plain string. An empty optional date, or a date QDate rejects such
// as month 13, leaves only "Version 1.2" for version "1.2".
std::string frm_Du_Info::Version_Line(const std::string& version,
                                      const std::optional<flashdesk::Civil_Date>& date) {
  std::string line = "Version " + version;
  if (date) {
    // QDate checks the whole date, including day against month and leap years, so an impossible
    // civil date yields an invalid QDate.
    const QDate d(date->year, date->month, date->day);
    // The default QLocale is used, so the date follows the user's locale in its short form.
    if (d.isValid()) line += "     " + QLocale().toString(d, QLocale::ShortFormat).toStdString();
  }
  return line;
}

frm_Du_Info::frm_Du_Info(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_Du_Info");
  setWindowTitle("Info");
  setModal(true);
  auto* lay = new QVBoxLayout(this);
  Picture1 = new QLabel(this);
  Picture1->setObjectName("Picture1");
  Picture1->setPixmap(logo());
  Label1 = new QLabel("Korva Decoder Update", this);
  Label1->setObjectName("Label1");
  QFont f("Times New Roman");
  f.setPointSize(16);
  Label1->setFont(f);
  Label2 = new QLabel("Version", this);
  Label2->setObjectName("Label2");
  Label3 = new QLabel("E-Mail: service@example.invalid", this);
  Label3->setObjectName("Label3");
  Label4 = new QLabel("Web: https://www.example.invalid", this);
  Label4->setObjectName("Label4");
  Command1 = new QPushButton("OK", this);
  Command1->setObjectName("Command1");
  for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Label1),
                     static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                     static_cast<QWidget*>(Label4), static_cast<QWidget*>(Command1)})
    lay->addWidget(w);
  // Accept closes the dialog and ends its modal loop.
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
  // Form_Load: the version line.
  if (auto* c = dynamic_cast<FlashdeskContext*>(&common_ctx()))
    Label2->setText(QString::fromStdString(Version_Line(c->Version_String, c->Program_Date)));
}
