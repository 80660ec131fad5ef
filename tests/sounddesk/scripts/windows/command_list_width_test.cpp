// The script editor's command list on single-line rows is narrower than its entries: its open
// list is as wide as the longest entry, in every language.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>

#include <memory>

#include "common/platform/mod_monitor.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/frm_script.h"
#include "sounddesk/scripts/windows/script_editor_sounddesk.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/caption_fit.h"

namespace {

class SdCommandListWidth : public sdtest::SounddeskTest, public ::testing::WithParamInterface<int> {};

TEST_P(SdCommandListWidth, OpenListShowsEveryEntryWhole) {
  c().Sprache = static_cast<Integer>(GetParam());
  static sounddesk::Sounddesk_Script_Editor_Variant variant;
  mod_monitor::Init_Monitors();
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Anfahren");
  s.set_State_Count(2);
  s.ScriptState(0).set_Command(1);
  s.ScriptState(1).set_Command(2);
  auto e = std::make_unique<frm_script>(variant, nullptr);
  e->Show_Script(1);
  e->show();
  e->findChild<QCheckBox*>("chk_info_off")->click();
  QComboBox* list = e->Command_List(0);
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->count(), 0);
  list->showPopup();
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(view->isVisible());
  // The room for text: the list's inside less a scroll bar in view.
  const int room = view->viewport()->width();
  const QFontMetrics fm(view->font());
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->itemText(i);
    EXPECT_LE(fm.horizontalAdvance(text), room - 4)
        << testenv::kCaptionLanguages[GetParam()] << ": \"" << text.toStdString() << "\" in a list " << room
        << " px wide (the field " << list->width() << " px)";
  }
  list->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Languages, SdCommandListWidth, ::testing::Values(0, 1, 2));

}  // namespace
