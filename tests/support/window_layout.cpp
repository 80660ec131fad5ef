#include "tests/support/window_layout.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <tuple>

#include "tests/support/caption_fit.h"

namespace testenv {

namespace {

// Controls that a window places over or partly outside another on purpose. A name ending in "*"
// stands for every name it starts with; "*" as the window for every window.
struct OnPurpose {
  const char* window;
  const char* control;
  const char* other;  // a sibling, or "(parent)" / "(frame title)" for the control's own parent
  const char* reason;
};

const OnPurpose kOnPurpose[] = {
    {"*", "page(*", "tab_strip",
     "a tab page covers its tab control, strip included; the strip stays on top and the page's controls keep below it"},
    // A picture larger than the picture it sits in is scrolled there: the outer one shows the part in view.
    {"*", "pic_script", "(parent)", "the script rows scroll inside their frame picture"},
    {"*", "pic_func", "(parent)", "the function sound rows scroll inside their frame picture"},
    {"*", "pic_func_innen", "(parent)", "the function key rows scroll inside their frame picture"},
    {"*", "pic_SM_gruppen", "(parent)", "the mapping groups scroll inside their frame picture"},
    {"*", "Pic_Dampf", "(parent)", "the steam set's slots scroll inside their frame picture"},
    {"*", "Pic_Diesel", "(parent)", "the diesel set's slots scroll inside their frame picture"},
    // A scroll bar beside a picture covers the picture's right border (the layout puts it 50 twips over it).
    {"Frm_Main", "Picture3", "VScroll3", "the scroll bar covers the picture's right border"},
    {"Frm_Main", "pic_func_aussen", "VScroll2", "the scroll bar covers the picture's right border"},
    {"*", "Picture1", "VScroll1", "the scroll bar covers the picture's right border"},
    {"frm_SMapp", "pic_SM_window", "VScroll1", "the scroll bar covers the picture's right border"},
    // The command picker opens over the script rows, at the command clicked.
    {"frm_script_neu", "VBFlexGrid1", "Picture1", "the command picker opens over the rows it serves"},
    // A focus target the command station and cab windows give the keyboard focus to after a picture-button click; it
    // is kept out of sight below the window.
    {"frm_zentrale", "Picture1", "(parent)", "a focus target kept out of sight below the window"},
    {"frm_Fahrpult", "Picture1", "(parent)", "a focus target kept out of sight below the window"},
};

bool name_matches(const char* pattern, const std::string& name) {
  const std::string p = pattern;
  if (!p.empty() && p.back() == '*') return name.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0;
  return p == name;
}

bool on_purpose(const std::string& window, const std::string& control, const std::string& other) {
  for (const OnPurpose& o : kOnPurpose) {
    if (!name_matches(o.window, window)) continue;
    if ((name_matches(o.control, control) && name_matches(o.other, other)) ||
        (name_matches(o.control, other) && name_matches(o.other, control)))
      return true;
  }
  return false;
}

std::string name_of(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName().toStdString();
  return w->metaObject()->className();
}

// Qt's own composite controls: their children are their parts, laid out by Qt.
bool composite(const QWidget* w) {
  if (qobject_cast<const QScrollArea*>(w)) return false;  // its inside is walked as a parent of its own
  return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QTabBar*>(w) || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QStatusBar*>(w) ||
         qobject_cast<const QToolBar*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
         qobject_cast<const QLabel*>(w);
}

// A text's line box less its outermost rows, which the letters leave empty: lines of text a pixel
// apart do not touch.
QRect ink(const QRect& line_box) { return line_box.adjusted(0, 1, 0, -1); }

// The part of a control that shows: a plain label draws only its text, a check box or option
// button its mark and its text; other controls their whole rectangle. In the parent's coordinates;
// empty for a plain label without text.
QRect drawn_rect(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    const bool plain = l->frameShape() == QFrame::NoFrame && !l->autoFillBackground() &&
                       l->pixmap().isNull() && !l->movie() && l->textFormat() != Qt::RichText;
    if (!plain) return l->geometry();
    if (l->text().isEmpty()) return {};
    const int m = l->margin();
    const QRect inside = l->contentsRect().adjusted(m, m, -m, -m);
    int flags = static_cast<int>(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
    if (l->wordWrap()) flags |= Qt::TextWordWrap;
    const QRect text = QFontMetrics(l->font()).boundingRect(inside, flags, l->text());
    return ink(text).translated(l->pos());
  }
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    auto* b = static_cast<const QAbstractButton*>(w);
    const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect mark = b->style()->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, b);
    const QRect contents = b->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
    QRect shows = mark;
    if (!b->text().isEmpty())
      shows |= ink(QFontMetrics(b->font()).boundingRect(
          contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, b->text()));
    return shows.translated(b->pos());
  }
  return w->geometry();
}

// The first row of a frame's inside below its top line, as the style paints the frame: the line
// may lie below the title and below the frame rectangle the style reports, and a shade may follow
// it. A copy of the frame (title, font, size, style) with its texts made transparent is painted
// alone; in its middle column the line is the first row painted, and the inside begins at the
// first row after it painted as the middle of the frame is. 0 when nothing is painted there.
int painted_inside_top(const QGroupBox* frame) {
  QGroupBox copy;
  copy.setStyle(frame->style());
  copy.setFont(frame->font());
  copy.setTitle(frame->title());
  copy.setAlignment(frame->alignment());
  copy.setFlat(frame->isFlat());
  copy.setCheckable(frame->isCheckable());
  QPalette palette = frame->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::All, role, Qt::transparent);
  copy.setPalette(palette);
  copy.resize(frame->size());
  QImage image(copy.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  copy.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  const int x = image.width() / 2;
  int line = 0;
  while (line < image.height() && qAlpha(image.pixel(x, line)) == 0) ++line;
  if (line == image.height()) return 0;
  const QRgb inside = image.pixel(x, (line + image.height()) / 2);
  int y = line + 1;
  while (y < image.height() && image.pixel(x, y) != inside) ++y;
  return y;
}

bool shown(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

// The visible children of a parent, as its own parts (a scroll area: the widget it scrolls).
std::vector<QWidget*> children_of(QWidget* parent) {
  std::vector<QWidget*> out;
  if (auto* area = qobject_cast<QScrollArea*>(parent)) {
    if (area->widget() && shown(area->widget())) out.push_back(area->widget());
    return out;
  }
  for (QObject* o : parent->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && shown(w)) out.push_back(w);
  return out;
}

bool is_tab_page(const QWidget* w) {
  const QWidget* p = w->parentWidget();
  return p && std::string(p->metaObject()->className()) == "ui::SSTab" && !qobject_cast<const QTabBar*>(w);
}

struct Walk {
  std::string window;
  std::string language;
  std::string page;
  std::vector<LayoutFault>& out;

  void add(const QWidget* parent, const QWidget* w, const std::string& other, const QRect& r, const QRect& o) {
    const std::string control = name_of(w);
    if (on_purpose(window, control, other)) return;
    const std::string where = parent ? name_of(parent) + "/" : "";
    out.push_back({window, where + control, other, language, page, r, o});
  }

  // The part of the parent its controls may show in (in the parent's coordinates).
  QRect visible_area(QWidget* parent) {
    QRect area = parent->rect();
    if (auto* frame = qobject_cast<QGroupBox*>(parent)) {
      QStyleOptionGroupBox opt;
      Init_Frame_Option(frame, opt);
      // Inside the frame's line, and below the title.
      const int line = frame->isFlat() ? 0 : 1;
      area = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, frame)
                 .adjusted(line, line, -line, -line);
      if (!frame->title().isEmpty())
        area.setTop(std::max(area.top(),
                             frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame)
                                     .bottom() + 1));
      // Below the top line where the style paints it: a control there is crossed by it.
      area.setTop(std::max(area.top(), painted_inside_top(frame)));
    } else if (is_tab_page(parent)) {
      if (auto* strip = parent->parentWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        area.setTop(strip->geometry().bottom() + 1 - parent->y());
    }
    return area;
  }

  void check_parent(QWidget* parent) {
    if (composite(parent)) return;
    const std::vector<QWidget*> kids = children_of(parent);
    const bool scrolled = qobject_cast<QScrollArea*>(parent) != nullptr;
    const QRect area = visible_area(parent);
    QRect title;
    if (auto* frame = qobject_cast<QGroupBox*>(parent); frame && !frame->title().isEmpty()) {
      QStyleOptionGroupBox opt;
      Init_Frame_Option(frame, opt);
      title = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame);
    }
    std::vector<QRect> drawn;
    for (QWidget* k : kids) drawn.push_back(drawn_rect(k));
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const QRect r = drawn[i];
      if (r.isEmpty()) continue;
      if (!scrolled && !area.contains(r)) add(parent, kids[i], "(parent)", r, area);
      if (title.isValid() && title.intersects(r)) add(parent, kids[i], "(frame title)", r, title);
      for (std::size_t j = i + 1; j < kids.size(); ++j)
        if (drawn[j].intersects(r)) {
          if (on_purpose(window, name_of(kids[i]), name_of(kids[j]))) continue;
          add(parent, kids[i], name_of(kids[j]), r, drawn[j]);
        }
    }
    for (QWidget* k : kids) check_parent(k);
  }
};

void check_screen(QWidget* window, const std::string& language, std::vector<LayoutFault>& out) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  if (!avail.contains(frame) && !on_purpose(name_of(window), name_of(window), "(screen)"))
    out.push_back({name_of(window), name_of(window), "(screen)", language, "", frame, avail});
}

}  // namespace

std::vector<LayoutFault> Layout_Faults(QWidget* window, const std::string& language) {
  std::vector<LayoutFault> found;
  if (!window->isVisible()) window->show();
  QApplication::processEvents();
  Settle_Layouts(window);
  check_screen(window, language, found);

  Walk walk{name_of(window), language, "", found};
  walk.check_parent(window);
  // Every page of every tab strip in view, each in turn (the tab the window opened with last).
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    QPointer<QTabBar> strip(bar);
    if (!strip->isVisible() || strip->count() < 2) continue;
    const int opened = strip->currentIndex();
    for (int i = 0; strip && i < strip->count(); ++i) {
      if (i == opened || !strip->isTabEnabled(i) || !strip->isTabVisible(i)) continue;
      strip->setCurrentIndex(i);
      QApplication::processEvents();
      Settle_Layouts(window);
      walk.page = strip->tabText(i).toStdString();
      walk.check_parent(window);
    }
    if (strip) strip->setCurrentIndex(opened);
    QApplication::processEvents();
  }

  // A control seen on several pages is reported once.
  std::vector<LayoutFault> out;
  std::set<std::tuple<std::string, std::string, int, int, int, int>> seen;
  for (const LayoutFault& f : found)
    if (seen.insert({f.control, f.other, f.rect.x(), f.rect.y(), f.rect.width(), f.rect.height()}).second)
      out.push_back(f);
  return out;
}

std::string Describe(const std::vector<LayoutFault>& faults) {
  auto rect = [](const QRect& r) {
    std::ostringstream s;
    s << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    return s.str();
  };
  std::ostringstream s;
  for (const auto& f : faults) {
    s << f.window << " / " << f.control << " [" << f.language;
    if (!f.page.empty()) s << ", tab \"" << f.page << "\"";
    s << "] " << rect(f.rect);
    if (f.other == "(screen)") s << " is not within the screen's " << rect(f.other_rect);
    else if (f.other == "(parent)") s << " is not within its parent's visible area " << rect(f.other_rect);
    else if (f.other == "(frame title)") s << " overlaps its frame's title " << rect(f.other_rect);
    else s << " overlaps " << f.other << " " << rect(f.other_rect);
    s << "\n";
  }
  return s.str();
}

bool In_Scaled_Run() { return qEnvironmentVariableIsSet("KORVA_SCALED_RUN"); }

::testing::AssertionResult Run_Scaled() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVA_SCALED_RUN", "1");
  env.insert("KORVA_TEST_SCREEN", "1920x1200");
  env.insert("QT_SCALE_FACTOR", "1.5");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("GTEST_FILTER");
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
  // A generous bound: the run starts a Qt program and opens one window.
  if (!run.waitForFinished(300000)) {
    run.kill();
    run.waitForFinished();
    return ::testing::AssertionFailure() << "the scaled run did not end";
  }
  const QString output = QString::fromLocal8Bit(run.readAll());
  if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || !output.contains("[  PASSED  ] 1 test"))
    return ::testing::AssertionFailure() << "at QT_SCALE_FACTOR=1.5 on 1920x1200:\n" << output.toStdString();
  return ::testing::AssertionSuccess();
}

const char* Test_Screen_Size() {
  const char* size = std::getenv("KORVA_TEST_SCREEN");
  return size && *size ? size : "1600x1000";
}

}  // namespace testenv
