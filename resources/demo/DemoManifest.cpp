/*
 * Lists the demo database's content as plain data: the category tree as paths, and the documents
 * that refer to those paths. Both functions build their lists from the same path constants, so a
 * document's category matches an entry of the tree exactly. Each call returns a new list and
 * changes nothing.
 */
#include "DemoManifest.h"

namespace {

// A slash separates levels, so this is "Südafrika" below "Fotos". These strings are built at
// program start, so the two functions must not be called from another file's static initialiser.
const QString kPhotos = QStringLiteral("Fotos/Südafrika");
const QString kGerman = QStringLiteral("Dokumente/Deutsch");
const QString kEnglish = QStringLiteral("Dokumente/English");
const QString kMusic = QStringLiteral("Musik");
const QString kAbout = QStringLiteral("Kartovia");

} // namespace

QList<TDemoCategory> DemoCategories()
{
    // "Fotos" and "Dokumente" are listed for themselves because they are parents of the paths
    // after them; a new nested path needs its parent entered earlier in this list.
    return {{QStringLiteral("Fotos")}, {kPhotos}, {QStringLiteral("Dokumente")}, {kGerman}, {kEnglish},
            {kMusic}, {kAbout}};
}

QList<TDemoDocument> DemoDocuments()
{
    // The values follow the member order of TDemoDocument: file name, description, phrases,
    // categories. File names must be spelled as DemoDocument() and PaintDemoPicture() compare
    // them; the .mp3 matches neither. The last two documents show one document in two categories.
    return {
        {QStringLiteral("Was ist der Kartovia.htm"), QStringLiteral("Was ist Kartovia?"),
         {QStringLiteral("kartovia"), QStringLiteral("demo")}, {kAbout}},
        {QStringLiteral("tablemountain.JPG"), QStringLiteral("Der Tafelberg über Kapstadt"),
         {QStringLiteral("kap"), QStringLiteral("cape"), QStringLiteral("tafelberg")}, {kPhotos}},
        {QStringLiteral("capeofgoodhope.JPG"), QStringLiteral("Die Klippen am Kap der Guten Hoffnung"),
         {QStringLiteral("kap"), QStringLiteral("cape"), QStringLiteral("meer")}, {kPhotos}},
        {QStringLiteral("capepoint.JPG"), QStringLiteral("Der Leuchtturm am Cape Point"),
         {QStringLiteral("kap"), QStringLiteral("cape"), QStringLiteral("leuchtturm")}, {kPhotos}},
        {QStringLiteral("lonelyfisher.JPG"), QStringLiteral("Ein einsamer Angler am Meer"),
         {QStringLiteral("meer"), QStringLiteral("angler")}, {kPhotos}},
        {QStringLiteral("sunrise.JPG"), QStringLiteral("Sonnenaufgang über dem Atlantik"),
         {QStringLiteral("meer"), QStringLiteral("sonnenaufgang")}, {kPhotos}},
        {QStringLiteral("deutsch.xls"), QStringLiteral("Reisekosten (Tabelle)"),
         {QStringLiteral("tabelle"), QStringLiteral("reisekosten")}, {kGerman}},
        {QStringLiteral("english.xls"), QStringLiteral("Travel costs (spreadsheet)"),
         {QStringLiteral("spreadsheet"), QStringLiteral("travel costs")}, {kEnglish}},
        {QStringLiteral("deutsch.doc"), QStringLiteral("Reisebericht (Brief)"),
         {QStringLiteral("brief"), QStringLiteral("kap")}, {kGerman}},
        {QStringLiteral("english.doc"), QStringLiteral("Travel report (letter)"),
         {QStringLiteral("letter"), QStringLiteral("cape")}, {kEnglish}},
        {QStringLiteral("Kartovia Demo.mp3"), QStringLiteral("Kartovia Demo (Musikstück)"),
         {QStringLiteral("musik"), QStringLiteral("music")}, {kMusic}},
        {QStringLiteral("Demo Beschreibung.txt"), QStringLiteral("Beschreibung der Demo-Datenbank"),
         {QStringLiteral("demo"), QStringLiteral("beschreibung")}, {kAbout, kGerman}},
        {QStringLiteral("Demo Description.txt"), QStringLiteral("Description of the demo database"),
         {QStringLiteral("demo"), QStringLiteral("description")}, {kAbout, kEnglish}},
    };
}
