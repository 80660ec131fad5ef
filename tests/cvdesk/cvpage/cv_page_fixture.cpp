#include "tests/cvdesk/cvpage/cv_page_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/cv/cls_Loksets.h"
#include "common/platform/twips.h"

namespace cvpage_test {

namespace {

template <class W>
W* make(QWidget* parent, const QString& name, int l, int t, int w, int h, const QString& text = {}) {
  auto* x = new W(parent);
  x->setObjectName(name);
  x->setGeometry(twips::to_px(l), twips::to_px(t), twips::to_px(w), twips::to_px(h));
  if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_same_v<W, QLabel> || std::is_same_v<W, QLineEdit>)
    if (!text.isEmpty()) x->setText(text);
  return x;
}
QString at(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

// Page 0 as the main window's designer lays it out.
QWidget* build_page0(QMainWindow* host) {
  auto* page = new QWidget(host);
  page->setObjectName("page0");
  page->resize(twips::to_px(14475), twips::to_px(12540));
  make<QTreeWidget>(page, "lvw_cvs", 240, 1080, 5775, 8295);
  make<QLabel>(page, "Label42", 240, 720, 1000, 255, "CV-Filter:");
  make<QLineEdit>(page, "txt_filter", 1300, 700, 3000, 315, "Suche CVs");
  make<QPushButton>(page, "filter_clr", 4400, 700, 600, 315, "CLR");
  auto* wert = make<QGroupBox>(page, "Frame_CV_Wert", 6240, 1080, 2655, 1215);
  make<QLineEdit>(wert, "txt_cv_nummer", 480, 300, 800, 315);
  make<QLineEdit>(wert, "txt_cv_wert", 1560, 300, 800, 315);
  make<QCheckBox>(wert, "chk_Lokspez", 240, 780, 2000, 255, "Lokspezifisch");
  auto* ansicht = make<QGroupBox>(page, "Frame_CV_Ansicht", 9000, 1080, 2295, 1215);
  const char* opts[] = {"Alle CVs", "Nur geänderte CVs", "Lokspezifische CVs"};
  for (int i = 0; i < 3; ++i) make<QRadioButton>(ansicht, at("opt_alle_cvs", i), 120, 240 + 300 * i, 2100, 255, QString::fromUtf8(opts[i]));
  auto* adr = make<QGroupBox>(page, "Frame_Adresse", 11520, 1080, 1695, 1215);
  make<QLineEdit>(adr, "txt_adr", 240, 480, 1200, 315, "3");
  auto* detail = make<QGroupBox>(page, "Frame_CV_detail", 6240, 2400, 7935, 2655);
  for (int i = 0; i < 8; ++i) {
    make<QCheckBox>(detail, at("chk_CV_Bit", i), 120, 480 + 240 * i, 255, 255);
    make<QLabel>(detail, at("Label1", i), 400, 480 + 240 * i, 600, 255, QString("Bit %1").arg(i));
    make<QLabel>(detail, at("lab_bit_info", i), 1080, 480 + 240 * i, 6735, 375);
  }
  auto* info = make<QGroupBox>(page, "Frame_CV_info", 6240, 5160, 7935, 615);
  auto* hilfe = make<QPlainTextEdit>(info, "txt_Hilfe", 240, 240, 7455, 195);
  hilfe->setFrameShape(QFrame::NoFrame);
  hilfe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  hilfe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  hilfe->setReadOnly(true);
  host->setCentralWidget(page);

  QMenu* file = host->menuBar()->addMenu("Datei");
  for (const char* name : {"mnu_import_cv", "mnu_export_cv", "mnu_export_cv_clip"}) file->addAction(name)->setObjectName(name);
  auto* pop = new QMenu(host);
  pop->setObjectName("mnu_pop_CV");
  for (const char* name : {"mnu_pop_CV_clipboard", "mnu_pop_CV_clipboard_paste"}) pop->addAction(name)->setObjectName(name);
  return page;
}

}  // namespace

void CvPageTest::SetUp() {
  ContextTest::SetUp();
  c = &install<CvdeskContext>();
  c->Shared_Data_Path = tmp() + "data/";
  c->TQ_CVs_Path = tmp() + "none/TQ_CVs.csv";
  c->TR_CVs_Path = tmp() + "none/TR_CVs.csv";
  c->CV_Hilfe_Path = tmp() + "none/CV_Hilfe_Texte.csv";
  c->AktProject = std::make_shared<cls_project>();
}

void CvPageTest::TearDown() {
  host.reset();
  page = nullptr;
  ContextTest::TearDown();
}

void CvPageTest::make_project(std::initializer_list<Def> defs, bool tq) {
  P().CDecoder.set_Flashtyp(tq ? 1 : 3);
  for (const Def& d : defs) {
    auto x = P().CVC.Add_CV(d.n);
    x->set_Resetwert(d.reset);
    for (Long lang = 0; lang < 3; ++lang) x->SetInfo(lang, d.info);
  }
  c->AktLokset = P().Loksets.Get_Obj(1);
  P().CVC.Akt_Refs();
}

void CvPageTest::open_page() {
  host = std::make_unique<QMainWindow>();
  host->setObjectName("Frm_Main");
  page_widget = build_page0(host.get());
  page = new Cv_Page(host.get(), page_widget);
  host->resize(twips::to_px(14670), twips::to_px(12735));
  host->show();
  host->activateWindow();
  QApplication::processEvents();
  page->opt_alle_cvs[0]->setChecked(true);
  page->Refresh();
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
