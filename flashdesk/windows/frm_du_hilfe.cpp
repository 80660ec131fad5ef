/*
 * Builds the help window from a fixed table of object-name and text pairs. Each pair becomes a
 * word-wrapped label, shown top to bottom in table order, and an "OK" button below them closes the
 * window.
 */
#include "flashdesk/windows/frm_du_hilfe.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One help line: name becomes the label's objectName and text is its UTF-8 content.
struct Line {
  const char* name;
  const char* text;
};
// The table order is the display order. Each name is set as it stands, so code that looks a label
// up by objectName must use exactly these names.
const Line kLines[] = {
    {"Label1", "Korva Decoder Update"},
    {"Label2", "Um ein Update durchzuführen sind folgende Punkte zu beachten:"},
    {"Label3", "1. Verbinden Sie das Updra mit der seriellen Schnittstelle Ihres PC's"},
    {"Label4", "2. Schließen Sie das mitgelieferte Netzteil an."},
    {"Label6", "3. Auswahl der richtigen Com-Schnittstelle:"},
    {"Label7",
     "Im Normalfall sollte das Updra beim Programmstart automatisch gefunden werden. Wenn Sie das "
     "Gerät erst nach dem Programmstart angeschlossen haben  drücken Sie einmal den Button "
     "\"Com Autodetect\"."},
    {"Label8",
     "Wenn nun \"Programmer an Com x gefunden\" im Fenster steht ist alles OK. Ansonsten "
     "kontrollieren Sie bitte die Verkabelung oder wählen Sie die Schnittstelle händisch"},
    {"Label9", "4. Auswahl der Software-Datei:"},
    {"Label10",
     "Die aktuelle Software-Datei steht immer auf der Korva-Homepage zum Download bereit und "
     "beinhaltet die Software für alle Updatebaren Korva-Dekoder."},
    {"Label11",
     "Wenn sich diese Datei im gleichen Ordner wie flashdesk befindet wird sie beim Programmstart "
     "automatisch geöffnet, ansonsten drücken Sie auf \"Datei öffnen\" und wählen die Datei, die "
     "normalerweise den Namen \"DECODERSW.DAT\" trägt, händisch aus."},
    {"Label12",
     "Jetzt sollte im Fenster neben \"Datei öffnen\" angezeigt werden für welche Dekoder Software "
     "vorhanden ist und welche Versionen. Dieses Fenster ist nur zur Information, es muß hier "
     "nichts ausgewählt werden."},
    {"Label13", "5. Anschluß des Dekoders:"},
    {"Label14",
     "Verbinden Sie Ihr Programmiergleis mithilfe des mitgelieferten Steckers mit dem Updra und "
     "stellen Sie die zu Updatende Lok aufs Gleis. Die Polarität ist dabei egal. "},
    {"Label15", "6. Update durchführen:"},
    {"Label16",
     "Klicken Sie auf den Button \"Decoder Updaten\". Im Info-Fenster werden nun Informationen über "
     "den Status der Updateprozedur angezeigt. Wenn die Verbindung erfolgreich aufgebaut werden "
     "konnte und der angeschlossene Decoder erkannt wurde startet nach einer Sicherheitsabfrage das "
     "Update. Während des Updates läuft unten eine Balkenanzeige die den Fortschritt anzeigt. Wenn "
     "dieser Balken voll ist dann ist das Update abgeschlossen und Sie können die Lok vom Gleis "
     "nehmen."},
    {"Label17", "Sollte das Update wiederholt abbrechen benutzen Sie die \"Alternative Updatemethode\"."},
};
}  // namespace

frm_Du_Hilfe::frm_Du_Hilfe(QWidget* parent) : QWidget(parent) {
  setObjectName("frm_Du_Hilfe");
  setWindowTitle("Hilfe");
  auto* lay = new QVBoxLayout(this);
  // One label is made per table entry, so adding an entry here is enough to show another
  // paragraph.
  for (const auto& l : kLines) {
    // The texts hold umlauts and ß, so they are decoded explicitly as UTF-8.
    auto* label = new QLabel(QString::fromUtf8(l.text), this);
    // The objectName makes each label findable by name, for example with findChild.
    label->setObjectName(l.name);
    // Word wrap lets the long paragraphs break inside the fixed window width instead of widening
    // the window.
    label->setWordWrap(true);
    lay->addWidget(label);
  }
  Command1 = new QPushButton("OK", this);
  Command1->setObjectName("Command1");
  lay->addWidget(Command1);
  // The button is wired to QWidget::close rather than to a dialog result, because this window is a
  // plain QWidget opened without modality.
  connect(Command1, &QPushButton::clicked, this, &QWidget::close);
  // This starting size fits the wrapped text; the vertical layout still lets the user resize the
  // window.
  resize(640, 600);
}
