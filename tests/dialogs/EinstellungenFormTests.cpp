// The settings dialog over Optionen and a toolbar of tagged buttons: what OK stores, that an
// untouched OK changes nothing, that Cancel undoes everything, and each control's own rules.
#include "common/Messages.h"
#include "common/Settings.h"
#include "dialogs/EinstellungenFenster.h"
#include "dialogs/EinstellungenRules.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Lets button lists be compared regardless of order. Empty parts are skipped and duplicates
// collapse, so "2;12;13" and "2;12;13;" give the same set.
QSet<QString> TagSet(const QString& buttons)
{
    const QStringList tokens = buttons.split(u';', Qt::SkipEmptyParts);
    return QSet<QString>(tokens.begin(), tokens.end());
}

// A main-window-like toolbar: tagged buttons with separators between them, in a panel.
class SettingsDialogTest : public ::testing::Test {
protected:
    // Optionen is global, so its value is kept before being reset to defaults plus English. Tests
    // add their own settings afterwards and only then open the dialog.
    void SetUp() override
    {
        m_saved = Optionen;
        Optionen = TOptionen{};
        Optionen.Language = QStringLiteral("ENG");
        panel = std::make_unique<QWidget>();
        toolbar = new QToolBar(panel.get());
        for (int tag : {1, 2, 6, 7}) {
            // The separator makes five toolbar actions out of four buttons, so positions in
            // toolbar->actions() and rows in the dialog's list differ from tag 6 on.
            if (tag == 6)
                toolbar->addSeparator();
            QAction* button = toolbar->addAction(QStringLiteral("Button &%1").arg(tag));
            button->setProperty("tag", tag);
        }
        // A widget that was never shown reports isVisible() as false, so without this the checks
        // on the panel would fail from the start.
        panel->show();
    }
    // Puts the global settings back for the tests that follow in the same process. The panel lives
    // on until the fixture is destroyed and takes its child toolbar with it.
    void TearDown() override { Optionen = m_saved; }

    // Separators are QActions too and are left out here, so an index matches the row in the
    // dialog's list: Buttons()[1] is tag 2.
    QList<QAction*> Buttons() const
    {
        QList<QAction*> out;
        for (QAction* a : toolbar->actions())
            if (!a->isSeparator())
                out << a;
        return out;
    }
    // The controls are filled from Optionen as it stands at this call, so settings a test wants
    // shown must be assigned before it.
    std::unique_ptr<TEinstellungenForm> Open()
    {
        return std::make_unique<TEinstellungenForm>(nullptr, toolbar, panel.get());
    }
    // Writes the check state through the model, as a click on the box in the view would, so the
    // dialog's live reaction on the toolbar runs as well.
    static void SetChecked(TEinstellungenForm& form, int row, bool checked)
    {
        QAbstractItemModel* model = form.SymbolListe->model();
        model->setData(model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    std::unique_ptr<QWidget> panel;
    // Owned by the panel through the Qt parent, so it must not be deleted separately.
    QToolBar* toolbar = nullptr;

private:
    TOptionen m_saved;
};

TEST(SettingsRulesTest, ScanFormatsExtensionsAndButtons)
{
    struct Format {
        // The number in the settings, the radio item it selects, and the number that item stores
        // again. Stored numbers 1 to 4 map to items 0 to 3. Others fall to item 1, so 7 comes back
        // as 2.
        int stored, index, back;
    } formats[] = {{1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, 3, 4}, {0, 1, 2}, {7, 1, 2}, {-1, 1, 2}};
    for (const Format& f : formats) {
        EXPECT_EQ(ScanFormatIndex(f.stored), f.index) << f.stored;
        EXPECT_EQ(ScanFormatValue(ScanFormatIndex(f.stored)), f.back) << f.stored;
    }
    EXPECT_EQ(ScanFormatValue(-1), 2) << "no selection never stores 0";

    EXPECT_EQ(SplitAutoExt(QString()), QStringList());
    // Splitting alters no token: case, the leading dot and the blank in " pdf" survive. Trimming
    // belongs to editing a row, otherwise merely opening the dialog and pressing OK would change
    // the setting.
    EXPECT_EQ(SplitAutoExt(QStringLiteral("txt;.HTM; pdf")), (QStringList{"txt", ".HTM", " pdf"}));
    EXPECT_EQ(JoinAutoExt({"txt", "???", "jpg"}), QStringLiteral("txt;???;jpg"));
    EXPECT_EQ(FinishedExtensionEdit(QStringLiteral("  .Doc ")), QStringLiteral(".Doc"));
    EXPECT_EQ(FinishedExtensionEdit(QStringLiteral("   ")), QStringLiteral("???"));

    // Arguments are the hidden tags, the tags that have a button, and the old setting. 6 and 7
    // have buttons, so their old entries don't count; 12 and 13 have none and are carried over
    // behind the hidden ones.
    EXPECT_EQ(StoredButtons(QStringLiteral("2;7;"), {1, 2, 6, 7}, QStringLiteral("6;7;12;13")),
              QStringLiteral("2;7;12;13;"));
    // With nothing hidden, only unknown tags of the old setting remain: x is no number, 2 has a
    // button, the empty part is skipped, and 99 stays.
    EXPECT_EQ(StoredButtons(QString(), {1, 2}, QStringLiteral("x;2;;99")), QStringLiteral("99;"));
}

TEST_F(SettingsDialogTest, AnUntouchedOkLeavesEverySettingAsItWas)
{
    QStringList many;
    // The tokens e0 to e299 join to 1389 characters, and each folder below has 299, so any
    // shortening on the way through the controls would show up.
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("e%1").arg(i);
    Optionen.AutoExt = many.join(u';');
    Optionen.ImportPath = QStringLiteral("/imports/") + QString(290, u'i');
    Optionen.ExportPath = QStringLiteral("/exports/") + QString(290, u'x');
    Optionen.ShowDefaultPath = false;
    // The numbers here are within range, format 4 of 1 to 4 and 17 of 1 to 60 seconds, so OK has
    // no cause to adjust them.
    Optionen.ScanSaveFormat = 4;
    Optionen.MitGroesseUndZeit = false;
    Optionen.ReadOnlyTree = true;
    Optionen.SlideSec = 17;
    Optionen.EMail = QStringLiteral("someone@example.org");
    Optionen.Buttons = QStringLiteral("2;12;13");
    // Brings the toolbar in line with the setting: tag 2 is hidden and the rest are visible. Tags
    // 12 and 13 have no button and must survive OK on their own.
    for (QAction* button : Buttons())
        button->setVisible(button->property("tag").toInt() != 2);
    const TOptionen before = Optionen;

    auto form = Open();
    // The label may show a shortened path, so the check asks for the full text behind it.
    EXPECT_EQ(form->ImportOrdnerLabel->FullText(), before.ImportPath);
    form->BitBtn1->click();
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
    EXPECT_EQ(Optionen.AutoExt, before.AutoExt) << "every token is kept";
    EXPECT_EQ(Optionen.ImportPath, before.ImportPath) << "a long folder is stored whole";
    EXPECT_EQ(Optionen.ExportPath, before.ExportPath);
    EXPECT_EQ(Optionen.ShowDefaultPath, before.ShowDefaultPath);
    EXPECT_EQ(Optionen.ScanSaveFormat, before.ScanSaveFormat);
    EXPECT_EQ(Optionen.MitGroesseUndZeit, before.MitGroesseUndZeit);
    EXPECT_EQ(Optionen.ReadOnlyTree, before.ReadOnlyTree);
    EXPECT_EQ(Optionen.SlideSec, before.SlideSec);
    EXPECT_EQ(Optionen.EMail, before.EMail);
    // Compared as sets because OK writes the list anew with a semicolon after each tag, which
    // changes the text but not the tags.
    EXPECT_EQ(TagSet(Optionen.Buttons), TagSet(before.Buttons)) << Optionen.Buttons.toStdString();
}

TEST_F(SettingsDialogTest, OutOfRangeValuesAreStoredInRange)
{
    struct Case {
        // Formats 0 and 7 both become 2, while the seconds go to the nearer limit: 0 becomes 1 and
        // 61 becomes 60. The last row sits on the upper limit and passes unchanged.
        int format, slides, storedFormat, storedSlides;
    } cases[] = {{0, 0, 2, 1}, {7, 61, 2, 60}, {3, 60, 3, 60}};
    for (const Case& c : cases) {
        Optionen.ScanSaveFormat = c.format;
        Optionen.SlideSec = c.slides;
        auto form = Open();
        form->BitBtn1->click();
        EXPECT_EQ(Optionen.ScanSaveFormat, c.storedFormat) << c.format;
        EXPECT_EQ(Optionen.SlideSec, c.storedSlides) << c.slides;
    }
}

TEST_F(SettingsDialogTest, ScanFormatItemsShowAndStoreTheirFormat)
{
    Optionen.ScanSaveFormat = 3;
    auto form = Open();
    ASSERT_EQ(form->ScanFormatRG->Items().size(), 4);
    EXPECT_EQ(form->ScanFormatRG->Button(form->ScanFormatRG->ItemIndex())->text(), QStringLiteral("TIFF (*.tif)"));
    // Items count from 0 and stored formats from 1, so item 3 is stored as 4, just as the stored 3
    // selected item 2 above.
    form->ScanFormatRG->Button(3)->click();
    EXPECT_EQ(form->ScanFormatRG->Button(3)->text(), QStringLiteral("PCX  (*.pcx)"));
    form->BitBtn1->click();
    EXPECT_EQ(Optionen.ScanSaveFormat, 4);
}

TEST_F(SettingsDialogTest, CancelAfterChangesStoresNothingAndRestoresTheToolbar)
{
    Optionen.AutoExt = QStringLiteral("txt;jpg");
    const TOptionen before = Optionen;
    auto form = Open();
    // Replaces the folder chooser with a fixed answer, so no window opens that would wait for a
    // user.
    form->ChooseFolder = [](const QString&, const QString&) { return QStringLiteral("/elsewhere"); };
    form->ImportOrdnerWaehlenButton->click();
    form->ScanFormatRG->Button(0)->click();
    form->ReadOnlyTreeCB->setChecked(true);
    form->SlideSecSpin->setValue(40);
    form->EMailEdit->setText(QStringLiteral("changed@example.org"));
    form->ExtNeuButtonClick();
    // Unchecking rows changes the real toolbar before OK or Cancel is pressed. With all four off
    // the panel vanishes too, so Cancel has to restore more than the settings.
    for (int row = 0; row < 4; ++row)
        SetChecked(*form, row, false);
    form->AbbruchButton->click();

    EXPECT_EQ(Optionen.ImportPath, before.ImportPath);
    EXPECT_EQ(Optionen.ScanSaveFormat, before.ScanSaveFormat);
    EXPECT_EQ(Optionen.ReadOnlyTree, before.ReadOnlyTree);
    EXPECT_EQ(Optionen.SlideSec, before.SlideSec);
    EXPECT_EQ(Optionen.EMail, before.EMail);
    EXPECT_EQ(Optionen.AutoExt, before.AutoExt);
    EXPECT_EQ(Optionen.Buttons, before.Buttons);
    for (QAction* button : Buttons())
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(SettingsDialogTest, TheButtonListActsOnTheToolbarAtOnceAndOkStoresTheHiddenTags)
{
    auto form = Open();
    QAbstractItemModel* model = form->SymbolListe->model();
    // Row 2 is therefore tag 6 although a separator stands before it, and its text has lost the
    // ampersand that marks the shortcut key.
    ASSERT_EQ(model->rowCount(), 4) << "separators are no entries";
    EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Button 6"));
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    SetChecked(*form, 1, false);
    EXPECT_FALSE(Buttons()[1]->isVisible());
    EXPECT_TRUE(panel->isVisible());
    for (int row = 0; row < 4; ++row)
        SetChecked(*form, row, false);
    EXPECT_FALSE(panel->isVisible()) << "no visible button hides the panel";
    // One visible button is enough to bring the panel back. Row 3 is tag 7, so 1, 2 and 6 stay
    // hidden for the check after OK.
    SetChecked(*form, 3, true);
    EXPECT_TRUE(panel->isVisible());

    // Changed while the dialog is open, so OK must merge with the setting as it is then. The
    // hidden 1, 2 and 6 come first, 7 drops out because its button is visible, and 12 and 13 are
    // kept.
    Optionen.Buttons = QStringLiteral("6;7;12;13");
    form->BitBtn1->click();
    EXPECT_EQ(Optionen.Buttons, QStringLiteral("1;2;6;12;13;"));
    EXPECT_FALSE(Buttons()[0]->isVisible()) << "OK keeps the toolbar as chosen";
}

TEST_F(SettingsDialogTest, PreviewExtensionsAreEditedAppendedAndDeleted)
{
    Optionen.AutoExt = QStringLiteral("txt;jpg");
    auto form = Open();
    EXPECT_EQ(form->Extensions(), (QStringList{"txt", "jpg"}));

    // Nothing focused: nothing deleted.
    form->ExtListe->setCurrentIndex(QModelIndex());
    form->ExtLoeschButton->click();
    EXPECT_EQ(form->Extensions().size(), 2);

    form->ExtNeuButton->click();
    // The new row is appended and made current. A plain QModelIndex is only good until rows
    // change, so both edits through it come before the deletion.
    const QModelIndex added = form->ExtListe->currentIndex();
    EXPECT_EQ(added.row(), 2);
    EXPECT_EQ(added.data().toString(), QStringLiteral("???"));
    form->ExtListe->model()->setData(added, QStringLiteral("   "));
    EXPECT_EQ(form->Extensions(), (QStringList{"txt", "jpg", "???"}));
    form->ExtListe->model()->setData(added, QStringLiteral(" .PDF "));
    EXPECT_EQ(form->Extensions(), (QStringList{"txt", "jpg", ".PDF"}));

    // Deleting acts on the current row, which is still the new one, so the first row has to be
    // selected before txt can go.
    form->ExtListe->setCurrentIndex(form->ExtListe->model()->index(0, 0));
    form->ExtLoeschButton->click();
    form->BitBtn1->click();
    EXPECT_EQ(Optionen.AutoExt, QStringLiteral("jpg;.PDF"));
}

TEST_F(SettingsDialogTest, FolderButtonsAskTheChooserAndACancelKeepsTheFolder)
{
    Optionen.ImportPath = QStringLiteral("/old/imports");
    Optionen.ExportPath = QStringLiteral("/old/exports");
    auto form = Open();
    QStringList asked;
    QString answer = QStringLiteral("/new/imports");
    // The lambda holds answer by reference, so clearing it later turns the second question into a
    // cancel, which an empty string stands for.
    form->ChooseFolder = [&](const QString& initial, const QString& caption) {
        asked << initial << caption;
        return answer;
    };
    form->ImportOrdnerWaehlenButton->click();
    answer.clear();
    form->ExportOrdnerWaehlenButton->click();
    EXPECT_EQ(asked, (QStringList{"/old/imports", Message92, "/old/exports", Message93}));
    EXPECT_EQ(form->ImportOrdnerLabel->FullText(), QStringLiteral("/new/imports"));
    form->BitBtn1->click();
    EXPECT_EQ(Optionen.ImportPath, QStringLiteral("/new/imports"));
    EXPECT_EQ(Optionen.ExportPath, QStringLiteral("/old/exports"));
}

TEST_F(SettingsDialogTest, TabsAndCaptionsComeFromTheLanguageScript)
{
    auto form = Open();
    EXPECT_EQ(form->PageControl1->tabText(0), QStringLiteral("Common"));
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("Buttonbar"));
    EXPECT_EQ(form->PageControl1->tabText(2), QStringLiteral("Preview"));
    // Qt reads a single ampersand in a caption as a shortcut marker, so the text must carry two
    // for one to be seen.
    EXPECT_EQ(form->ReadOnlyTreeCB->text(), QStringLiteral("Lock categories (no Drag && Drop)"));
    EXPECT_EQ(form->SlideSecSpin->minimum(), 1);
    EXPECT_EQ(form->SlideSecSpin->maximum(), 60);
    QStringList asked;
    QObject::connect(form.get(), &TEinstellungenForm::HelpRequested,
                     [&](const QString& page, const QString& anchor) { asked << page << anchor; });
    form->HilfeButton->click();
    EXPECT_EQ(asked, (QStringList{QString(), "EinstellungenForm"}));

    Optionen.Language = QStringLiteral("DEU");
    auto german = Open();
    EXPECT_EQ(german->PageControl1->tabText(1), QStringLiteral("Symbolleiste"));
    EXPECT_EQ(german->windowTitle(), QStringLiteral("Einstellungen"));
}

} // namespace
