/*
 * Three modal choices: a new project's flash type, a package's 8- or 16-bit format, and the type
 * of a project's first loco set. The two option windows build on Option_Dialog and write their
 * answer in Form_Unload, which runs once as the window closes. frm_8_16_Bit instead has two
 * buttons that write the context's Akt_Flashtyp and accept.
 */
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

frm_new_Decodertyp::frm_new_Decodertyp(QWidget* parent)
    : Option_Dialog("frm_new_Decodertyp", Txt(378), Txt(64),
                    {"TQ (16 MBit Flash)", "TQ (32 MBit Flash)", "TR (128 MBit Flash)"}, parent) {
  // Entry 2 (TR 128 MBit) starts checked, so Form_Unload gets 2 unless the user picks another
  // option.
  opt_typ[2]->setChecked(true);
}

void frm_new_Decodertyp::Form_Unload(Integer chosen) {
  // Option index 0..2 becomes flash type 1..3. For example, TQ 32 MBit at index 1 gives 2, the
  // same numbering the main window's decoder list reads back as entry flash type - 1. A chosen
  // index of -1 leaves the type unchanged.
  if (chosen >= 0) Akt_Project().CDecoder.set_Flashtyp(chosen + 1);
}

frm_8_16_Bit::frm_8_16_Bit(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_8_16_Bit");
  setWindowTitle(QStringLiteral("Decoder"));
  setModal(true);
  auto* grid = new QGridLayout(this);
  auto* question = new QLabel(this);
  question->setObjectName("Label1");
  ui::set_caption(question, OwnText("sd_ksq_format_question"));
  grid->addWidget(question, 0, 0, 1, 2);
  // Label2 stands in column 0 above the 8-bit button and Label3 in column 1 above the 16-bit one.
  const char* const names[] = {"Label2", "Label3"};
  const char* const keys[] = {"sd_for_tq_decoders", "sd_for_tr_decoders"};
  for (int i = 0; i < 2; ++i) {
    auto* l = new QLabel(this);
    l->setObjectName(names[i]);
    ui::set_caption(l, OwnText(keys[i]));
    grid->addWidget(l, 1, i, Qt::AlignHCenter);
  }
  auto* b8 = new QPushButton(this);
  b8->setObjectName("cmd_8Bit");
  ui::set_caption(b8, "8 Bit");
  grid->addWidget(b8, 2, 0);
  auto* b16 = new QPushButton(this);
  b16->setObjectName("cmd_16Bit");
  ui::set_caption(b16, "16 Bit");
  grid->addWidget(b16, 2, 1);
  connect(b8, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_8Bit_Click(); }));
  connect(b16, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_16Bit_Click(); }));
  setFixedSize(sizeHint());
}

void frm_8_16_Bit::cmd_8Bit_Click() {
  // Closing the window without pressing a button leaves Akt_Flashtyp as it was.
  ctx().Akt_Flashtyp = 2;
  accept();
}

void frm_8_16_Bit::cmd_16Bit_Click() {
  ctx().Akt_Flashtyp = 3;
  accept();
}

frm_projekttyp::frm_projekttyp(QWidget* parent)
    : Option_Dialog("frm_projekttyp", Txt(374), Txt(401), {Txt(375), Txt(376), Txt(377)}, parent) {
  const Integer kept = ctx().Projekttyp;
  // The last answer is checked again; a value outside the option range leaves every option
  // unchecked.
  if (kept >= 0 && kept < static_cast<Integer>(opt_typ.size())) opt_typ[static_cast<std::size_t>(kept)]->setChecked(true);
}

void frm_projekttyp::Form_Unload(Integer chosen) {
  if (chosen >= 0) ctx().Projekttyp = chosen;
}

Integer frm_projekttyp::Ask_Settyp(QWidget* parent) {
  frm_projekttyp w(parent);
  w.exec();
  // The answer is read from the context, not from the dialog, so with no option chosen this is the
  // earlier Projekttyp, unchanged.
  return ctx().Projekttyp;
}

}  // namespace sounddesk
