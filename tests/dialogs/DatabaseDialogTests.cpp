// The database dialogs shown offscreen: the year rule, the network and server checks of a new
// database and of a database's properties over a mount table of the test's own, the folder
// buttons, the missing-engine link, the scan notice, and their sections in every language.
#include "FixtureMounts.h"
#include "TestEnvironment.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "database/KRTDM_Schema.h"
#include "dialogs/CreateDBFenster.h"
#include "dialogs/DBConnectFenster.h"
#include "dialogs/FolderTree.h"
#include "dialogs/DAOFehltInfoFenster.h"
#include "dialogs/DBAendernFenster.h"
#include "dialogs/DBDialogRules.h"
#include "dialogs/DatumCreateFenster.h"
#include "dialogs/ScanStatusFenster.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog tests in English whatever language was set before. The tests compare captions
// and Message texts, so the language and the loaded messages have to agree while a test runs.
class DatabaseDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedLanguage = Optionen.Language;
        // The order matters: LoadMessages goes by Optionen.Language, so the language is set first.
        // TearDown restores it in the same two steps for the tests that follow in this process.
        Optionen.Language = QStringLiteral("ENG");
        LoadMessages();
    }
    void TearDown() override
    {
        Optionen.Language = m_savedLanguage;
        LoadMessages();
    }
    // Runs the dialog modally; act is done on it once its event loop runs, then it is closed
    // when act left it open.
    static int RunModal(QDialog& form, const std::function<void()>& act)
    {
        // A timer of 0 ms fires when exec() starts its event loop, so act meets a form that is
        // already shown. If act closed the form, exec() returns that result. If not, a second
        // timer ends it with -1, which is neither Accepted (1) nor Rejected (0), so a test can
        // tell a form that stayed open from one that was closed.
        QTimer::singleShot(0, &form, [&form, act] {
            act();
            if (form.isVisible())
                QTimer::singleShot(0, &form, [&form] { form.done(-1); });
        });
        return form.exec();
    }

private:
    QString m_savedLanguage;
};

// Two shares on one server (named in two letter cases), one on another server, a local folder.
class Shares {
public:
    Shares()
        : mounts({{dir("srvA"), "cifs", "//Files/docs"},
                  {dir("srvA2"), "nfs4", "files:/export"},
                  {dir("srvB"), "cifs", "//Other/share"}})
    {
    }
    // Creates the folder on first use and returns the same path afterwards, so tests may ask for a
    // name as often as they like. A name such as "srvA/docs" lies below the mount srvA and counts
    // as part of that share; "local" is in no mount entry.
    QString dir(const QString& name)
    {
        const QString path = m_root.path() + '/' + name;
        QDir().mkpath(path);
        return path;
    }
    // Must stay declared before mounts. Members are built in the order of their declaration, and
    // the mount table calls dir(), which needs the temporary folder.
    QTemporaryDir m_root;
    kvtest::FixtureMounts mounts;
};

// year is the number read from the text, even when the rule refuses it; it is 0 where the text
// holds no number.
struct YearCase {
    const char* text;
    int year;
    bool ok;
};

// Reading and judging are two steps. "1949" and "-200" are read as numbers and refused for their
// range, "20a4" and an empty text give 0 and are refused for that, and " 2004 " is read as 2004
// because blanks around the digits are ignored. Both limits, 1950 and 3000, are inside the range.
TEST_F(DatabaseDialogTest, TheYearIsANumberFrom1950To3000)
{
    const YearCase cases[] = {
        {"1949", 1949, false}, {"1950", 1950, true}, {"3000", 3000, true}, {"3001", 3001, false},
        {" 2004 ", 2004, true}, {"20a4", 0, false},  {"", 0, false},       {"-200", -200, false},
    };
    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EnteredYear(QString::fromLatin1(c.text)), c.year);
        EXPECT_EQ(YearAccepted(EnteredYear(QString::fromLatin1(c.text))), c.ok);
    }
    TDatumCreateForm form(nullptr);
    EXPECT_FALSE(form.OKButton->isEnabled()); // the edit starts empty
    EXPECT_EQ(form.JahrEdit->maxLength(), 4);
    for (const YearCase& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // The edit holds four characters, and setText cuts a longer text. " 2004 " would become "
        // 200" and give the year 200, which is not what the table expects.
        if (text.size() > 4)
            continue; // cannot be typed into the edit
        SCOPED_TRACE(c.text);
        form.JahrEdit->setText(text);
        EXPECT_EQ(form.OKButton->isEnabled(), c.ok);
        EXPECT_EQ(form.GetEnteredYear(), c.year);
    }
    // Uses exactly the four characters that fit, so the leading blank reaches the form's own
    // reading of the year.
    form.JahrEdit->setText(QStringLiteral(" 204"));
    EXPECT_EQ(form.GetEnteredYear(), 204); // blanks around the digits count
    form.JahrEdit->setText(QStringLiteral("2030"));
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), QDialog::Accepted);
}

// One pair of folders with the answer of both rules. The answers are pointers to the message
// variables, so a row refers to the text loaded for the current language instead of a copy of its
// own.
struct FolderCase {
    const char* what;
    const char* db;  // a folder of Shares, "local", or a literal starting with "?"
    const char* doc;
    QString* create;     // the refusal of a new network database
    QString* properties; // the refusal of new properties
};

TEST_F(DatabaseDialogTest, NetworkAndServerRulesOverTheMountTable)
{
    Shares shares;
    const QString local = shares.dir("local");
    QString none;
    // A new network database needs two network folders, or Message80 comes first; only then are
    // the servers compared, with Message81 if they differ. Properties know just the second
    // refusal: a local and a network folder, or two servers, give Message81, while two local
    // folders are accepted. So "both local" is refused on creation and allowed for properties.
    const FolderCase cases[] = {
        {"both on one share", "srvA", "srvA/docs", &none, &none},
        {"the same server named in another case", "srvA", "srvA2", &none, &none},
        {"two servers", "srvA", "srvB", &Message81, &Message81},
        {"a local database folder", "local", "srvA", &Message80, &Message81},
        {"a local document folder", "srvA", "local", &Message80, &Message81},
        {"both local", "local", "local", &Message80, &none},
        {"no database folder chosen", "???", "srvA", &Message80, &Message81},
        {"no document folder chosen", "srvA", "???", &Message80, &Message81},
    };
    const auto folder = [&](const char* name) {
        const QString n = QString::fromLatin1(name);
        if (n.startsWith('?'))
            return n;
        return n == "local" ? local : shares.dir(n);
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CreateDBRefusal(folder(c.db), folder(c.doc)), *c.create);
        EXPECT_EQ(DBPropertiesRefusal(folder(c.db), folder(c.doc)), *c.properties);
    }
    // "???" is never taken for a folder below the current one.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(shares.dir("srvA"));
    EXPECT_FALSE(IsNetworkFolder(QStringLiteral("???")));
    // The old folder is put back before shares goes and takes its temporary folders with it, so
    // the process does not stand in a deleted folder.
    QDir::setCurrent(cwd);
}

TEST_F(DatabaseDialogTest, CreateRefusesUntilBothFoldersLieOnOneServer)
{
    Shares shares;
    TCreateDBForm form(nullptr);
    QStringList messages;
    // Takes the place of the message box, which would wait for a user, and collects the refusals
    // in order.
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    QStringList answers;
    QList<QStringList> asked;
    // Hands out the prepared answers one by one. With none left it returns an empty text, which
    // the form takes as a cancelled choice. The arguments are kept, so the test can also check
    // what the dialog was asked for.
    form.ChooseFolder = [&](const QString& start, const QString& caption, const QString& exists,
                            const QString& mustNot, const QString& server) {
        asked << QStringList{start, caption, exists, mustNot, server};
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    EXPECT_EQ(form.OrdnerNameLabel->text(), QStringLiteral("???"));
    EXPECT_TRUE(form.OKButton->isEnabled());

    // A cancelled first choice leaves "???"; OK then refuses and the dialog stays open.
    form.DBOrdnerWaehlenButton->click();
    EXPECT_EQ(form.DBFolder, QStringLiteral("???"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], (QStringList{QString(), Message96, Message54, "Kartov.krt", QString()}));
    form.DBNameEdit->setText(QStringLiteral("  Team  "));
    EXPECT_EQ(form.DBName, QStringLiteral("Team"));
    EXPECT_FALSE(form.OKButton->isEnabled()); // no document folder yet
    answers << shares.dir("srvB");
    form.DokOrdnerWaehlenButton->click();
    EXPECT_EQ(asked[1], (QStringList{QString(), Message97, QString(), QString(), QString()}));
    EXPECT_TRUE(form.OKButton->isEnabled());
    // -1 comes from the helper and means that the click on OK left the dialog open.
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), -1);
    EXPECT_EQ(messages, QStringList{Message80});

    // The chosen path is written in a roundabout way, and sub does not exist. It must be reduced
    // to the plain path of srvA before it is stored and shown.
    answers << shares.dir("srvA") + "/./sub/..";
    form.DBOrdnerWaehlenButton->click();
    EXPECT_EQ(asked[2][0], QStringLiteral("???")); // the chooser starts where the field stands
    EXPECT_EQ(form.DBFolder, shares.dir("srvA")); // the expanded form
    EXPECT_EQ(form.OrdnerNameLabel->text(), form.DBFolder);
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), -1);
    // Both folders are on a network now, but srvA belongs to the server "Files" and srvB to
    // "Other".
    EXPECT_EQ(messages.last(), Message81);

    // srvA2 is another share of another type, on a server written "files". Names are compared
    // without regard to case, so it is the same server as srvA's and OK goes through without a
    // third message.
    answers << shares.dir("srvA2");
    form.DokOrdnerWaehlenButton->click();
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), QDialog::Accepted);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(form.DocFolder, shares.dir("srvA2"));

    // Both folders are still good, so the blank name alone has to switch the button off: the name
    // counts after trimming.
    form.DBNameEdit->setText(QStringLiteral("   "));
    EXPECT_FALSE(form.OKButton->isEnabled());
}

TEST_F(DatabaseDialogTest, PropertiesShowTheDatabaseAndTakeANewNameAndFolder)
{
    Shares shares;
    const QString local = shares.dir("local");
    // The arguments are the database folder, the document folder and the name. The form shows them
    // as given, with their closing slashes, and OK is available at once because nothing needs to
    // be changed.
    TDBAendernForm form(nullptr, local + '/', local + "/docs/", QStringLiteral("Archive"));
    QStringList messages;
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    EXPECT_EQ(form.OrdnerNameLabel->text(), local + '/');
    EXPECT_EQ(form.DBNameEdit->text(), QStringLiteral("Archive"));
    EXPECT_EQ(form.DokOrdnerNameLabel->text(), local + "/docs/");
    EXPECT_EQ(form.DokOrdnerNameLabel->toolTip(), local + "/docs/");
    EXPECT_TRUE(form.OKButton->isEnabled());

    QString answer;
    // answer is captured by reference, so the test sets the next choice by assigning to it. While
    // it is empty, the choice counts as cancelled.
    form.ChooseFolder = [&answer](const QString&, const QString&, const QString&, const QString&, const QString&) {
        return answer;
    };
    form.DokOrdnerWaehlenButton->click(); // cancelled: unchanged
    EXPECT_EQ(form.DocFolder, local + "/docs/");
    answer = shares.dir("srvA");
    form.DokOrdnerWaehlenButton->click();
    EXPECT_EQ(form.DocFolder, answer);
    EXPECT_EQ(form.DokOrdnerNameLabel->toolTip(), answer);
    // A local database with documents on a server is refused and stays open.
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), -1);
    EXPECT_EQ(messages, QStringList{Message81});

    // A second local folder makes the pair acceptable again. The test does not create it, so the
    // properties take a document folder without asking whether it exists.
    answer = local + "/other";
    form.DokOrdnerWaehlenButton->click();
    form.DBNameEdit->setText(QStringLiteral(" Family "));
    // The same form is run a second time after its refusal; the refused OK must not have left
    // anything behind that blocks this one.
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), QDialog::Accepted);
    EXPECT_EQ(form.DBName, QStringLiteral("Family"));
    EXPECT_EQ(form.DocFolder, local + "/other");
    form.DBNameEdit->clear();
    EXPECT_FALSE(form.OKButton->isEnabled());
}

// QDesktopServices calls a handler by the name of its slot, so this has to be a QObject with
// Q_OBJECT and a real slot; a lambda would not do. Because the class is defined in a source file,
// the generated .moc has to be included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST_F(DatabaseDialogTest, TheEngineNoticeNamesThePackageAndLinksTheLocalNotes)
{
    TDAOFehltInfoForm form(nullptr);
    EXPECT_TRUE(form.InfoLabel->text().contains(QStringLiteral("libsqlcipher0")));
    EXPECT_TRUE(form.InfoLabel->text().contains(QStringLiteral("apt-get install libsqlcipher0")));
    EXPECT_EQ(form.MSDirectLinkLabel->text(), QStringLiteral("Download link"));
    EXPECT_TRUE(form.MSDirectLinkLabel->font().underline());
    EXPECT_EQ(form.MSDirectLinkLabel->cursor().shape(), Qt::PointingHandCursor);

    UrlCatcher catcher;
    // "file" is the scheme expected. The two web schemes are caught as well, so a link to a web
    // page would be recorded and fail the checks instead of opening a browser during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    // The event is a release of the left button, in spite of the variable's name; the label opens
    // its link on that event alone, with no press before it.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.MSDirectLinkLabel, &press);
    // Handlers are registered for the whole process, while catcher ends with this test. They are
    // removed before the ASSERT, which could leave the test early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_TRUE(catcher.urls[0].isLocalFile());
    // toLocalFile() gives the path without the part after "#", so the anchor is checked on its
    // own.
    EXPECT_EQ(catcher.urls[0].toLocalFile(), AppDir + "README.md");
    EXPECT_EQ(catcher.urls[0].fragment(), QStringLiteral("database-engine"));
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), QDialog::Accepted);
}

TEST_F(DatabaseDialogTest, TheScanNoticeIsModelessAndCannotBeClosedByTheUser)
{
    QWidget owner;
    // The owner must outlive the form. Deleting the form first takes it out of the owner's
    // children, so it is not freed a second time.
    auto* form = new TScanStatusForm(&owner);
    form->show();
    EXPECT_FALSE(form->isModal());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Scanning"));
    form->reject(); // Escape
    EXPECT_TRUE(form->isVisible());
    // close() reports false when the window refused its close event, so this shows the refusal
    // itself, and the visibility check after it shows the effect.
    EXPECT_FALSE(form->close()); // the window manager's close request
    EXPECT_TRUE(form->isVisible());
    delete form; // the caller frees it when the scan returns
}

TEST_F(DatabaseDialogTest, HelpAsksForTheAnchorOfTheForm)
{
    TCreateDBForm create(nullptr);
    // The folders do not exist; building the form and asking for help do not need them.
    TDBAendernForm props(nullptr, "/a/", "/b/", "X");
    TDBConnectForm connect(nullptr);
    QStringList asked;
    // Page and anchor are joined with "#", so an entry that begins with "#" means that the form
    // named no page and left that to the receiver. The three forms share one list, in the order of
    // the clicks.
    const auto record = [&asked](const QString& page, const QString& anchor) { asked << page + '#' + anchor; };
    QObject::connect(&create, &TCreateDBForm::HelpRequested, record);
    QObject::connect(&props, &TDBAendernForm::HelpRequested, record);
    QObject::connect(&connect, &TDBConnectForm::HelpRequested, record);
    create.HilfeButton->click();
    props.HilfeButton->click();
    connect.HilfeButton->click();
    EXPECT_EQ(asked, (QStringList{"#CreateDBForm", "#DBAendernForm", "#DBConnectForm"}));
}

// A real database file of the program in folder.
void MakeDatabase(const QString& folder, const QString& name, const QString& description)
{
    QDir().mkpath(folder);
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(folder + '/' + name, description, folder, false,
                                                     DatabasePassword());
}

TEST_F(DatabaseDialogTest, ConnectFindsTheStandardFileBeforeThePortableOne)
{
    // DAOStatus is shared by the whole process, so its value is kept here and put back at the end.
    const uint8_t savedStatus = DAOStatus;
    DAOStatus = 2;
    QTemporaryDir root;
    const QString both = root.path() + "/both";
    const QString portable = root.path() + "/portable";
    const QString empty = root.path() + "/empty";
    MakeDatabase(both, "Kartov.krt", "Standard");
    MakeDatabase(both, "KartovP.krt", "Portable copy");
    MakeDatabase(portable, "KartovP.krt", "Portable");
    QDir().mkpath(empty);
    // Has the standard name but is no database. The dialog finds it by name and fails when it
    // opens it, which must show an error, unlike the empty folder, where nothing is found and
    // nothing is reported.
    ASSERT_TRUE(kvtest::WriteTextFile(root.path() + "/broken/Kartov.krt", "not a database at all"));

    TDBConnectForm form(nullptr);
    QStringList errors;
    form.ShowError = [&errors](const QString& text) { errors << text; };
    struct Case {
        QString folder;
        QString file;        // the file found, empty for none
        QString description;
        bool errorShown;
    };
    const Case cases[] = {
        {both, both + "/Kartov.krt", "Standard", false},
        {portable, portable + "/KartovP.krt", "Portable", false},
        {empty, QString(), QString(), false},
        {root.path() + "/broken", QString(), QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        errors.clear();
        // Selecting the folder starts the search, and its outcome is checked directly afterwards,
        // so the search has to be finished when BrowseTo returns.
        form.DirBaum->BrowseTo(c.folder);
        EXPECT_EQ(form.FolderPath, c.folder);
        EXPECT_EQ(form.OrdnerNameLabel->text(), c.folder);
        const bool found = !c.file.isEmpty();
        EXPECT_EQ(form.OKButton->isEnabled(), found);
        EXPECT_EQ(form.StatusNameLabel->text(), found ? Message53 : Message52);
        EXPECT_EQ(form.StatusNameLabel->palette().color(QPalette::WindowText),
                  found ? QColor(0, 128, 0) : QColor(255, 0, 0));
        EXPECT_EQ(form.DBNameLabel->text(), found ? c.description : QStringLiteral("???"));
        if (found) {
            // The file name is compared just for a found database; for the other rows the disabled
            // OK button is what counts.
            EXPECT_EQ(form.DBFileName, c.file);
        }
        EXPECT_EQ(!errors.isEmpty(), c.errorShown);
    }

    // The last row was the broken folder, so a good one has to be selected again before OK can be
    // clicked. ServerInfo is checked after OK, when the caller would read it.
    form.DirBaum->BrowseTo(portable);
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), QDialog::Accepted);
    EXPECT_EQ(form.ServerInfo.DBFile, portable + "/KartovP.krt");
    EXPECT_EQ(form.ServerInfo.Description, QStringLiteral("Portable"));

    // The database went after it was found: no OK, the dialog stays open and says so.
    form.DirBaum->BrowseTo(both);
    // Removed after the search, so OK is still enabled and the click has to look at the file
    // again. KartovP.krt still lies in the folder, but the form does not fall back to it: it
    // reports that there is no database.
    ASSERT_TRUE(QFile::remove(both + "/Kartov.krt"));
    // Emptied because the accepted run before has filled it; otherwise the check for an empty
    // DBFile could not tell old data from new.
    form.ServerInfo = TServerInfo{};
    EXPECT_EQ(RunModal(form, [&] { form.OKButton->click(); }), -1);
    EXPECT_FALSE(form.OKButton->isEnabled());
    EXPECT_EQ(form.StatusNameLabel->text(), Message52);
    EXPECT_TRUE(form.ServerInfo.DBFile.isEmpty());
    DAOStatus = savedStatus;
}

// The script's own test compares the keys of every section across the languages; here each
// dialog must have its section at all.
TEST_F(DatabaseDialogTest, EveryDialogHasItsSectionInEveryLanguage)
{
    for (const char* form : {"DBConnectForm", "CreateDBForm", "DBAendernForm", "DatumCreateForm", "DAOFehltInfoForm",
                             "ScanStatusForm"}) {
        for (const QString& lang : QStringLiteral("DEU ENG FRA ITL NED DAN POR NOR SWE FIN ESP").split(' ')) {
            SCOPED_TRACE((QString::fromLatin1(form) + '-' + lang).toStdString());
            QStringList lines;
            // Six forms in eleven languages make 66 sections, with names such as
            // "[CreateDBForm-ENG]". A section that does not exist leaves the list empty and fails
            // the check for at least two captions.
            GetSectionLines(QStringLiteral("[%1-%2]").arg(QString::fromLatin1(form), lang), lines);
            EXPECT_TRUE(lines.filter(QStringLiteral("Caption=")).size() >= 2);
        }
    }
}

TEST_F(DatabaseDialogTest, GermanTextsAsTheFormsKnowThem)
{
    // A form takes its captions in the language set when it is built, so the language is changed
    // before the first form. LoadMessages is not needed, as no Message text is compared here.
    Optionen.Language = QStringLiteral("DEU");
    TCreateDBForm create(nullptr);
    EXPECT_EQ(create.OKButton->text(), QStringLiteral("Datenbank anlegen"));
    TScanStatusForm scan(nullptr);
    EXPECT_EQ(scan.Label1->text(), QStringLiteral("Scanvorgang läuft!"));
    EXPECT_EQ(scan.Label2->text(),
              QStringLiteral("Um mit dem Programm weiter zu arbeiten beenden Sie bitte zunächst den Scan-Vorgang!"));
    TDAOFehltInfoForm notice(nullptr);
    EXPECT_EQ(notice.MSDirectLinkLabel->text(), QStringLiteral("Link zum Download"));
    // Built after the switch, a second form of the same class has the English caption, so the
    // German texts were not kept for the class as a whole.
    Optionen.Language = QStringLiteral("ENG");
    TCreateDBForm english(nullptr);
    EXPECT_EQ(english.OKButton->text(), QStringLiteral("Create a DB"));
}

} // namespace

#include "DatabaseDialogTests.moc"
