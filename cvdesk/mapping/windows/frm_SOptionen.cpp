/*
 * Shows the sample that a key-sound feature plays, along with the key sound's volume. key_sound
 * looks up the feature's key-sound row and sample each time it is needed. Init_SOptionen fills the
 * labels, name and slider on every show and activation, while init_zaehler_ keeps the slider's
 * signal from writing during the fill. Moving the slider afterwards writes the volume through the
 * write_cv callback at once. A changed sample name is stored only on the first close.
 */
#include "cvdesk/mapping/windows/frm_SOptionen.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>

#include "common/cv/Mod_CVs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

// The slider position 0 to 255 is shown as a percentage. For example, 128 gives 50% and 255 gives
// 100%.
QString percent(int position) { return QStringLiteral("%1%").arg(position * 100 / 255); }

// The feature's key-sound row and its sample (null when the project has no such sample).
struct Key_Sound {
  Integer row = 0;
  Integer sample_nr = 0;
  cls_sample* sample = nullptr;
};

// The sample number is the feature's CV value, and the row comes from the feature's key index.
Key_Sound key_sound(Integer ftyp_index) {
  const cls_Feature& f = FTypen().Item(ftyp_index);
  Key_Sound k;
  k.row = Get_Tasten_Sound_Index(f.FTastIndex);
  k.sample_nr = f.CV_Wert();
  cls_project& p = Akt_Project();
  if (p.Sample_exists(k.sample_nr)) k.sample = &p.Sample(k.sample_nr);
  return k;
}

}  // namespace

frm_SOptionen::frm_SOptionen(Integer ftyp_index, std::function<void(Long, Byte)> write_cv, QWidget* parent)
    : QWidget(parent, Qt::Window), FTypIndex(ftyp_index), write_cv_(std::move(write_cv)) {
  setObjectName("frm_SOptionen");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Sample Info"));
  setFixedSize(twips::to_px(7335), twips::to_px(2670));
  auto* frame1 = ui::make_twips<QGroupBox>(this, "Frame1", 120, 120, 7095, 975);
  ui::set_caption(frame1, "Sample-Infos");
  lab_Samplerate = ui::make_twips<QLabel>(frame1, "lab_Samplerate", 240, 320, 6600, 255);
  lab_Length = ui::make_twips<QLabel>(frame1, "lab_Length", 240, 600, 6600, 255);
  auto* frame2 = ui::make_twips<QGroupBox>(this, "Frame2", 120, 1200, 7095, 1335);
  ui::set_caption(frame2, "Settings");
  auto* label2 = ui::make_twips<QLabel>(frame2, "Label2", 240, 360, 1400, 255);
  ui::set_caption(label2, "Sample-Name:");
  txt_samplename = ui::make_twips<QLineEdit>(frame2, "txt_samplename", 1680, 300, 5055, 315);
  lab_volume = ui::make_twips<QLabel>(frame2, "lab_volume", 240, 800, 1300, 255);
  Sli_Vol = ui::make_twips<QSlider>(frame2, "Sli_Vol", 1560, 720, 4335, 375);
  Sli_Vol->setOrientation(Qt::Horizontal);
  Sli_Vol->setRange(0, 255);
  txt_vol = ui::make_twips<QLineEdit>(frame2, "txt_vol", 6120, 720, 615, 315);
  connect(Sli_Vol, &QSlider::valueChanged, this, ui::guarded([this](int position) { Set_Volume(position); }));
}

void frm_SOptionen::Init_SOptionen() {
  // While the counter is above 0, Set_Volume only updates the text. setValue below emits
  // valueChanged, which would otherwise write the CV back.
  ++init_zaehler_;
  ui::set_caption(lab_volume, Txt(18));
  const Key_Sound k = key_sound(FTypIndex);
  // Without a sample, the labels and name keep whatever they showed before, but the volume is
  // still filled.
  if (k.sample) {
    const cls_sample& s = *k.sample;
    const Integer sr = s.Get_SR_Index();
    // Rate index 3 means 44100 Hz, 2 means 22050 Hz, and any other index means 11025 Hz.
    const Long rate = sr == 3 ? 44100 : sr == 2 ? 22050 : 11025;
    // The length is rounded to tenths of a second. For example, 33075 samples at 22050 Hz give 1.5
    // s.
    const double seconds = vb::RoundHalfEven(static_cast<double>(s.Sample_Len) / rate * 10) / 10;
    ui::set_caption(lab_Length, Txt(195) + ": " + QLocale().toString(seconds, 'g', 12).toStdString() + " s");
    ui::set_caption(lab_Samplerate, Txt(136) + ": " + std::to_string(rate) + " Hz / " + (s.Res16Bit ? "16 Bit" : "8 Bit"));
    txt_samplename->setText(QString::fromStdString(s.Name));
    // The cursor goes to the end so the end of a long name is in view.
    txt_samplename->setCursorPosition(static_cast<int>(txt_samplename->text().size()));
  }
  const int position = CVWert_to_SliderPos(Akt_Project().CV(Get_Tasten_CV(k.row, 1)));
  Sli_Vol->setValue(position);
  txt_vol->setText(percent(position));
  --init_zaehler_;
}

void frm_SOptionen::Set_Volume(int position) {
  txt_vol->setText(percent(position));
  const Integer r = key_sound(FTypIndex).row;
  // The text follows the slider even during a fill, but the stored volume does not.
  if (init_zaehler_ > 0) return;
  const Byte v = SliderPos_to_CVWert(static_cast<Integer>(position));
  // The key sound table's volume step is updated along with the CV, both from the same converted
  // value.
  Tasten_Sound_Tab()[static_cast<std::size_t>(r)].Lautst = VolumeStepFromValue(v);
  // An empty callback leaves the CV unwritten while the table is still updated.
  if (write_cv_) write_cv_(Get_Tasten_CV(r, 1), v);
}

void frm_SOptionen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ui::run_guarded([this] { Init_SOptionen(); });
}

void frm_SOptionen::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  ui::run_guarded([this] { Init_SOptionen(); });
  // The slider is refilled from the CV on each activation.
  if (Frm_Main* main = cvdesk::ctx().frm_main) main->SOptionsOpen = true;
}

void frm_SOptionen::closeEvent(QCloseEvent* e) {
  e->accept();
  if (std::exchange(closed_, true)) return;
  ui::run_guarded([this] {
    const Key_Sound k = key_sound(FTypIndex);
    const std::string name = txt_samplename->text().toStdString();
    // The name is stored only when the sample exists and the text differs from its current name.
    if (k.sample && name != k.sample->Name) {
      Akt_Project().Set_Sample_Name(k.sample_nr, name);
      // The name is stored in the package: without the mark, quitting would lose it unasked.
      Set_Modified(true);
      if (Frm_Main* main = cvdesk::ctx().frm_main) main->Update_Features = true;
    }
  });
  // This runs outside the guard, so the flag is cleared even if storing the name fails.
  if (Frm_Main* main = cvdesk::ctx().frm_main) main->SOptionsOpen = false;
}
