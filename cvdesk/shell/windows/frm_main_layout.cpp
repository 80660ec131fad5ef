// The main window's resize handling: the outer size within its limits, the tab control filling
// the client area and the layout of the page that shows (the rules are cvdesk/shell/main_layout).
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <initializer_list>
#include <vector>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/windows/design.h"
#include "cvdesk/shell/windows/frm_main.h"

using main_layout::Rect;
using main_layout::Size;

namespace {

Rect rect_of(const QWidget* w) { return design::to_twips(w->geometry()); }

int px(Single twips) { return twips::to_px(twips); }

}  // namespace

// Lets QMainWindow do its own resize handling first, then lays the window out inside
// ui::run_guarded, so the new frame and client geometry are already in place when Form_Resize
// reads them.
void Frm_Main::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  ui::run_guarded([this] { Form_Resize(); });
}

void Frm_Main::Place(QWidget* w, const Rect& r) { w->setGeometry(design::to_px(r)); }

void Frm_Main::Form_Resize() {
  // A minimized window is left as it is; nothing is measured or placed.
  if (windowState() & Qt::WindowMinimized) return;
  if (resizing_) return;  // the resize this layout asked for
  // The redraw timer stops on every resize; only the mapping page starts it again once its layout
  // is done.
  tmr_redraw_.stop();

  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  // heightForWidth gives -1 when the bar's height does not depend on its width; the size hint then
  // gives the menu height.
  int menu_px = menuBar()->heightForWidth(inner.width());
  if (menu_px < 0) menu_px = menuBar()->sizeHint().height();
  // Decoration sizes in pixels. For example, a 1000 x 800 frame around a 984 x 761 geometry with a
  // 21 px menu gives border_w 16 and border_h 39 + 21 = 60.
  const int border_w = frame.width() - inner.width();
  const int border_h = frame.height() - inner.height() + menu_px;

  const Size outer{static_cast<Single>(twips::from_px(frame.width())), static_cast<Single>(twips::from_px(frame.height()))};
  // Limit_Outer_Size works on the outer size in twips, and the window is resized only when that
  // size changed.
  const Size limited = main_layout::Limit_Outer_Size(outer);
  if (!(limited == outer)) {
    // resizing_ is set around resize() so that the resize event it raises returns at once instead
    // of laying out twice.
    resizing_ = true;
    // resize() takes the widget's own size, which in a QMainWindow includes the menu bar, so only
    // the frame decoration is taken off the height and the menu height is not.
    resize(px(limited.Width) - border_w, px(limited.Height) - (frame.height() - inner.height()));
    resizing_ = false;
  }
  // The client area is the limited outer size less every border and the menu bar. With the numbers
  // above it is 1000 - 16 by 800 - 60 pixels, expressed in twips.
  const Size client{limited.Width - static_cast<Single>(twips::from_px(border_w)),
                    limited.Height - static_cast<Single>(twips::from_px(border_h))};
  sstab_->resize(px(client.Width), px(client.Height));
  // Only the page that shows is laid out here.
  Apply_Page_Layout(sstab_->currentIndex(), limited, client);
}

void Frm_Main::Apply_Page_Layout(int page, const Size& outer, const Size& client) {
  // All four names hold the client size; each page rule below is passed the names it uses.
  const Single CW = client.Width, CH = client.Height, W = CW, H = CH;
  // Each page rule works on the rectangles of its controls as they stand: read, laid out, placed.
  struct Bound {
    // The widget that is moved.
    QWidget* widget;
    // Its rectangle in the page rule's struct, read before the rule runs and placed after it.
    Rect* rect;
  };
  // Fills each rectangle from its widget's current geometry and returns the pairs, so that place
  // can write back whatever the rule changed.
  const auto read = [](std::initializer_list<Bound> bound) {
    for (const Bound& b : bound) *b.rect = rect_of(b.widget);
    return std::vector<Bound>(bound);
  };
  const auto place = [this](const std::vector<Bound>& bound) {
    for (const Bound& b : bound) Place(b.widget, *b.rect);
  };
  switch (page) {
    case 0: {
      main_layout::CV_Page p;
      auto bound = read({{cv_.lvw_cvs, &p.lvw_cvs}, {cv_.Frame_CV_Wert, &p.Frame_CV_Wert},
                         {cv_.Frame_CV_Ansicht, &p.Frame_CV_Ansicht}, {cv_.Frame_Adresse, &p.Frame_Adresse},
                         {cv_.Frame_CV_detail, &p.Frame_CV_detail}, {cv_.Frame_CV_info, &p.Frame_CV_info},
                         {cv_.txt_Hilfe, &p.txt_Hilfe}});
      // Each bit-info label is read and placed like the other controls; its rectangle sits in the
      // rule's array at the same index.
      for (std::size_t i = 0; i < p.lab_bit_info.size(); ++i) {
        p.lab_bit_info[i] = rect_of(cv_.lab_bit_info[i]);
        bound.push_back({cv_.lab_bit_info[i], &p.lab_bit_info[i]});
      }
      main_layout::Resize_CV_Tab(p, cv_memory_, W, H, cv_.lvw_cvs->columnCount());
      place(bound);
      // Column 2 is resized only when the rule gives a width for it.
      if (p.Info_Column_Width) cv_.lvw_cvs->setColumnWidth(2, px(*p.Info_Column_Width));
      break;
    }
    case 1: {
      main_layout::Keys_Page p;
      const auto bound = read({{pg_.Frame5, &p.Frame5}, {pg_.Picture3, &p.Picture3}, {pg_.VScroll3, &p.VScroll3}});
      main_layout::Resize_Keys_Tab(p, CW, CH);
      place(bound);
      pg_.VScroll3->setVisible(p.VScroll3_Visible);
      // Only the width of each key-info box comes from the rule; its height stays as it is.
      for (QLineEdit* box : pg_.txt_Tast_Info) box->resize(px(p.Tast_Info_Width), box->height());
      break;
    }
    case 2: {
      main_layout::Mapping_Page p;
      const auto bound = read({{pg_.pic_func_aussen, &p.pic_func_aussen}, {pg_.VScroll2, &p.VScroll2},
                               {pg_.Frame_Unused, &p.Frame_Unused}});
      // The mapping rule also takes the outer height, not only the client size.
      main_layout::Resize_Mapping_Tab(p, CW, CH, outer.Height);
      // The scroll position is reset before the rows are placed, when the rule asks for it.
      if (p.VScroll2_Reset) pg_.VScroll2->setValue(0);
      place(bound);
      pg_.VScroll2->setVisible(p.VScroll2_Visible);
      tmr_redraw_.start();
      break;
    }
    case 3: {
      main_layout::Samples_Page p;
      const auto bound = read({{pg_.cmd_add_sample, &p.cmd_add_sample}, {pg_.lab_speicher, &p.lab_speicher},
                               {pg_.lab_TQ_ok, &p.lab_TQ_ok}, {pg_.lab_TR_ok, &p.lab_TR_ok},
                               {pg_.Frame_Events, &p.Frame_Events}, {pg_.Frame_Loop_Zeiger, &p.Frame_Loop_Zeiger},
                               {pg_.Frame_Sound_FA, &p.Frame_Sound_FA}});
      // The grid first: its new size decides whether it shows its vertical scroll bar.
      p.MSFlexGrid1 = rect_of(pg_.MSFlexGrid1);
      main_layout::Resize_Samples_Grid(p, outer.Width, outer.Height);
      Place(pg_.MSFlexGrid1, p.MSFlexGrid1);
      main_layout::Resize_Samples_Rest(p, outer.Width, outer.Height,
                                       pg_.MSFlexGrid1->verticalScrollBar()->isVisibleTo(pg_.MSFlexGrid1));
      // The name column is set only when the rule gives a width and the grid has a third column.
      if (p.Name_Column_Width && pg_.MSFlexGrid1->columnCount() > 2)
        pg_.MSFlexGrid1->setColumnWidth(2, px(*p.Name_Column_Width));
      place(bound);
      break;
    }
    case 4: {
      main_layout::Scripts_Page p;
      const auto bound = read({{pg_.UC_Scripte1, &p.UC_Scripte1}});
      main_layout::Resize_Scripts_Tab(p, W);
      place(bound);
      break;
    }
    case 5: {
      // Until a sound set has built the page (a CV set is current), its frames keep their designed
      // places: the frames' top is not known yet and would put them under the tab strip.
      if (Thresholds_Top == 0) break;
      main_layout::Thresholds_Page p;
      const auto bound = read({{pg_.FrameDiesel, &p.FrameDiesel}, {pg_.FrameDampf, &p.FrameDampf},
                               {pg_.VScr_Stufen, &p.VScr_Stufen}});
      const auto& project = common_ctx().AktProject;
      // Without a project the steam layout is used; any sound sequence above 31 selects the diesel
      // frame.
      const bool diesel = project && project->AktSoundablauf() > 31;
      main_layout::Resize_Thresholds_Tab(p, H, Thresholds_Top, diesel);
      place(bound);
      pg_.VScr_Stufen->setVisible(p.VScr_Stufen_Visible);
      break;
    }
    default:
      break;  // pages 6 and 7 keep their designed places
  }
}
