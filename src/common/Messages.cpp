/*
 * Defines the texts shown to the user as writable global strings, together with a table that ties
 * each string to its key in the language script. LoadMessages walks MessageTable and writes
 * through its pointers, so code that reads a global gets the language loaded last, while a text
 * copied earlier stays in the old one. A key that is missing or empty in the script leaves its
 * string untouched. Texts with a placeholder are templates: FormatMessage fills in "%s" and does
 * not touch "%d".
 */
#include "common/Messages.h"

// German defaults. Keys without a text are reserved numbers that no code shows.

QString Message1;
// Strings without a default are listed in MessageTable like the others, so a non-empty script
// value for "Message2" would fill this one; until then it is a null QString.
QString Message2;
QString Message3;
QString Message4;
QString Message5;
QString Message6;
QString Message7;
// With a line "Message8=New category" in the section of the chosen language, SetMessageText
// replaces this default; with "Message8=" or no such line it stays.
QString Message8 = QStringLiteral("Neue Kategorie");
QString Message9;
QString Message10 = QStringLiteral("Der Ordner, den Sie als Zielordner für den Export angegeben haben ist nicht leer! Wählen Sie einen anderen Ordnernamen für den Export!");
QString Message11 = QStringLiteral("Keine Datenbank zum Importieren gefunden!");
QString Message12;
QString Message13;
QString Message14;
QString Message15 = QStringLiteral("Abbruch durch Anwender!");
QString Message16 = QStringLiteral("Inhalt des Export-Ordners wurde gelöscht!");
QString Message17;
QString Message18 = QStringLiteral("Export wurde ohne Fehler beendet!");
// Counterpart of Message18 for an export that ended with minor errors; it sends the user to the
// log for the details.
QString Message19 = QStringLiteral("Export wurde mit kleineren Fehler beendet! Weitere Infomationen finden Sie im Protokoll!");
QString Message20 = QStringLiteral("Bereit");
QString Message21 = QStringLiteral("Lade Kategorien...");
QString Message22 = QStringLiteral("Lösche Kategorien...");
QString Message23 = QStringLiteral("Kopiere Kategorien...");
QString Message24 = QStringLiteral("Suchanfrage läuft...");
QString Message25 = QStringLiteral("Lösche...");
QString Message26 = QStringLiteral("Gescanntes Dokument");
QString Message27 = QStringLiteral("Einträge");
// The escaped quotes are part of the text, so the value for "%s" is the bare category name without
// quotes of its own.
QString Message28 = QStringLiteral("Soll die Kategorie \"%s\" wirklich gelöscht werden?");
QString Message29 = QStringLiteral("Verschieben nicht möglich, da Quell und Zielkategorie identisch sind!");
QString Message30;
QString Message31 = QStringLiteral("Sollen die Dokumente wirklich aus der Datenbank entfernt werden? (Hinweis: Dokumente bleiben auf Datenträger erhalten!)");
// Message31 and this question differ in what is lost: there the documents leave the database but
// stay on disk, here the files are deleted from disk as well. Swapping the two would mislead the
// user about a deletion.
QString Message32 = QStringLiteral("Sollen die Dokumente wirklich gelöscht werden? (Hinweis: Dokumente werden auch auf Datenträger gelöscht!)");
QString Message33;
QString Message34;
QString Message35 = QStringLiteral("Dieser Ordner enthält keine Daten für einen Import!");
QString Message36 = QStringLiteral("Datenbankdatei \"%s\" nicht gefunden!");
QString Message37;
QString Message38 = QStringLiteral("Die Datenbank \"%s\" wurde mit einer neueren Version des Programms erstellt! Zum Öffnen dieser Datenbank müssen Sie eine aktuelle Version von Kartovia verwenden!");
QString Message39;
// Ends in a blank, so that whatever is appended follows as a separate word; Message136 is built
// the same way.
QString Message40 = QStringLiteral("Neu ");
QString Message41 = QStringLiteral("Ordner");
QString Message42 = QStringLiteral("Verknüpfung");
QString Message43 = QStringLiteral("Datei existiert bereits! Soll die Datei überschrieben werden?");
QString Message44 = QStringLiteral("Neuer Ordner");
QString Message45 = QStringLiteral("Import wurde ohne Fehler beendet!");
QString Message46 = QStringLiteral("Das Ordner \"%s\" kann nicht erstellt werden. Bitte geben Sie einen anderen Programmordner an!");
QString Message47 = QStringLiteral("Sie haben noch keinen Ordner für die Ablage der Programmdatei angegeben!");
QString Message48 = QStringLiteral("für markierte Kategorien");
// FormatMessage looks for "%s" only and would return this text unchanged, so the count has to be
// put in by other means; the same holds for Message50, Message111 and Message160. The "(e)" serves
// singular and plural alike, so 1 and 5 need no separate texts.
QString Message49 = QStringLiteral("%d Objekt(e) markiert");
QString Message50 = QStringLiteral("%d Objekt(e) insgesamt:");
QString Message51 = QStringLiteral("Jet-Engine bzw. DAO fehlt");
QString Message52 = QStringLiteral("Keine Datenbank gefunden!");
QString Message53 = QStringLiteral("Datenbank gefunden!");
QString Message54 = QStringLiteral("In diesem Ordner existiert bereits eine Datenbank! Bitte wählen Sie einen anderen Ordner!");
QString Message55 = QStringLiteral("Sie haben noch keine Kategorie gewählt, der das neue Dokument zugeordnet wird!");
// The computer is named once and then referred to as "diesem Computer", which suits FormatMessage:
// it replaces only the first "%s", and a second one would stay visible.
QString Message56 = QStringLiteral("Der Ordner für das Dokument muß sich auf dem Computer \"%s\" befinden, da sich auch die Datenbank auf diesem Computer befindet!");
QString Message57;
QString Message58 = QStringLiteral("Das gezogene Verzeichnis muss auf dem selben Server liegen, wie die Datenbank!");
// Single words such as this one and Message63 have no blank on either side, unlike Message40, so
// code that joins them to other text has to supply the blanks.
QString Message59 = QStringLiteral("und");
QString Message60 = QStringLiteral("Suchbegriffe");
QString Message61 = QStringLiteral("Zuordnung läuft...");
QString Message62 = QStringLiteral("Datum");
QString Message63 = QStringLiteral("von");
QString Message64;
// A warning with a choice, not a refusal: the files lie on a drive that may be missing later, such
// as a network drive or a CD, and the user may still go on. Message151 puts the same question for
// a target folder.
QString Message65 = QStringLiteral("Achtung! Sie versuchen gerade Dateien zuzuodnen, die sich auf einem Laufwerk befinden, welches später evtl. nicht mehr zur Verfügung steht (Netzwerk, CD, ...). Wollen Sie die Zuordnung wirklich duchführen?");
QString Message66 = QStringLiteral("Soll die geänderte Playlist gespeichert werden?");
// Asks the user to finish a save that is already under way, whereas Message66 asks whether a
// changed playlist is to be saved at all.
QString Message67 = QStringLiteral("Sie sind gerade dabei, die Playlist zu speichern. Bitte beenden Sie zuerst diesen Speichern-Prozess!");
QString Message68;
QString Message69;
QString Message70 = QStringLiteral("Neue Datenbank");
QString Message71 = QStringLiteral("Neues Dokument erzeugen");
QString Message72 = QStringLiteral("Play - List speichern");
QString Message73 = QStringLiteral("Änderungen übernehmen");
QString Message74 = QStringLiteral("Öffne Dokument...");
QString Message75 = QStringLiteral("Kein Zugriff auf Ablageverzeichnis!");
// Only states that the name is taken. Message43 offers to overwrite the file, and Message169 asks
// for another name, so the three call for different reactions from the user.
QString Message76 = QStringLiteral("Datei mit diesem Namen existiert bereits!");
QString Message77 = QStringLiteral("Neues Dokument wurde erzeugt und zugeordnet! Möchten Sie das Dokument zum Bearbeiten öffnen?");
// One of several texts that state the same rule from different sides: documents belong on the same
// computer as their database. Message56 and Message58 say so for folders, Message81 for the
// default folder of new documents, and Message79 turns down files from different computers in one
// action.
QString Message78 = QStringLiteral("Achtung! Lokale Dateien können nicht in eine Netzwerk - Datenbank eingeordnet werden!");
QString Message79 = QStringLiteral("Achtung! Sie versuchen mit einer Aktion Dateien von unterschiedlichen Computern zuzuordnen. Dies wird nicht unterstützt!");
QString Message80 = QStringLiteral("Der Ablage-Ordner für die neue Datenbank muss sich auf einem Netzwerk-Laufwerk befinden!");
QString Message81 = QStringLiteral("Der Standard-Ablageordner für neue Dokumente muss sich auf dem selben Netzwerk-Server befinden, wie die Datenbank!");
QString Message82;
QString Message83;
QString Message84;
QString Message85;
QString Message86;
QString Message87;
QString Message88;
// Message149, Message173 and Message182 also limit a selection to one database, but each names
// another case: marked categories in general, documents, and an AND search. Here it is the
// categories of an export.
QString Message89 = QStringLiteral("Für einen Export können nur Kategorien einer Datenbank markiert sein!");
QString Message90 = QStringLiteral("Für einen Export müssen Sie die zu exportierenden Kategorien markieren!");
QString Message91 = QStringLiteral("Ablageordner für neues Dokument");
QString Message92 = QStringLiteral("Stammordner für Importe");
QString Message93 = QStringLiteral("Stammordner für Exporte");
// Applies to a single export, while Message93 names the root folder for exports in general; the
// two differ by one word only.
QString Message94 = QStringLiteral("Stammordner für diesen Export");
QString Message95 = QStringLiteral("Zielordner für Installation");
QString Message96 = QStringLiteral("Ablageordner für neue Datenbank");
QString Message97 = QStringLiteral("Standardordner für neue Dokumente");
QString Message98 = QStringLiteral("Import - Ordner");
QString Message99 = QStringLiteral("Datenbank \"%s\" gefunden");
// The doubled angle brackets are ordinary characters of the text, as in Message105. A translation
// replaces the whole string and therefore has to bring its own.
QString Message100 = QStringLiteral("<<Wurzel der Datenbank>>");
QString Message101 = QStringLiteral("Kopiert Import-Dokumente...");
// The text makes a promise the caller has to keep: an empty folder is accepted, and so is one that
// does not exist yet, which is then created. Message10 also turns down a filled folder, but for an
// export and without that promise.
QString Message102 = QStringLiteral("Der Ziel-Ordner für die Dokumente existiert bereits, ist aber nicht leer. Bitte geben Sie leeren bzw. noch nicht existierenden Ordner an. Dieser wird ggf. erstellt.");
QString Message103 = QStringLiteral("Fehler beim Kopieren der Import-Dokumente!");
QString Message104 = QStringLiteral("Der Zielordner für die Dokumente kann nicht erstellt werden!");
QString Message105 = QStringLiteral("<<Markierte Kategorien>>");
QString Message106;
QString Message107;
QString Message108 = QStringLiteral("Importiere Dokument-Informationen...");
QString Message109 = QStringLiteral("Importiere Kategorien...");
QString Message110 = QStringLiteral("Importiere Suchbegriffe...");
// The first "%d" stands for the current file and the second for the total, as in "Datei 3 von 12".
// The two markers look alike, so a translation has to keep this order if they are filled by
// position.
QString Message111 = QStringLiteral("Kopiere Datei %d von %d");
QString Message112 = QStringLiteral("Fehler");
QString Message113 = QStringLiteral("OK");
QString Message114 = QStringLiteral("Seite");
QString Message115 = QStringLiteral("Es sind derzeit keine Updates verfügbar. Ihre Installation befindet sich auf dem aktuellsten Stand.");
QString Message116 = QStringLiteral("Update-Infos abrufen...");
QString Message117 = QStringLiteral("Programm-Update wird abgerufen...");
QString Message118;
// Concerns only the link between the marked files and the marked categories; unlike Message32, the
// text speaks of no deletion.
QString Message119 = QStringLiteral("Soll die Zourdnung der markierten Dateien zu den markierten Kategorien wirklich aufgehoben werden?");
QString Message120 = QStringLiteral("Zuordnungen aufheben...");
QString Message121;
QString Message122 = QStringLiteral("Öffne Datenbank...");
QString Message123 = QStringLiteral("Prozess läuft! Bitte warten...");
QString Message124 = QStringLiteral("Prozess wurde erfolgreich beendet!");
QString Message125 = QStringLiteral("Installation erfolgreich durchgeführt!");
QString Message126 = QStringLiteral("Es sind Programm-Updates verfügbar! Möchten Sie diese nun heruterladen?");
QString Message127 = QStringLiteral("Hilfe-Update wird abgerufen...");
QString Message128 = QStringLiteral("bytes");
QString Message129 = QStringLiteral("Filename");
QString Message130 = QStringLiteral("Description");
QString Message131 = QStringLiteral("Größe");
QString Message132 = QStringLiteral("Geändert");
// The numbering jumps from 132 to 135 here, and later from 156 to 160, so a message number cannot
// be turned into a position in MessageTable: index 131 holds Message132, but index 132 holds
// Message135.
QString Message135 = QStringLiteral("Version");
QString Message136 = QStringLiteral("Kartovia-Empfehlung von ");
QString Message137 = QStringLiteral("Tolles Programm! Musst Du haben!");
QString Message138 = QStringLiteral("Ein Ordner mit dem Namen \"%s\" besteht bereits. Wählen Sie einen anderen Namen!");
QString Message139 = QStringLiteral("Bitte geben Sie einen Namen für den Ordner an!");
QString Message140 = QStringLiteral("Ordner für Zuordnung wählen");
QString Message141 = QStringLiteral("Dateien zuordnen");
QString Message142 = QStringLiteral("Für eine Zuordnung müssen Sie Kategorien markieren!");
QString Message143;
QString Message144;
QString Message145;
// Announces that the program is about to end so that the new version can start. Message177 reports
// an update of the help files and announces no such end.
QString Message146 = QStringLiteral("Das Update wurde erfolgreich durchgeführt! Das Programm wird nun beendet, um die neue Programmversion zu starten.");
QString Message147;
QString Message148 = QStringLiteral("Keine Vorschau");
QString Message149 = QStringLiteral("Bitte markieren Sie nur Kategorien einer Datenbank!");
QString Message150 = QStringLiteral("Kein Zugriff auf Zielordner!");
QString Message151 = QStringLiteral("Achtung! Sie haben einen Zielordner gewählt, welcher später evtl. nicht mehr zur Verfügung steht (Netzwerk, CD, ...). Wollen Sie die Aktion wirklich duchführen?");
// Lets the user go on without any category, whereas Message142 demands marked categories before an
// assignment can take place.
QString Message152 = QStringLiteral("Achtung! Sie haben keinerlei Kategorien für eine Zuordnung markiert. Wollen Sie die Aktion ohne Zuordnung vornehmen?");
QString Message153 = QStringLiteral("Sie haben keine Dateien für die Aktion ausgewählt! (Siehe Quelle)");
QString Message154 = QStringLiteral("geändert:");
// The quoted words are the name of an option, not a placeholder, so they should agree with the
// label the user sees, in every translation too.
QString Message155 = QStringLiteral("Sie haben die Option \"Dateinamen anpassen\" gewählt, jedoch keinen Dateinamen angegeben. Bitte geben Sie einen Dateinamen an bzw. deaktivieren Sie die Option!");
QString Message156 = QStringLiteral("Es ist kein Scanner verfügbar!");
// Only the width is a placeholder. The height of 30 pixels is written into the text, so a change
// of that limit means editing this default and each translation.
QString Message160 = QStringLiteral("Die angegebene Logo-Datei überschreitet die maximale Grösse von %d Pixeln Breite bzw. 30 Pixeln Höhe!");
QString Message161 = QStringLiteral("Der Kategorie-Assistent ist für Datums-Kategorien nicht verfügbar!");
QString Message162;
QString Message163 = QStringLiteral("Broken-Links-Suche");
QString Message164 = QStringLiteral("Andere phys. Datei zuordnen");
QString Message165 = QStringLiteral("Diese Datei wird bereits in der Datenbank verwaltet! Bitte wählen Sie eine andere Datei!");
QString Message166 = QStringLiteral("Datei nicht gefunden!");
// Message167 to Message170 give separate reasons for turning down a file name: it is empty, holds
// forbidden characters, is already taken, or is too long.
QString Message167 = QStringLiteral("Bitte geben Sie einen Dateinamen ein!");
QString Message168 = QStringLiteral("Achtung! Dateiname enthält ungültige Zeichen!");
QString Message169 = QStringLiteral("Eine Datei mit dem angegebenen Namen existiert bereits! Geben Sie einen anderen Dateinamen an!");
QString Message170 = QStringLiteral("Achtung! Dateiname ist zu lang!");
QString Message171 = QStringLiteral("Achtung! Schreibgeschützte Datenbank!");
QString Message172 = QStringLiteral("Dateien verschieben nach...");
QString Message173 = QStringLiteral("Für diese Aktion können Sie nur Dokumente einer Datenbank auswählen!");
QString Message174 = QStringLiteral("Dateien verschieben...");
QString Message175;
QString Message176 = QStringLiteral("Achtung! Keine Verbindung zum Server möglich! Wählen Sie sich ggf. ins Internet ein!");
QString Message177 = QStringLiteral("Das Update wurde erfolgreich durchgeführt! Es wurden Hilfedateien aktualisiert.");
QString Message178 = QStringLiteral("Abbrechen");
QString Message179 = QStringLiteral("Kopie");
QString Message180 = QStringLiteral("Datenbank");
QString Message181 = QStringLiteral("Übernehmen");
QString Message182 = QStringLiteral("Für eine AND-Suche können Sie nur Kategorien einer Datenbank markieren!");
QString Message183 = QStringLiteral("Achtung! Installation kann nicht durchgeführt werden. Keine Rechte zum Erstellen der Ini-Datei im Windows-Verzeichnis! Bitten Sie Ihren Administrator um Hilfe!");
QString Message184 = QStringLiteral("Kartovia Hilfe");
// The "%s" names the database that is being refused, not the file of the same database that is
// already open for editing.
QString Message185 = QStringLiteral("Die Datenbank \"%s\" wird nicht geöffnet: eine andere Datei derselben Datenbank ist bereits zum Bearbeiten geöffnet!");
// The reason given is the content, namely objects foreign to such a database, and it is worded for
// a database on an inserted medium only.
QString Message186 = QStringLiteral("Die Datenbank \"%s\" auf dem eingelegten Datenträger wird nicht geöffnet: sie enthält Objekte, die nicht zu einer Kartovia-Datenbank gehören!");
// Lists what the temporary folder has to fulfil before the program starts: owned by the user, not
// a link, and mode 0700, which grants the owner read, write and search rights and everyone else
// none. The "%s" takes the folder that fails this; it stands without quotes here, so the path
// appears bare.
QString Message187 = QStringLiteral("Kartovia startet nicht: sein temporärer Ordner muss Ihnen gehören, darf keine Verknüpfung sein und nur Ihnen zugänglich sein (Modus 0700). Das gilt nicht für %s. Bitte prüfen Sie XDG_RUNTIME_DIR und diese Ordner.");
// From here on the keys are no longer message numbers, but they are looked up in the same section.
// The comparison ignores letter case and the first matching line wins, so two keys must not differ
// in case alone.
QString MsgDlgWarning = QStringLiteral("Warnung");
QString MsgDlgError = QStringLiteral("Fehler");
QString MsgDlgInformation = QStringLiteral("Information");
QString MsgDlgConfirm = QStringLiteral("Bestätigung");
// Option1 and Option2 are the two sides of one choice, the selected files or all of them, so a
// translation should word them as a pair.
QString Option1 = QStringLiteral("nur die ausgewählten Dateien");
QString Option2 = QStringLiteral("alle Dateien");
// MonthName reaches the twelve names through its own pointer list, where month 1 is Monat1. The
// number in the name therefore has to stay the calendar month, while the order in MessageTable
// does not matter to it.
QString Monat1 = QStringLiteral("Januar");
QString Monat2 = QStringLiteral("Februar");
QString Monat3 = QStringLiteral("März");
QString Monat4 = QStringLiteral("April");
QString Monat5 = QStringLiteral("Mai");
QString Monat6 = QStringLiteral("Juni");
QString Monat7 = QStringLiteral("Juli");
QString Monat8 = QStringLiteral("August");
QString Monat9 = QStringLiteral("September");
QString Monat10 = QStringLiteral("Oktober");
QString Monat11 = QStringLiteral("November");
QString Monat12 = QStringLiteral("Dezember");
// The eleven names cover the same languages as the codes LanguageCodeOf can return, but in another
// order: English is first here and the fallback at the end there. The numbers therefore cannot
// serve as an index into that list.
QString Sprache1 = QStringLiteral("Englisch");
QString Sprache2 = QStringLiteral("Deutsch");
QString Sprache3 = QStringLiteral("Französisch");
QString Sprache4 = QStringLiteral("Italienisch");
QString Sprache5 = QStringLiteral("Spanisch");
QString Sprache6 = QStringLiteral("Norwegisch");
QString Sprache7 = QStringLiteral("Dänisch");
QString Sprache8 = QStringLiteral("Holländisch");
QString Sprache9 = QStringLiteral("Portugisisch");
QString Sprache10 = QStringLiteral("Schwedisch");
// A text added after this one also needs its entry in MessageTable; without it the program still
// compiles, but the text keeps its default in every language.
QString Sprache11 = QStringLiteral("Finnisch");

// Pairs each script key with the address of its string; the table is const, the strings behind the
// pointers are not, which is what lets LoadMessages replace them. MessageCount has to equal the
// number of entries, 211 here: a smaller value does not compile, and a larger one leaves
// zero-filled entries at the end, whose null Text LoadMessages would dereference. The key is plain
// text that the compiler does not compare with the variable beside it, so a mistyped pair would
// put a translation into the wrong string.
const std::array<TMessageEntry, MessageCount> MessageTable = {{
    {"Message1", &Message1},
    {"Message2", &Message2},
    {"Message3", &Message3},
    {"Message4", &Message4},
    {"Message5", &Message5},
    {"Message6", &Message6},
    {"Message7", &Message7},
    {"Message8", &Message8},
    {"Message9", &Message9},
    {"Message10", &Message10},
    {"Message11", &Message11},
    {"Message12", &Message12},
    {"Message13", &Message13},
    {"Message14", &Message14},
    {"Message15", &Message15},
    {"Message16", &Message16},
    {"Message17", &Message17},
    {"Message18", &Message18},
    {"Message19", &Message19},
    {"Message20", &Message20},
    {"Message21", &Message21},
    {"Message22", &Message22},
    {"Message23", &Message23},
    {"Message24", &Message24},
    {"Message25", &Message25},
    {"Message26", &Message26},
    {"Message27", &Message27},
    {"Message28", &Message28},
    {"Message29", &Message29},
    {"Message30", &Message30},
    {"Message31", &Message31},
    {"Message32", &Message32},
    {"Message33", &Message33},
    {"Message34", &Message34},
    {"Message35", &Message35},
    {"Message36", &Message36},
    {"Message37", &Message37},
    {"Message38", &Message38},
    {"Message39", &Message39},
    {"Message40", &Message40},
    {"Message41", &Message41},
    {"Message42", &Message42},
    {"Message43", &Message43},
    {"Message44", &Message44},
    {"Message45", &Message45},
    {"Message46", &Message46},
    {"Message47", &Message47},
    {"Message48", &Message48},
    {"Message49", &Message49},
    {"Message50", &Message50},
    {"Message51", &Message51},
    {"Message52", &Message52},
    {"Message53", &Message53},
    {"Message54", &Message54},
    {"Message55", &Message55},
    {"Message56", &Message56},
    {"Message57", &Message57},
    {"Message58", &Message58},
    {"Message59", &Message59},
    {"Message60", &Message60},
    {"Message61", &Message61},
    {"Message62", &Message62},
    {"Message63", &Message63},
    {"Message64", &Message64},
    {"Message65", &Message65},
    {"Message66", &Message66},
    {"Message67", &Message67},
    {"Message68", &Message68},
    {"Message69", &Message69},
    {"Message70", &Message70},
    {"Message71", &Message71},
    {"Message72", &Message72},
    {"Message73", &Message73},
    {"Message74", &Message74},
    {"Message75", &Message75},
    {"Message76", &Message76},
    {"Message77", &Message77},
    {"Message78", &Message78},
    {"Message79", &Message79},
    {"Message80", &Message80},
    {"Message81", &Message81},
    {"Message82", &Message82},
    {"Message83", &Message83},
    {"Message84", &Message84},
    {"Message85", &Message85},
    {"Message86", &Message86},
    {"Message87", &Message87},
    {"Message88", &Message88},
    {"Message89", &Message89},
    {"Message90", &Message90},
    {"Message91", &Message91},
    {"Message92", &Message92},
    {"Message93", &Message93},
    {"Message94", &Message94},
    {"Message95", &Message95},
    {"Message96", &Message96},
    {"Message97", &Message97},
    {"Message98", &Message98},
    {"Message99", &Message99},
    {"Message100", &Message100},
    {"Message101", &Message101},
    {"Message102", &Message102},
    {"Message103", &Message103},
    {"Message104", &Message104},
    {"Message105", &Message105},
    {"Message106", &Message106},
    {"Message107", &Message107},
    {"Message108", &Message108},
    {"Message109", &Message109},
    {"Message110", &Message110},
    {"Message111", &Message111},
    {"Message112", &Message112},
    {"Message113", &Message113},
    {"Message114", &Message114},
    {"Message115", &Message115},
    {"Message116", &Message116},
    {"Message117", &Message117},
    {"Message118", &Message118},
    {"Message119", &Message119},
    {"Message120", &Message120},
    {"Message121", &Message121},
    {"Message122", &Message122},
    {"Message123", &Message123},
    {"Message124", &Message124},
    {"Message125", &Message125},
    {"Message126", &Message126},
    {"Message127", &Message127},
    {"Message128", &Message128},
    {"Message129", &Message129},
    {"Message130", &Message130},
    {"Message131", &Message131},
    {"Message132", &Message132},
    {"Message135", &Message135},
    {"Message136", &Message136},
    {"Message137", &Message137},
    {"Message138", &Message138},
    {"Message139", &Message139},
    {"Message140", &Message140},
    {"Message141", &Message141},
    {"Message142", &Message142},
    {"Message143", &Message143},
    {"Message144", &Message144},
    {"Message145", &Message145},
    {"Message146", &Message146},
    {"Message147", &Message147},
    {"Message148", &Message148},
    {"Message149", &Message149},
    {"Message150", &Message150},
    {"Message151", &Message151},
    {"Message152", &Message152},
    {"Message153", &Message153},
    {"Message154", &Message154},
    {"Message155", &Message155},
    {"Message156", &Message156},
    {"Message160", &Message160},
    {"Message161", &Message161},
    {"Message162", &Message162},
    {"Message163", &Message163},
    {"Message164", &Message164},
    {"Message165", &Message165},
    {"Message166", &Message166},
    {"Message167", &Message167},
    {"Message168", &Message168},
    {"Message169", &Message169},
    {"Message170", &Message170},
    {"Message171", &Message171},
    {"Message172", &Message172},
    {"Message173", &Message173},
    {"Message174", &Message174},
    {"Message175", &Message175},
    {"Message176", &Message176},
    {"Message177", &Message177},
    {"Message178", &Message178},
    {"Message179", &Message179},
    {"Message180", &Message180},
    {"Message181", &Message181},
    {"Message182", &Message182},
    {"Message183", &Message183},
    {"Message184", &Message184},
    {"Message185", &Message185},
    {"Message186", &Message186},
    {"Message187", &Message187},
    {"MsgDlgWarning", &MsgDlgWarning},
    {"MsgDlgError", &MsgDlgError},
    {"MsgDlgInformation", &MsgDlgInformation},
    {"MsgDlgConfirm", &MsgDlgConfirm},
    {"Option1", &Option1},
    {"Option2", &Option2},
    {"Monat1", &Monat1},
    {"Monat2", &Monat2},
    {"Monat3", &Monat3},
    {"Monat4", &Monat4},
    {"Monat5", &Monat5},
    {"Monat6", &Monat6},
    {"Monat7", &Monat7},
    {"Monat8", &Monat8},
    {"Monat9", &Monat9},
    {"Monat10", &Monat10},
    {"Monat11", &Monat11},
    {"Monat12", &Monat12},
    {"Sprache1", &Sprache1},
    {"Sprache2", &Sprache2},
    {"Sprache3", &Sprache3},
    {"Sprache4", &Sprache4},
    {"Sprache5", &Sprache5},
    {"Sprache6", &Sprache6},
    {"Sprache7", &Sprache7},
    {"Sprache8", &Sprache8},
    {"Sprache9", &Sprache9},
    {"Sprache10", &Sprache10},
    {"Sprache11", &Sprache11},
}};

// The addresses are const and have no entry in MessageTable, so no language script can change
// them.
const QString EngineDownloadURL = QStringLiteral("https://www.kartovia.example/engine/");
const QString HomePageURL = QStringLiteral("https://www.kartovia.example/");

// Fills the one "%s" of a template such as Message28 or Message99 with a value and returns the
// result as a new string.
QString FormatMessage(const QString& text, const QString& value)
{
    // Works on a copy, since text is usually one of the global templates, which has to keep its
    // "%s" for the next call.
    QString out = text;
    // For Message36 and the value "a.db" the marker is found at index 16, right after the opening
    // quote, and the result reads: Datenbankdatei "a.db" nicht gefunden!
    const qsizetype at = out.indexOf(QLatin1String("%s"));
    // The 2 is the length of "%s". The inserted value is not searched again, so a name that itself
    // contains "%s" appears as it is. A text without the marker, for instance a translation that
    // omits it, comes back unchanged and the value is not shown.
    return at < 0 ? out : out.replace(at, 2, value);
}
