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

#include "common/platform/context.h"
#include "common/project/cls_project.h"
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

void Frm_Main::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  ui::run_guarded([this] { Form_Resize(); });
}

void Frm_Main::Place(QWidget* w, const Rect& r) { w->setGeometry(design::to_px(r)); }

void Frm_Main::Form_Resize() {
  if (windowState() & Qt::WindowMinimized) return;
  if (resizing_) return;  // the resize this layout asked for
  tmr_redraw_.stop();

  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  int menu_px = menuBar()->heightForWidth(inner.width());
  if (menu_px < 0) menu_px = menuBar()->sizeHint().height();
  const int border_w = frame.width() - inner.width();
  const int border_h = frame.height() - inner.height() + menu_px;

  const Size outer{static_cast<Single>(twips::from_px(frame.width())), static_cast<Single>(twips::from_px(frame.height()))};
  const Size limited = main_layout::Limit_Outer_Size(outer);
  if (!(limited == outer)) {
    resizing_ = true;
    resize(px(limited.Width) - border_w, px(limited.Height) - (frame.height() - inner.height()));
    resizing_ = false;
  }
  const Size client{limited.Width - static_cast<Single>(twips::from_px(border_w)),
                    limited.Height - static_cast<Single>(twips::from_px(border_h))};
  sstab_->resize(px(client.Width), px(client.Height));
  Apply_Page_Layout(sstab_->currentIndex(), limited, client);
}

void Frm_Main::Apply_Page_Layout(int page, const Size& outer, const Size& client) {
  const Single CW = client.Width, CH = client.Height, W = CW, H = CH;
  switch (page) {
    case 0: {
      main_layout::CV_Page p;
      p.lvw_cvs = rect_of(cv_.lvw_cvs);
      p.Frame_CV_Wert = rect_of(cv_.Frame_CV_Wert);
      p.Frame_CV_Ansicht = rect_of(cv_.Frame_CV_Ansicht);
      p.Frame_Adresse = rect_of(cv_.Frame_Adresse);
      p.Frame_CV_detail = rect_of(cv_.Frame_CV_detail);
      p.Frame_CV_info = rect_of(cv_.Frame_CV_info);
      p.txt_Hilfe = rect_of(cv_.txt_Hilfe);
      for (std::size_t i = 0; i < 8; ++i) p.lab_bit_info[i] = rect_of(cv_.lab_bit_info[i]);
      main_layout::Resize_CV_Tab(p, cv_memory_, W, H, cv_.lvw_cvs->columnCount());
      Place(cv_.lvw_cvs, p.lvw_cvs);
      Place(cv_.Frame_CV_Wert, p.Frame_CV_Wert);
      Place(cv_.Frame_CV_Ansicht, p.Frame_CV_Ansicht);
      Place(cv_.Frame_Adresse, p.Frame_Adresse);
      Place(cv_.Frame_CV_detail, p.Frame_CV_detail);
      Place(cv_.Frame_CV_info, p.Frame_CV_info);
      Place(cv_.txt_Hilfe, p.txt_Hilfe);
      for (std::size_t i = 0; i < 8; ++i) Place(cv_.lab_bit_info[i], p.lab_bit_info[i]);
      if (p.Info_Column_Width) cv_.lvw_cvs->setColumnWidth(2, px(*p.Info_Column_Width));
      break;
    }
    case 1: {
      main_layout::Keys_Page p;
      p.Frame5 = rect_of(pg_.Frame5);
      p.Picture3 = rect_of(pg_.Picture3);
      p.VScroll3 = rect_of(pg_.VScroll3);
      main_layout::Resize_Keys_Tab(p, CW, CH);
      Place(pg_.Frame5, p.Frame5);
      Place(pg_.Picture3, p.Picture3);
      Place(pg_.VScroll3, p.VScroll3);
      pg_.VScroll3->setVisible(p.VScroll3_Visible);
      for (QLineEdit* box : pg_.txt_Tast_Info) box->resize(px(p.Tast_Info_Width), box->height());
      break;
    }
    case 2: {
      main_layout::Mapping_Page p;
      p.pic_func_aussen = rect_of(pg_.pic_func_aussen);
      p.VScroll2 = rect_of(pg_.VScroll2);
      p.Frame_Unused = rect_of(pg_.Frame_Unused);
      main_layout::Resize_Mapping_Tab(p, CW, CH, outer.Height);
      if (p.VScroll2_Reset) pg_.VScroll2->setValue(0);
      Place(pg_.pic_func_aussen, p.pic_func_aussen);
      Place(pg_.VScroll2, p.VScroll2);
      Place(pg_.Frame_Unused, p.Frame_Unused);
      pg_.VScroll2->setVisible(p.VScroll2_Visible);
      tmr_redraw_.start();
      break;
    }
    case 3: {
      main_layout::Samples_Page p;
      p.MSFlexGrid1 = rect_of(pg_.MSFlexGrid1);
      p.cmd_add_sample = rect_of(pg_.cmd_add_sample);
      p.lab_speicher = rect_of(pg_.lab_speicher);
      p.lab_TQ_ok = rect_of(pg_.lab_TQ_ok);
      p.lab_TR_ok = rect_of(pg_.lab_TR_ok);
      p.Frame_Events = rect_of(pg_.Frame_Events);
      p.Frame_Loop_Zeiger = rect_of(pg_.Frame_Loop_Zeiger);
      p.Frame_Sound_FA = rect_of(pg_.Frame_Sound_FA);
      main_layout::Resize_Samples_Grid(p, outer.Width, outer.Height);
      Place(pg_.MSFlexGrid1, p.MSFlexGrid1);
      main_layout::Resize_Samples_Rest(p, outer.Width, outer.Height,
                                       pg_.MSFlexGrid1->verticalScrollBar()->isVisibleTo(pg_.MSFlexGrid1));
      if (p.Name_Column_Width && pg_.MSFlexGrid1->columnCount() > 2)
        pg_.MSFlexGrid1->setColumnWidth(2, px(*p.Name_Column_Width));
      Place(pg_.cmd_add_sample, p.cmd_add_sample);
      Place(pg_.lab_speicher, p.lab_speicher);
      Place(pg_.lab_TQ_ok, p.lab_TQ_ok);
      Place(pg_.lab_TR_ok, p.lab_TR_ok);
      Place(pg_.Frame_Events, p.Frame_Events);
      Place(pg_.Frame_Loop_Zeiger, p.Frame_Loop_Zeiger);
      Place(pg_.Frame_Sound_FA, p.Frame_Sound_FA);
      break;
    }
    case 4: {
      main_layout::Scripts_Page p;
      p.UC_Scripte1 = rect_of(pg_.UC_Scripte1);
      main_layout::Resize_Scripts_Tab(p, W);
      Place(pg_.UC_Scripte1, p.UC_Scripte1);
      break;
    }
    case 5: {
      main_layout::Thresholds_Page p;
      p.FrameDiesel = rect_of(pg_.FrameDiesel);
      p.FrameDampf = rect_of(pg_.FrameDampf);
      p.VScr_Stufen = rect_of(pg_.VScr_Stufen);
      const auto& project = common_ctx().AktProject;
      const bool diesel = project && project->AktSoundablauf() > 31;
      main_layout::Resize_Thresholds_Tab(p, H, Thresholds_Top, diesel);
      Place(pg_.FrameDiesel, p.FrameDiesel);
      Place(pg_.FrameDampf, p.FrameDampf);
      Place(pg_.VScr_Stufen, p.VScr_Stufen);
      pg_.VScr_Stufen->setVisible(p.VScr_Stufen_Visible);
      break;
    }
    default:
      break;  // pages 6 and 7 keep their designed places
  }
}
