#!/usr/bin/env python3
"""Writes the shipped CV-definition files (data/TQ_CVs.csv, data/TR_CVs.csv) and the CV help
texts (data/CV_Hilfe_Texte.csv) in exactly the form the programs save them: Windows-1252, CR LF,
one CV row per CV in ascending number followed by its bit rows.

Usage: tools/make_cv_files.py [DATA_FOLDER]    (default: data/ beside this tools folder)
"""
import os
import sys

MAKER_ID = 13          # the maker's NMRA manufacturer ID
SERVO_PAGE = MAKER_ID * 65536          # servo rows 5-8: indexed CVs of the page (13, 0)
FILTER_BASE = MAKER_ID * 65536 + 512   # audio filter: window CVs 257-280 of the page (13, 2)

cvs = {}      # number -> dict(reset, text=(de, en, fr), bits={bit: (de, en, fr)}, help=key, tr_only)
helps = {}    # key -> (de, en, fr)


def cv(n, reset, de, en, fr, help_key, bits=None, tr_only=False):
    assert n not in cvs, n
    assert 0 <= reset <= 255, (n, reset)
    for t in (de, en, fr):
        assert '"' not in t and t, (n, t)
    cvs[n] = dict(reset=reset, text=(de, en, fr), bits=bits or {}, help=help_key, tr_only=tr_only)


def hlp(key, de, en, fr):
    helps[key] = (de, en, fr)


# ---------------------------------------------------------------------------------------------
# NMRA multi-function decoder CVs, described in our own words.
hlp('addr', 'Die kurze Lokadresse (1 bis 127). Sie gilt, solange Bit 5 von CV 29 gelöscht ist.',
    'The short locomotive address (1 to 127). It is used while bit 5 of CV 29 is clear.',
    'L\'adresse courte de la locomotive (1 à 127). Elle est utilisée tant que le bit 5 du CV 29 est à zéro.')
hlp('speed', 'Grundwerte der Geschwindigkeitskennlinie: Anfahrspannung, Höchst- und Mittengeschwindigkeit '
    'als Anteil der vollen Spannung (0 bis 255).',
    'Basic values of the speed curve: start voltage, maximum and middle speed as a share of full voltage (0 to 255).',
    'Valeurs de base de la courbe de vitesse : tension de démarrage, vitesse maximale et médiane en part de la '
    'tension pleine (0 à 255).')
hlp('ramp', 'Beschleunigungs- und Bremszeit. Je größer der Wert, desto langsamer ändert sich die Geschwindigkeit '
    'von Fahrstufe zu Fahrstufe. 0 = sofort.',
    'Acceleration and braking time. The larger the value, the slower the speed changes from step to step. 0 = at once.',
    'Temps d\'accélération et de freinage. Plus la valeur est grande, plus la vitesse change lentement d\'un cran à '
    'l\'autre. 0 = immédiat.')
hlp('ident', 'Kennwerte des Decoders. Sie werden vom Decoder gemeldet und lassen sich nicht ändern.',
    'Identification values of the decoder. The decoder reports them; they cannot be changed.',
    'Valeurs d\'identification du décodeur. Le décodeur les communique ; elles ne peuvent pas être modifiées.')
hlp('cv8', 'Kennung des Herstellers nach der NMRA-Liste. Nur lesbar. Ein Schreibzugriff auf diesen CV kann im '
    'Decoder das Rücksetzen auf die Grundwerte auslösen.',
    'Identifier of the maker from the NMRA list. Read only. A write to this CV can make the decoder reset to its '
    'default values.',
    'Identifiant du fabricant selon la liste NMRA. En lecture seule. Une écriture dans ce CV peut déclencher la '
    'remise aux valeurs par défaut.')
hlp('analog', 'Verhalten ohne Digitalsignal: Zeitüberschreitung, andere Stromquellen und die Funktionen, die im '
    'Analogbetrieb eingeschaltet sind (ein Bit je Funktion).',
    'Behaviour without a digital signal: time-out, other power sources and the functions that are on in analog '
    'operation (one bit per function).',
    'Comportement sans signal numérique : délai, autres sources d\'alimentation et fonctions actives en mode '
    'analogique (un bit par fonction).')
hlp('long', 'Die lange Adresse (128 bis 10239) steht in CV 17 und CV 18: CV 17 = 192 + Adresse / 256, '
    'CV 18 = Adresse modulo 256. Sie gilt, wenn Bit 5 von CV 29 gesetzt ist.',
    'The long address (128 to 10239) is held in CV 17 and CV 18: CV 17 = 192 + address / 256, CV 18 = address '
    'modulo 256. It is used while bit 5 of CV 29 is set.',
    'L\'adresse longue (128 à 10239) se trouve dans les CV 17 et 18 : CV 17 = 192 + adresse / 256, CV 18 = '
    'adresse modulo 256. Elle est utilisée quand le bit 5 du CV 29 est à un.')
hlp('consist', 'Mehrfachtraktion: die gemeinsame Adresse (Bit 7 = umgekehrte Richtung) und welche Funktionen '
    'unter der Traktionsadresse geschaltet werden (ein Bit je Funktion). 0 = keine Traktion.',
    'Consist: the shared address (bit 7 = reversed direction) and which functions answer to the consist address '
    '(one bit per function). 0 = no consist.',
    'Unité multiple : l\'adresse commune (bit 7 = sens inversé) et les fonctions commandées par l\'adresse '
    'd\'unité (un bit par fonction). 0 = pas d\'unité.')
hlp('cfg', 'Grundeinstellungen des Decoders, ein Bit je Eigenschaft (siehe die Bits).',
    'Basic settings of the decoder, one bit per property (see the bits).',
    'Réglages de base du décodeur, un bit par propriété (voir les bits).')
hlp('railcom', 'Rückmeldung an die Zentrale (RailCom): welche Kanäle der Decoder benutzt.',
    'Feedback to the command station (RailCom): which channels the decoder uses.',
    'Retour vers la centrale (RailCom) : les canaux utilisés par le décodeur.')
hlp('brake', 'Automatisches Anhalten des Decoders bei bestimmten Gleissignalen.',
    'Automatic stopping of the decoder on certain track signals.',
    'Arrêt automatique du décodeur sur certains signaux de voie.')
hlp('index', 'Seitenwahl für die Index-CVs 257 bis 512: CV 31 wählt den oberen, CV 32 den unteren Teil der Seite.',
    'Page selection for the indexed CVs 257 to 512: CV 31 selects the high part, CV 32 the low part of the page.',
    'Sélection de page des CV indexés 257 à 512 : le CV 31 choisit la partie haute, le CV 32 la partie basse.')
hlp('fmap', 'NMRA-Funktionszuordnung: jedes Bit schaltet einen Ausgang mit dieser Funktionstaste. Ab CV 37 und '
    'ab CV 41 sind die Bits um je drei Ausgänge verschoben.',
    'NMRA function mapping: each bit switches one output with this function key. From CV 37 and from CV 41 on '
    'the bits are shifted by three outputs each.',
    'Affectation NMRA des fonctions : chaque bit commute une sortie avec cette touche. À partir du CV 37 et du '
    'CV 41, les bits sont décalés de trois sorties.')
hlp('trim', 'Feinabgleich der Motoransteuerung: Anfahrimpuls und Anpassung der Geschwindigkeit je Fahrtrichtung.',
    'Fine tuning of the motor drive: start kick and speed adjustment per direction.',
    'Réglage fin de la commande du moteur : impulsion de démarrage et ajustement de la vitesse par sens.')
hlp('table', 'Frei einstellbare Geschwindigkeitstabelle mit 28 Stufen. Sie gilt, wenn Bit 4 von CV 29 gesetzt ist.',
    'Freely set speed table with 28 steps. It is used while bit 4 of CV 29 is set.',
    'Table de vitesse libre à 28 crans. Elle est utilisée quand le bit 4 du CV 29 est à un.')
hlp('user', 'Frei nutzbare Werte, zum Beispiel für eine eigene Kennung der Lok.',
    'Values free for the user, for example an identifier of the locomotive.',
    'Valeurs libres pour l\'utilisateur, par exemple une identification de la locomotive.')

cv(1, 3, 'Basisadresse', 'Primary address', 'Adresse de base', 'addr')
cv(2, 1, 'Anfahrspannung', 'Start voltage', 'Tension de démarrage', 'speed')
cv(3, 8, 'Beschleunigungszeit', 'Acceleration rate', 'Taux d\'accélération', 'ramp')
cv(4, 6, 'Bremszeit', 'Deceleration rate', 'Taux de décélération', 'ramp')
cv(5, 255, 'Höchstgeschwindigkeit', 'Maximum speed', 'Vitesse maximale', 'speed')
cv(6, 0, 'Mittengeschwindigkeit', 'Middle speed', 'Vitesse médiane', 'speed')
cv(7, 0, 'Versionsnummer', 'Version number', 'Numéro de version', 'ident')
cv(8, MAKER_ID, 'Herstellerkennung', 'Manufacturer ID', 'Identifiant du fabricant', 'cv8')
cv(11, 0, 'Zeitüberschreitung ohne Datenpaket', 'Packet time-out', 'Délai sans paquet', 'analog')
cv(12, 0, 'Andere Stromquellen', 'Other power sources', 'Autres sources d\'alimentation', 'analog')
cv(13, 0, 'Analogbetrieb: Funktionen F1 bis F8', 'Analog mode: functions F1 to F8',
   'Mode analogique : fonctions F1 à F8', 'analog')
cv(14, 0, 'Analogbetrieb: Funktionen F0, F9 bis F12', 'Analog mode: functions F0, F9 to F12',
   'Mode analogique : fonctions F0, F9 à F12', 'analog')
cv(17, 192, 'Lange Adresse, oberer Teil', 'Long address, high part', 'Adresse longue, partie haute', 'long')
cv(18, 3, 'Lange Adresse, unterer Teil', 'Long address, low part', 'Adresse longue, partie basse', 'long')
cv(19, 0, 'Traktionsadresse', 'Consist address', 'Adresse d\'unité multiple', 'consist')
cv(20, 0, 'Traktionsadresse, Erweiterung', 'Consist address, extension', 'Adresse d\'unité, extension', 'consist')
cv(21, 0, 'Traktion: Funktionen F1 bis F8', 'Consist: functions F1 to F8', 'Unité multiple : fonctions F1 à F8',
   'consist')
cv(22, 0, 'Traktion: Funktionen F0, F9 bis F12', 'Consist: functions F0, F9 to F12',
   'Unité multiple : fonctions F0, F9 à F12', 'consist')
cv(23, 0, 'Beschleunigung, Anpassung', 'Acceleration adjustment', 'Ajustement de l\'accélération', 'ramp')
cv(24, 0, 'Bremsen, Anpassung', 'Deceleration adjustment', 'Ajustement du freinage', 'ramp')
cv(25, 0, 'Kennlinienauswahl', 'Speed curve choice', 'Choix de la courbe de vitesse', 'speed')
cv(27, 0, 'Automatisches Anhalten', 'Automatic stopping', 'Arrêt automatique', 'brake')
cv(28, 3, 'RailCom-Einstellungen', 'RailCom settings', 'Réglages RailCom', 'railcom', bits={
    0: ('Kanal 1 (Adressmeldung) ein', 'Channel 1 (address report) on', 'Canal 1 (adresse) actif'),
    1: ('Kanal 2 (Datenmeldung) ein', 'Channel 2 (data report) on', 'Canal 2 (données) actif'),
})
cv(29, 6, 'Konfiguration', 'Configuration', 'Configuration', 'cfg', bits={
    0: ('Fahrtrichtung umkehren', 'Reverse the direction', 'Inverser le sens de marche'),
    1: ('28 oder 128 Fahrstufen (sonst 14)', '28 or 128 speed steps (else 14)', '28 ou 128 crans (sinon 14)'),
    2: ('Analogbetrieb erlaubt', 'Analog operation allowed', 'Mode analogique autorisé'),
    3: ('RailCom ein', 'RailCom on', 'RailCom actif'),
    4: ('Eigene Geschwindigkeitstabelle (CV 67 bis 94)', 'Own speed table (CV 67 to 94)',
        'Table de vitesse propre (CV 67 à 94)'),
    5: ('Lange Adresse (CV 17, CV 18)', 'Long address (CV 17, CV 18)', 'Adresse longue (CV 17, CV 18)'),
    7: ('Zubehördecoder', 'Accessory decoder', 'Décodeur d\'accessoires'),
})
cv(30, 0, 'Fehlermeldung', 'Error report', 'Rapport d\'erreur', 'ident')
cv(31, 0, 'Index-Seite, oberer Teil', 'Index page, high part', 'Page d\'index, partie haute', 'index')
cv(32, 0, 'Index-Seite, unterer Teil', 'Index page, low part', 'Page d\'index, partie basse', 'index')
for i, (m, key) in enumerate([(1, 'F0 vorwärts|F0 forward|F0 marche avant'), (2, 'F0 rückwärts|F0 reverse|F0 marche arrière'),
                              (4, 'F1|F1|F1'), (8, 'F2|F2|F2'), (2, 'F3|F3|F3'), (4, 'F4|F4|F4'), (8, 'F5|F5|F5'),
                              (16, 'F6|F6|F6'), (4, 'F7|F7|F7'), (8, 'F8|F8|F8'), (16, 'F9|F9|F9'), (4, 'F10|F10|F10'),
                              (8, 'F11|F11|F11'), (16, 'F12|F12|F12')]):
    de, en, fr = key.split('|')
    cv(33 + i, m, 'Funktionszuordnung ' + de, 'Function mapping ' + en, 'Affectation des fonctions ' + fr, 'fmap')
cv(65, 0, 'Anfahrimpuls', 'Start kick', 'Impulsion de démarrage', 'trim')
cv(66, 0, 'Abgleich vorwärts', 'Forward trim', 'Ajustement marche avant', 'trim')
for s in range(1, 29):
    cv(66 + s, min(255, s * 9), 'Geschwindigkeitstabelle, Stufe %d' % s, 'Speed table, step %d' % s,
       'Table de vitesse, cran %d' % s, 'table')
cv(95, 0, 'Abgleich rückwärts', 'Reverse trim', 'Ajustement marche arrière', 'trim')
cv(105, 0, 'Benutzerkennung 1', 'User identifier 1', 'Identifiant utilisateur 1', 'user')
cv(106, 0, 'Benutzerkennung 2', 'User identifier 2', 'Identifiant utilisateur 2', 'user')

# ---------------------------------------------------------------------------------------------
# Decoder data and settings of the maker's decoders.
hlp('outputs', 'Besondere Einstellungen der Funktionsausgänge, etwa das Blinken der Ausgänge.',
    'Special settings of the function outputs, such as the flashing of the outputs.',
    'Réglages particuliers des sorties de fonction, comme le clignotement des sorties.')
hlp('keys', 'Funktionstaste einer festen Decoderfunktion: 0 = keine Taste, 1 bis 28 = F1 bis F28, 29 = F0.',
    'Function key of a fixed decoder function: 0 = no key, 1 to 28 = F1 to F28, 29 = F0.',
    'Touche de fonction d\'une fonction fixe du décodeur : 0 = aucune, 1 à 28 = F1 à F28, 29 = F0.')
hlp('decoder', 'Einstellungen des Decoders, die für alle Loks des Projekts gelten.',
    'Settings of the decoder that apply to every locomotive of the project.',
    'Réglages du décodeur valables pour toutes les locomotives du projet.')
hlp('check', 'Prüfsumme über das Sample-Verzeichnis des Soundprojekts. Sie wird beim Erstellen des Projekts '
    'berechnet und nicht von Hand geändert.',
    'Check sum over the sample directory of the sound project. It is computed when the project is built and not '
    'changed by hand.',
    'Somme de contrôle du répertoire des échantillons du projet sonore. Elle est calculée lors de la création '
    'du projet et ne se modifie pas à la main.')
hlp('typ', 'Typnummer und Seriennummer des Decoders. Nur lesbar.', 'Type number and serial number of the decoder. '
    'Read only.', 'Numéro de type et numéro de série du décodeur. En lecture seule.')
hlp('light', 'Licht der Führerstände: welche Ausgänge eine Taste in einem Führerstand ausschaltet, und die Tasten '
    'für Fern- und Abblendlicht.',
    'Light of the cabs: which outputs a key switches off at one cab end, and the keys for high and low beam.',
    'Éclairage des cabines : les sorties qu\'une touche éteint d\'un côté, et les touches des feux de route et '
    'de croisement.')
hlp('effect', 'Effekt eines Funktionsausgangs: Bit 0 und 1 = Richtung (0 beide, 1 nur vorwärts, 2 nur rückwärts), '
    'Bit 2 bis 7 = Effektnummer.',
    'Effect of a function output: bits 0 and 1 = direction (0 both, 1 forward only, 2 reverse only), bits 2 to 7 '
    '= effect number.',
    'Effet d\'une sortie de fonction : bits 0 et 1 = sens (0 les deux, 1 avant seul, 2 arrière seul), bits 2 à 7 '
    '= numéro d\'effet.')
hlp('servo', 'Steuerung eines Servos: welche Taste oder Funktion den Servo bewegt (Code der Servosteuerung, 0 = '
    'kein Servo).',
    'Control of a servo: which key or function moves the servo (servo control code, 0 = no servo).',
    'Commande d\'un servo : la touche ou fonction qui déplace le servo (code de commande, 0 = aucun servo).')
hlp('panto', 'Stromabnehmer: Taste, Fahrtrichtung und Geräusch, in einem Wert zusammengefasst '
    '(Taste + 32 × Richtung + 128 × Geräusch).',
    'Pantograph: key, direction and sound packed into one value (key + 32 × direction + 128 × sound).',
    'Pantographe : touche, sens et son réunis en une valeur (touche + 32 × sens + 128 × son).')

cv(47, 0, 'Ausgänge: Blinktakt', 'Outputs: flashing rate', 'Sorties : cadence de clignotement', 'outputs')
cv(48, 0, 'Ausgänge: Blinken', 'Outputs: flashing', 'Sorties : clignotement', 'outputs', bits={
    b: ('Ausgang %d %s' % (b % 4, 'blinkt' if b < 4 else 'blinkt gegengleich'),
        'Output %d %s' % (b % 4, 'flashes' if b < 4 else 'flashes inverted'),
        'Sortie %d %s' % (b % 4, 'clignote' if b < 4 else 'clignote en opposition')) for b in range(8)})
cv(59, 0, 'Decoder-Einstellung A', 'Decoder setting A', 'Réglage du décodeur A', 'decoder')
cv(61, 0, 'Funktionszuordnung ohne Verschiebung', 'Function mapping without shift',
   'Affectation des fonctions sans décalage', 'fmap')
cv(64, 0, 'Ditch-Light: Taste (Wert / 16 - 1)', 'Ditch light: key (value / 16 - 1)',
   'Ditch light : touche (valeur / 16 - 1)', 'light')
cv(97, 0, 'Traktionstaste', 'Consist key', 'Touche d\'unité multiple', 'keys')
cv(107, 0, 'Lichtunterdrückung Führerstand 1', 'Light suppression cab 1', 'Suppression des feux cabine 1', 'light')
cv(108, 0, 'Lichtunterdrückung Führerstand 2', 'Light suppression cab 2', 'Suppression des feux cabine 2', 'light')
cv(109, 0, 'Lichtunterdrückung Führerstand 1: weitere Ausgänge', 'Light suppression cab 1: further outputs',
   'Suppression des feux cabine 1 : autres sorties', 'light')
cv(110, 0, 'Lichtunterdrückung Führerstand 2: weitere Ausgänge', 'Light suppression cab 2: further outputs',
   'Suppression des feux cabine 2 : autres sorties', 'light')
cv(111, 0, 'Decoder-Einstellung B', 'Decoder setting B', 'Réglage du décodeur B', 'decoder')
cv(119, 0, 'Fern-/Abblendlicht mit F6', 'High/low beam with F6', 'Feux de route/croisement avec F6', 'light')
cv(120, 0, 'Fern-/Abblendlicht mit F7', 'High/low beam with F7', 'Feux de route/croisement avec F7', 'light')
cv(124, 0, 'Sonderfunktionen der Tasten', 'Special key functions', 'Fonctions spéciales des touches', 'decoder',
   bits={2: ('Sonderfunktion auf F4', 'Special function on F4', 'Fonction spéciale sur F4'),
         3: ('Sonderfunktion auf F7', 'Special function on F7', 'Fonction spéciale sur F7'),
         4: ('Sonderfunktion auf F3', 'Special function on F3', 'Fonction spéciale sur F3'),
         6: ('Weitere Sonderfunktion auf F3', 'Further special function on F3', 'Autre fonction spéciale sur F3')})
outs = ['FA0v', 'FA0r', 'FA1', 'FA2', 'FA3', 'FA4', 'FA5', 'FA6']
for i, o in enumerate(outs):
    cv(125 + i, 0, 'Effekt Ausgang ' + o, 'Effect of output ' + o, 'Effet de la sortie ' + o, 'effect')
cv(134, 106, 'Decoder-Einstellung C', 'Decoder setting C', 'Réglage du décodeur C', 'decoder')
cv(141, 0, 'Decoder-Einstellung D', 'Decoder setting D', 'Réglage du décodeur D', 'decoder')
cv(153, 0, 'Decoder-Einstellung E', 'Decoder setting E', 'Réglage du décodeur E', 'decoder')
cv(155, 0, 'Halbgeschwindigkeitstaste', 'Half speed key', 'Touche de demi-vitesse', 'keys')
cv(156, 0, 'Rangiertaste', 'Shunting key', 'Touche de manœuvre', 'keys',
   bits={7: ('Rangiergang mit Licht', 'Shunting mode with light', 'Mode manœuvre avec éclairage')})
cv(157, 0, 'MAN-Taste', 'Manual key', 'Touche MAN', 'keys')
cv(158, 0, 'Decoder-Einstellung F', 'Decoder setting F', 'Réglage du décodeur F', 'decoder')
cv(159, 0, 'Effekt Ausgang FA7', 'Effect of output FA7', 'Effet de la sortie FA7', 'effect')
cv(160, 0, 'Effekt Ausgang FA8', 'Effect of output FA8', 'Effet de la sortie FA8', 'effect')
for i in range(4):
    cv(181 + i, 0, 'Servo %d: Steuerung' % (i + 1), 'Servo %d: control' % (i + 1), 'Servo %d : commande' % (i + 1),
       'servo')
cv(185, 0, 'Servo: Einstellung', 'Servo: setting', 'Servo : réglage', 'servo')
for i in range(4):
    cv(186 + i, 0, 'Stromabnehmer %d' % (i + 1), 'Pantograph %d' % (i + 1), 'Pantographe %d' % (i + 1), 'panto')
for i in range(5):
    o = 'FA%d' % (9 + i)
    cv(195 + i, 0, 'Effekt Ausgang ' + o, 'Effect of output ' + o, 'Effet de la sortie ' + o, 'effect', tr_only=True)
for i in range(4):
    cv(245 + i, 0, 'Prüfsumme Sample-Verzeichnis, Byte %d' % (i + 1), 'Check sum of the sample directory, byte %d'
       % (i + 1), 'Somme de contrôle des échantillons, octet %d' % (i + 1), 'check')
cv(249, 0, 'Decoder-Kennung', 'Decoder identifier', 'Identifiant du décodeur', 'typ')
cv(250, 0, 'Decoder-Typ', 'Decoder type', 'Type de décodeur', 'typ')
for i in range(3):
    cv(251 + i, 0, 'Seriennummer, Teil %d' % (i + 1), 'Serial number, part %d' % (i + 1),
       'Numéro de série, partie %d' % (i + 1), 'typ')

# ---------------------------------------------------------------------------------------------
# Sound.
hlp('drive', 'Einstellungen des Fahrgeräuschs: Schwellen, Stufen und Verhalten des Fahrsounds der Lok.',
    'Settings of the driving sound: thresholds, steps and behaviour of the locomotive\'s drive sound.',
    'Réglages du bruit de roulement : seuils, crans et comportement du son de marche de la locomotive.')
hlp('zuf', 'Zufallsgeräusche: kleinster und größter Abstand zwischen zwei Wiedergaben und die Dauer.',
    'Random sounds: shortest and longest interval between two plays and the duration.',
    'Sons aléatoires : intervalle le plus court et le plus long entre deux lectures, et la durée.')
hlp('reed', 'Schalteingänge: das Geräusch eines Eingangs, seine Lautstärke und wie lange es spielt.',
    'Switch inputs: the sound of an input, its volume and how long it plays.',
    'Entrées de commutation : le son d\'une entrée, son volume et sa durée de lecture.')
hlp('soundkeys', 'Tasten fester Soundfunktionen: 0 = keine Taste, 1 bis 28 = F1 bis F28, 29 = F0.',
    'Keys of fixed sound functions: 0 = no key, 1 to 28 = F1 to F28, 29 = F0.',
    'Touches des fonctions sonores fixes : 0 = aucune, 1 à 28 = F1 à F28, 29 = F0.')
hlp('sound', 'Allgemeine Soundeinstellungen des Projekts.', 'General sound settings of the project.',
    'Réglages sonores généraux du projet.')
hlp('ftsound', 'Funktionstasten-Sounds: je Taste drei CVs, das Sample (0 = keins), die Lautstärke und die Schalter '
    '(siehe die Bits).',
    'Function key sounds: three CVs per key, the sample (0 = none), the volume and the switches (see the bits).',
    'Sons des touches de fonction : trois CV par touche, l\'échantillon (0 = aucun), le volume et les options '
    '(voir les bits).')
hlp('abl', 'Ablaufgeräusche: je Geräusch das Sample (0 = keins) und seine Lautstärke.',
    'Sequence sounds: for each sound its sample (0 = none) and its volume.',
    'Sons de séquence : pour chaque son l\'échantillon (0 = aucun) et son volume.')
hlp('zufs', 'Zufallsgeräusche: je Geräusch das Sample (0 = keins), die Lautstärke und wann es spielt (siehe die Bits).',
    'Random sounds: for each sound its sample (0 = none), the volume and when it plays (see the bits).',
    'Sons aléatoires : pour chaque son l\'échantillon (0 = aucun), le volume et quand il est joué (voir les bits).')
hlp('sfunc', 'Sample-Funktionen: je Eintrag ein Sample (0 = keins) und der Ausgang, den es schaltet.',
    'Sample functions: per entry a sample (0 = none) and the output it switches.',
    'Fonctions d\'échantillon : par entrée un échantillon (0 = aucun) et la sortie qu\'il commute.')
hlp('gear', 'Schaltwerk: das Schaltwerk, das der Fahrsound dieser Lok benutzt (0 = keins).',
    'Switch gear: the switch gear that this locomotive\'s drive sound uses (0 = none).',
    'Combinateur : le combinateur utilisé par le son de marche de cette locomotive (0 = aucun).')
hlp('script', 'Werte, die die Scripte des Soundprojekts lesen, zum Beispiel Lautstärken, Zeiten oder Tasten.',
    'Values that the scripts of the sound project read, for example volumes, times or keys.',
    'Valeurs lues par les scripts du projet sonore, par exemple volumes, durées ou touches.')
hlp('scriptsw', 'Scripte ein- und ausschalten: ein Bit je Script; ein gesetztes Bit schaltet das Script aus.',
    'Switching scripts on and off: one bit per script; a set bit switches the script off.',
    'Activer et désactiver les scripts : un bit par script ; un bit à un désactive le script.')
hlp('filter', 'Klangfilter des Lautsprechers: sechs Filterstufen mit je Filtertyp, Eckfrequenz, Güte und Verstärkung.',
    'Sound filter of the loudspeaker: six filter stages, each with filter type, corner frequency, Q and gain.',
    'Filtre sonore du haut-parleur : six étages, chacun avec type, fréquence de coupure, facteur Q et gain.')
hlp('fkey', 'Eingangszuordnung: welche Funktion eine Taste auslöst, mit Richtung und Umkehrung (0 = unverändert).',
    'Input mapping: which function a key triggers, with direction and inversion (0 = unchanged).',
    'Affectation des entrées : la fonction déclenchée par une touche, avec sens et inversion (0 = inchangée).')
hlp('smgrp', 'Mapping-Gruppe: je Gruppe sechs CVs, die Taste, die Zweittaste (255 = keine) und vier Ausgänge mit '
    'ihrer PWM-Gruppe.',
    'Mapping group: six CVs per group, the key, the second key (255 = none) and four outputs with their PWM group.',
    'Groupe d\'affectation : six CV par groupe, la touche, la seconde touche (255 = aucune) et quatre sorties avec '
    'leur groupe PWM.')
hlp('pwm', 'PWM-Gruppe: Helligkeit (Stufe × 8), Effekt aus (Bit 0), Blinken (Bit 1), gegengleiches Blinken (Bit 2).',
    'PWM group: brightness (level × 8), effect off (bit 0), flashing (bit 1), inverted flashing (bit 2).',
    'Groupe PWM : luminosité (niveau × 8), effet coupé (bit 0), clignotement (bit 1), clignotement inversé (bit 2).')
hlp('info', 'Werte, die der Decoder selbst führt. Sie werden nicht von Hand geändert.',
    'Values that the decoder keeps by itself. They are not changed by hand.',
    'Valeurs tenues par le décodeur lui-même. Elles ne se modifient pas à la main.')

for i in range(269, 287):
    cv(i, 0, 'Fahrsound-Einstellung %d (je Lok)' % (i - 268), 'Drive sound setting %d (per loco)' % (i - 268),
       'Réglage du son de marche %d (par loco)' % (i - 268), 'drive')
for i in range(287, 303):
    cv(i, 0, 'Sound-Einstellung %d' % (i - 286), 'Sound setting %d' % (i - 286), 'Réglage sonore %d' % (i - 286),
       'sound')
for i in range(4):
    cv(303 + i, 0, 'Schalteingang %d: Taste' % (i + 1), 'Switch input %d: key' % (i + 1),
       'Entrée %d : touche' % (i + 1), 'reed')
cv(307, 0, 'Kurvenquietschen', 'Cornering squeal', 'Crissement en courbe', 'soundkeys',
   bits={7: ('Kurvenquietschen ein', 'Cornering squeal on', 'Crissement en courbe actif')})
for n, (de, en, fr) in {308: ('Taste Kurvenquietschen', 'Cornering squeal key', 'Touche crissement en courbe'),
                        309: ('Bremstaste', 'Brake key', 'Touche de freinage'),
                        310: ('Taste Fahrsound ein/aus', 'Drive sound on/off key', 'Touche son de marche'),
                        311: ('Taste Funktions-Sounds', 'Cab sounds key', 'Touche sons de fonction'),
                        312: ('Taste Entwässern', 'Water outlet key', 'Touche purge'),
                        313: ('Taste Stummschaltung', 'Mute key', 'Touche sourdine'),
                        314: ('Sound-Einstellung 17', 'Sound setting 17', 'Réglage sonore 17')}.items():
    cv(n, 0, de, en, fr, 'soundkeys' if n < 314 else 'sound')
for i in range(8):
    for j, (de, en, fr) in enumerate([('kleinster Abstand', 'shortest interval', 'intervalle minimal'),
                                      ('größter Abstand', 'longest interval', 'intervalle maximal'),
                                      ('Dauer', 'duration', 'durée')]):
        cv(315 + 3 * i + j, 0, 'Zufallsgeräusch %d: %s' % (i + 1, de), 'Random sound %d: %s' % (i + 1, en),
           'Son aléatoire %d : %s' % (i + 1, fr), 'zuf')
cv(339, 0, 'Taste Diesel-Mindeststufe', 'Minimum diesel step key', 'Touche cran diesel minimal', 'soundkeys')
cv(340, 0, 'Diesel-Mindeststufe: Stufe und Tastenzahl', 'Minimum diesel step: step and number of keys',
   'Cran diesel minimal : cran et nombre de touches', 'soundkeys')
for i in range(3):
    cv(341 + i, 0, 'Schalteingang %d: Dauer' % (i + 1), 'Switch input %d: duration' % (i + 1),
       'Entrée %d : durée' % (i + 1), 'reed')
cv(345, 0, 'Taste Set-Umschaltung', 'Sound set switching key', 'Touche changement de jeu', 'soundkeys')
cv(346, 0, 'Sound-Einstellung 18', 'Sound setting 18', 'Réglage sonore 18', 'sound')
cv(347, 0, 'Lokfahrt-Taste', 'Light load key', 'Touche marche haut-le-pied', 'soundkeys')
cv(348, 0, 'Sound-Schalter', 'Sound switches', 'Options sonores', 'sound', bits={
    b: ('Schalter %d' % (b + 1), 'Switch %d' % (b + 1), 'Option %d' % (b + 1)) for b in range(5)})
cv(349, 0, 'Sound-Wert', 'Sound value', 'Valeur sonore', 'sound')
for i in range(350, 364):
    if i == 356:
        cv(i, 0, 'Taste Geschwindigkeitssperre', 'Speed lock key', 'Touche blocage de vitesse', 'soundkeys')
    else:
        cv(i, 0, 'Sound-Einstellung %d' % (i - 331), 'Sound setting %d' % (i - 331), 'Réglage sonore %d' % (i - 331),
           'sound')
cv(374, 0, 'Taste feste Diesel-Stufe', 'Fixed diesel step key', 'Touche cran diesel fixe', 'soundkeys')
cv(380, 0, 'Taste elektrische Bremse', 'Electric brake key', 'Touche frein électrique', 'soundkeys')
cv(392, 0, 'Schalteingang 4: Dauer', 'Switch input 4: duration', 'Entrée 4 : durée', 'reed')
cv(394, 0, 'Sound-Schalter 2', 'Sound switches 2', 'Options sonores 2', 'sound',
   bits={6: ('Schalter 6', 'Switch 6', 'Option 6')})
cv(396, 0, 'Taste leiser', 'Quieter key', 'Touche moins fort', 'soundkeys')
cv(397, 0, 'Taste lauter', 'Louder key', 'Touche plus fort', 'soundkeys')

# Input mapping of the keys F0 to F28.
for k in range(29):
    cv(400 + k, 0, 'Eingangszuordnung F%d' % k, 'Input mapping F%d' % k, 'Affectation de l\'entrée F%d' % k, 'fkey')
# Mapping groups 0-12 (430-507) and 13-16 (800-823).
parts = [('Taste', 'key', 'touche', 0), ('Zweittaste', 'second key', 'seconde touche', 255),
         ('Ausgang 1 vorwärts', 'output 1 forward', 'sortie 1 avant', 0),
         ('Ausgang 2 vorwärts', 'output 2 forward', 'sortie 2 avant', 0),
         ('Ausgang 1 rückwärts', 'output 1 reverse', 'sortie 1 arrière', 0),
         ('Ausgang 2 rückwärts', 'output 2 reverse', 'sortie 2 arrière', 0)]
for g in range(17):
    base = 430 + 6 * g if g <= 12 else 800 + 6 * (g - 13)
    for j, (de, en, fr, r) in enumerate(parts):
        cv(base + j, r, 'Mapping-Gruppe %d: %s' % (g + 1, de), 'Mapping group %d: %s' % (g + 1, en),
           'Groupe d\'affectation %d : %s' % (g + 1, fr), 'smgrp')
for j in range(5):
    cv(508 + j, 248, 'PWM-Gruppe %d' % (j + 1), 'PWM group %d' % (j + 1), 'Groupe PWM %d' % (j + 1), 'pwm')

# Function-key sounds: rows 0-18 = F1-F19, row 19 = F0, rows 20-28 = F20-F28.
flag_bits = {3: ('Schleife', 'Loop', 'Boucle'),
             4: ('Nur vorwärts', 'Forward only', 'Marche avant seule'),
             5: ('Nur rückwärts', 'Reverse only', 'Marche arrière seule'),
             6: ('Kurz', 'Short', 'Court'),
             7: ('FS', 'FS', 'FS')}
for k in range(29):
    key = 'F%d' % (k + 1 if k <= 18 else 0 if k == 19 else k)
    base = 513 + 3 * k if k <= 19 else 673 + 3 * (k - 20)
    cv(base, 0, 'Sound %s: Sample' % key, 'Sound %s: sample' % key, 'Son %s : échantillon' % key, 'ftsound')
    cv(base + 1, 0, 'Sound %s: Lautstärke' % key, 'Sound %s: volume' % key, 'Son %s : volume' % key, 'ftsound')
    cv(base + 2, 0, 'Sound %s: Schalter' % key, 'Sound %s: switches' % key, 'Son %s : options' % key, 'ftsound',
       bits=flag_bits)
# Sequence sounds 128-143 at 573 + 2 (n - 128).
for n in range(128, 144):
    c = 573 + 2 * (n - 128)
    cv(c, 0, 'Ablaufgeräusch %d: Sample' % n, 'Sequence sound %d: sample' % n, 'Son de séquence %d : échantillon' % n,
       'abl')
    cv(c + 1, 0, 'Ablaufgeräusch %d: Lautstärke' % n, 'Sequence sound %d: volume' % n,
       'Son de séquence %d : volume' % n, 'abl')
# Switch inputs: 738, 740, 742, 671 sample, next CV volume.
for i, c in enumerate([738, 740, 742, 671]):
    cv(c, 0, 'Schalteingang %d: Sample' % (i + 1), 'Switch input %d: sample' % (i + 1),
       'Entrée %d : échantillon' % (i + 1), 'reed')
    cv(c + 1, 0, 'Schalteingang %d: Lautstärke' % (i + 1), 'Switch input %d: volume' % (i + 1),
       'Entrée %d : volume' % (i + 1), 'reed')
cv(724, 0, 'Schaltwerk', 'Switch gear', 'Combinateur', 'gear')
for v in range(6):
    cv(726 + 2 * v, 0, 'Sample-Funktion %d: Sample' % (v + 1), 'Sample function %d: sample' % (v + 1),
       'Fonction d\'échantillon %d : échantillon' % (v + 1), 'sfunc')
    cv(727 + 2 * v, 0, 'Sample-Funktion %d: Ausgang' % (v + 1), 'Sample function %d: output' % (v + 1),
       'Fonction d\'échantillon %d : sortie' % (v + 1), 'sfunc')
zuf_bits = {3: ('Spielt im Stand', 'Plays when standing', 'Joué à l\'arrêt'),
            6: ('Spielt während der Fahrt', 'Plays when driving', 'Joué en marche')}
for i in range(8):
    c = 744 + 3 * i
    cv(c, 0, 'Zufallsgeräusch %d: Sample' % (i + 1), 'Random sound %d: sample' % (i + 1),
       'Son aléatoire %d : échantillon' % (i + 1), 'zufs')
    cv(c + 1, 0, 'Zufallsgeräusch %d: Lautstärke' % (i + 1), 'Random sound %d: volume' % (i + 1),
       'Son aléatoire %d : volume' % (i + 1), 'zufs')
    cv(c + 2, 72, 'Zufallsgeräusch %d: Schalter' % (i + 1), 'Random sound %d: switches' % (i + 1),
       'Son aléatoire %d : options' % (i + 1), 'zufs', bits=zuf_bits)
cv(768, 0, 'Zufallsgeräusche: gemeinsame Einstellung', 'Random sounds: common setting',
   'Sons aléatoires : réglage commun', 'zufs')
for i in range(769, 781):
    cv(i, 0, 'Decoder-Information %d' % (i - 768), 'Decoder information %d' % (i - 768),
       'Information du décodeur %d' % (i - 768), 'info')
cv(835, 0, 'Anzahl Tasten Set-Umschaltung', 'Number of sound set switching keys',
   'Nombre de touches de changement de jeu', 'soundkeys')
cv(837, 0, 'Scripte 1 bis 8 aus', 'Scripts 1 to 8 off', 'Scripts 1 à 8 désactivés', 'scriptsw', bits={
    b: ('Script %d aus' % (b + 1), 'Script %d off' % (b + 1), 'Script %d désactivé' % (b + 1)) for b in range(8)})
cv(839, 0, 'Decoder-Information 13', 'Decoder information 13', 'Information du décodeur 13', 'info')
cv(842, 0, 'Decoder-Information 14', 'Decoder information 14', 'Information du décodeur 14', 'info')
cv(843, 0, 'Scripte 9 bis 16 aus', 'Scripts 9 to 16 off', 'Scripts 9 à 16 désactivés', 'scriptsw', bits={
    b: ('Script %d aus' % (b + 9), 'Script %d off' % (b + 9), 'Script %d désactivé' % (b + 9)) for b in range(8)})
for i in range(980, 1020):
    cv(i, 0, 'Script-Wert %d' % (i - 979), 'Script value %d' % (i - 979), 'Valeur de script %d' % (i - 979), 'script')
# Servo rows 5-8: window CVs 281-284 of the page (maker ID, 0).
for i in range(4):
    cv(SERVO_PAGE + 25 + i, 0, 'Servo %d: Steuerung' % (i + 5), 'Servo %d: control' % (i + 5),
       'Servo %d : commande' % (i + 5), 'servo')
# Audio filter stages (TR line): window CVs 257-280 of the page (maker ID, 2).
for s in range(6):
    for j, (de, en, fr, r) in enumerate([('Typ', 'type', 'type', 0),
                                         ('Eckfrequenz', 'corner frequency', 'fréquence de coupure', 128),
                                         ('Güte', 'Q', 'facteur Q', 90),
                                         ('Verstärkung', 'gain', 'gain', 127)]):
        cv(FILTER_BASE + 1 + 4 * s + j, r, 'Klangfilter Stufe %d: %s' % (s + 1, de),
           'Sound filter stage %d: %s' % (s + 1, en), 'Filtre sonore étage %d : %s' % (s + 1, fr), 'filter',
           tr_only=True)


# ---------------------------------------------------------------------------------------------
def q(text):
    return '"' + text + '"'


def definition_file(tr):
    lines = ['"Typ","CV-Num","CV-Bit","Resetwert","Deutsch","Englisch","Franzoesisch"']
    for n in sorted(cvs):
        d = cvs[n]
        if d['tr_only'] and not tr:
            continue
        lines.append(','.join([q('CV'), str(n), '', str(d['reset'])] + [q(t) for t in d['text']]))
        for b in range(8):
            if b in d['bits']:
                lines.append(','.join([q('CV-Bit'), str(n), str(b), ''] + [q(t) for t in d['bits'][b]]))
    return lines


def help_file():
    lines = ['"CV","Deutsch","Englisch","Franzoesisch"']
    for n in sorted(cvs):
        lines.append(','.join([str(n)] + [q(t) for t in helps[cvs[n]['help']]]))
    return lines


def write(path, lines):
    data = ('\r\n'.join(lines) + '\r\n').encode('cp1252')
    with open(path, 'wb') as f:
        f.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')
    for key, texts in helps.items():
        for t in texts:
            assert '"' not in t, key
    write(os.path.join(out, 'TQ_CVs.csv'), definition_file(False))
    write(os.path.join(out, 'TR_CVs.csv'), definition_file(True))
    write(os.path.join(out, 'CV_Hilfe_Texte.csv'), help_file())


if __name__ == '__main__':
    main()
