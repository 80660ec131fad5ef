#include "tests/cvdesk/cvpage/cv_page_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/cv/cls_Loksets.h"
#include "common/platform/twips.h"
#include "common/ui/windows/sstab.h"

namespace cvpage_test {

void CvPageTest::SetUp() {
  ContextTest::SetUp();
  c = &install<CvdeskContext>();
}

void CvPageTest::TearDown() {
  host.reset();
  page = nullptr;
  ContextTest::TearDown();
}

void CvPageTest::make_project(std::initializer_list<Def> defs, bool tq) {
  if (!host) load_window();
  ASSERT_NE(page, nullptr);
  c->TQ_CVs_Path = tmp() + "none/TQ_CVs.csv";
  c->TR_CVs_Path = tmp() + "none/TR_CVs.csv";
  c->CV_Hilfe_Path = tmp() + "none/CV_Hilfe_Texte.csv";
  c->AktProject = std::make_shared<cls_project>();
  P().CDecoder.set_Flashtyp(tq ? 1 : 3);
  for (const Def& d : defs) {
    auto x = P().CVC.Add_CV(d.n);
    x->set_Resetwert(d.reset);
    for (Long lang = 0; lang < 3; ++lang) x->SetInfo(lang, d.info);
  }
  c->AktLokset = P().Loksets.Get_Obj(1);
  P().CVC.Akt_Refs();
}

void CvPageTest::load_window() {
  host = std::make_unique<Frm_Main>();
  host->Form_Load();
  host->show();
  QApplication::setActiveWindow(host.get());
  QApplication::processEvents();
  page = c->CV_Page;
  page_widget = host->SSTab1().page(0);
}

void CvPageTest::open_page() {
  host->SSTab1().setCurrentIndex(0);
  host->SSTab1_Click(0);
}

QStringList CvPageTest::rows() const {
  QStringList out;
  for (int i = 0; i < page->lvw_cvs->topLevelItemCount(); ++i) out << page->lvw_cvs->topLevelItem(i)->text(0);
  return out;
}

QTreeWidgetItem* CvPageTest::row(Long n) const {
  for (int i = 0; i < page->lvw_cvs->topLevelItemCount(); ++i)
    if (page->lvw_cvs->topLevelItem(i)->data(0, Qt::UserRole).toString() == QString::number(n))
      return page->lvw_cvs->topLevelItem(i);
  return nullptr;
}

QString CvPageTest::selected_row() const {
  auto sel = page->lvw_cvs->selectedItems();
  return sel.isEmpty() ? QString() : sel.front()->text(0);
}

namespace {
void mouse(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButton b) {
  QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), b, t == QEvent::MouseButtonRelease ? Qt::NoButton : b,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}
}  // namespace

void CvPageTest::click_row(Long n) {
  QTreeWidgetItem* r = row(n);
  ASSERT_NE(r, nullptr) << n;
  page->lvw_cvs->scrollToItem(r);
  const QPoint p = page->lvw_cvs->visualItemRect(r).center() + QPoint(40, 0);
  QWidget* vp = page->lvw_cvs->viewport();
  mouse(vp, QEvent::MouseButtonPress, p, Qt::LeftButton);
  mouse(vp, QEvent::MouseButtonRelease, p, Qt::LeftButton);
}

void CvPageTest::double_click_row(Long n) {
  click_row(n);
  QTreeWidgetItem* r = row(n);
  const QPoint p = page->lvw_cvs->visualItemRect(r).center() + QPoint(40, 0);
  QWidget* vp = page->lvw_cvs->viewport();
  mouse(vp, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
  mouse(vp, QEvent::MouseButtonRelease, p, Qt::LeftButton);
}

void CvPageTest::type(QWidget* w, const QString& text) {
  for (QChar ch : text) {
    int k = ch.toUpper().unicode();
    if (ch == '\r') k = Qt::Key_Return;
    if (ch == '\b') k = Qt::Key_Backspace;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &release);
  }
}

void CvPageTest::key(QWidget* w, int qt_key) {
  const QString t = qt_key == Qt::Key_Return ? QString("\r") : QString();
  QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, t);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::NoModifier, t);
  QCoreApplication::sendEvent(w, &release);
}

void CvPageTest::click(QWidget* w) {
  const QPoint p(w->width() / 2, w->height() / 2);
  mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
  mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton);
}

void CvPageTest::focus(QWidget* w) {
  w->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
}

QString CvPageTest::text(const char* name) const {
  if (auto* box = page_widget->findChild<QLineEdit*>(name)) return box->text();
  return {};
}

}  // namespace cvpage_test
