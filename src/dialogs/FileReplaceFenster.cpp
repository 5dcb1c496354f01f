/*
 * Asks whether one file may replace another and hands the answer back as a QMessageBox button
 * code. ConfirmFileReplace finds an owner window, builds the form on the stack and runs it. The
 * constructor builds both pages and picks one by the extension of the existing file alone. Sizes,
 * dates, icons and pictures are filled in at the first show event, because the picture page needs
 * its labels at their real size. The buttons close the window through done(), so their codes come
 * straight out of exec().
 */
#include "dialogs/FileReplaceFenster.h"

#include "common/FileTimes.h"
#include "common/ImageFit.h"
#include "common/Messages.h"
#include "common/PictureLoad.h"
#include "common/PreviewKinds.h"
#include "common/ShowHelp.h"
#include "common/SysIcons.h"
#include "dialogs/DialogParts.h"
#include "dialogs/DialogText.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A file that does not exist has no valid modification time, which gives an empty text here.
QString ChangedText(const QString& path)
{
    return QLocale().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
}

// Gives the number alone; both pages put Message128 behind it themselves.
QString SizeText(const QString& path)
{
    return FormatNumber(int64_t(FileSizeOf(path)));
}

// The picture of path fitted into its panel; a picture that cannot be read leaves it empty.
void ShowFitted(QLabel* image, const QString& path)
{
    const QImage picture = LoadPicture(path);
    if (picture.isNull()) {
        image->clear();
        return;
    }
    // The label's size at this moment is the room for the picture, so the layout must have been
    // activated before the call.
    const QSize room = image->size();
    const TImageFit fit = FitImage(picture.size(), room, room);
    // The aspect ratio can be ignored here because FitImage has already settled the target size;
    // without stretch the picture goes in unscaled.
    image->setPixmap(QPixmap::fromImage(
        fit.stretch ? picture.scaled(fit.geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture));
}

QLabel* PicturePanel(QWidget* parent, const char* name)
{
    auto* image = Named(new QLabel(parent), name);
    image->setAlignment(Qt::AlignCenter);
    // A label leaves its background unpainted by default, so the gray set below would not show
    // without this.
    image->setAutoFillBackground(true);
    QPalette pal = image->palette();
    pal.setColor(QPalette::Window, Qt::gray);
    image->setPalette(pal);
    image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The picture never asks for room: it is fitted into what the panel has.
    image->setMinimumSize(1, 1);
    return image;
}

} // namespace

// Both pages are built whichever is shown, so the label pointers of either page are valid once the
// constructor is done.
TFileReplaceForm::TFileReplaceForm(QWidget* owner, const QString& existingFile, const QString& newFile)
    : QDialog(owner), ExistingFile(existingFile), NewFile(newFile)
{
    // No language-script section: the form's texts stay German in every language.
    setObjectName(QStringLiteral("FileReplaceForm"));
    setWindowTitle(QStringLiteral("Datei ersetzen"));
    // Only the part after the last dot counts: "a.tar.gz" gives ".gz". A name without a suffix
    // leaves ExistingExt empty rather than a lone dot.
    const QString suffix = QFileInfo(existingFile).suffix();
    ExistingExt = suffix.isEmpty() ? QString() : u'.' + suffix;

    PageControl = Named(new QStackedWidget(this), "PageControl");
    BuildNormalSheet();
    BuildBildSheet();
    // The new file has no say in the choice: a picture that is to replace a text file is still
    // asked about on the normal page.
    PageControl->setCurrentWidget(PreviewKind(ExistingExt) == 1 ? BildSheet : NormalSheet);

    ErsetzenButton = Named(new QPushButton(QStringLiteral("Ersetzen"), this), "ErsetzenButton");
    NichtErsetzenButton = Named(new QPushButton(QStringLiteral("Nicht ersetzen"), this), "NichtErsetzenButton");
    BitBtn1 = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BitBtn1");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    // Enter therefore answers "replace" unless another button has the focus.
    ErsetzenButton->setDefault(true);
    auto* buttonPanel = Named(new QWidget(this), "ButtonPanel");
    auto* buttons = new QHBoxLayout(buttonPanel);
    buttons->addStretch(1);
    buttons->addWidget(ErsetzenButton);
    buttons->addWidget(NichtErsetzenButton);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(HilfeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(buttonPanel);

    // The picture page takes 70 % of the screen, set before the window is shown.
    if (PageControl->currentWidget() == BildSheet) {
        // Without an owner the primary screen counts; if there is no screen at all, the window
        // keeps the size its layout gives it.
        if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
            const QSize avail = screen->availableGeometry().size();
            // Multiplying before dividing keeps the integer result exact enough: 1920 x 1040
            // becomes 1344 x 728, while 7 / 10 on its own would be 0.
            resize(avail.width() * 7 / 10, avail.height() * 7 / 10);
        }
    }

    // The three answers use QMessageBox codes, which differ from the 0 and 1 of QDialog's own
    // reject and accept, so ConfirmFileReplace can tell a button from a closed window.
    connect(ErsetzenButton, &QPushButton::clicked, this, [this] { done(QMessageBox::Yes); });
    connect(NichtErsetzenButton, &QPushButton::clicked, this, [this] { done(QMessageBox::No); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QMessageBox::Cancel); });
    // Help leaves the question open. The page is passed empty and the form's object name serves as
    // the anchor, so renaming the object changes the help target.
    connect(HilfeButton, &QPushButton::clicked, this, [this] { emit HelpRequested(QString(), objectName()); });
}

// Creates the labels that depend on the files without text; ShowNormalSheet fills them at the
// first show.
void TFileReplaceForm::BuildNormalSheet()
{
    NormalSheet = Named(new QWidget(PageControl), "NormalSheet");
    Label1 = Named(new QLabel(QStringLiteral("Dieser Ordner enthält bereits eine Datei mit dem Namen"), NormalSheet),
                   "Label1");
    FileNameLabel = Named(new QLabel(NormalSheet), "FileNameLabel");
    QFont bold = FileNameLabel->font();
    bold.setBold(true);
    FileNameLabel->setFont(bold);
    Label2 = Named(new QLabel(QStringLiteral("Möchten Sie die existierende Datei"), NormalSheet), "Label2");
    File1Symbol = Named(new QLabel(NormalSheet), "File1Symbol");
    File1GroesseLabel = Named(new QLabel(NormalSheet), "File1GroesseLabel");
    File1DatumLabel = Named(new QLabel(NormalSheet), "File1DatumLabel");
    Label3 = Named(new QLabel(QStringLiteral("mit dieser ersetzen?"), NormalSheet), "Label3");
    File2Symbol = Named(new QLabel(NormalSheet), "File2Symbol");
    File2GroesseLabel = Named(new QLabel(NormalSheet), "File2GroesseLabel");
    File2DatumLabel = Named(new QLabel(NormalSheet), "File2DatumLabel");
    auto* image2 = Named(new QLabel(NormalSheet), "Image2");
    image2->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    auto* grid = new QGridLayout(NormalSheet);
    grid->addWidget(image2, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(FileNameLabel, 1, 1, 1, 2);
    grid->addWidget(Label2, 2, 1, 1, 2);
    // Each file's icon spans two rows, with size and date beside it in column 2.
    grid->addWidget(File1Symbol, 3, 1, 2, 1);
    grid->addWidget(File1GroesseLabel, 3, 2);
    grid->addWidget(File1DatumLabel, 4, 2);
    grid->addWidget(Label3, 5, 1, 1, 2);
    grid->addWidget(File2Symbol, 6, 1, 2, 1);
    grid->addWidget(File2GroesseLabel, 6, 2);
    grid->addWidget(File2DatumLabel, 7, 2);
    // Spare width goes to the text column, so the icons stay at the left next to their texts.
    grid->setColumnStretch(2, 1);
    PageControl->addWidget(NormalSheet);
}

// Builds two group boxes of the same make, one for each file; ShowBildSheet supplies the names,
// dates and pictures later.
void TFileReplaceForm::BuildBildSheet()
{
    BildSheet = Named(new QWidget(PageControl), "BildSheet");
    auto* bildPanel = Named(new QWidget(BildSheet), "BildPanel");
    auto* image1 = Named(new QLabel(bildPanel), "Image1");
    image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    // The pointers are taken by reference, so one call creates a box with its three labels and
    // stores them in the form's members.
    const auto group = [&](QGroupBox*& box, const char* boxName, QLabel*& nameLabel, const char* labelName,
                           QLabel*& datePanel, const char* dateName, QLabel*& image, const char* imageName,
                           const QString& title) {
        box = Named(new QGroupBox(title, bildPanel), boxName);
        nameLabel = Named(new QLabel(box), labelName);
        // With an ignored width a long path cannot widen the box; ShowBildSheet shortens the text
        // to the width the label really gets.
        nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        datePanel = Named(new QLabel(box), dateName);
        datePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        image = PicturePanel(box, imageName);
        auto* v = new QVBoxLayout(box);
        v->addWidget(nameLabel);
        v->addWidget(datePanel);
        // Only the picture stretches, so it takes all the height the two text lines leave over.
        v->addWidget(image, 1);
    };
    // File2 is the new file and File1 the existing one; the row below puts the new one on the
    // left.
    group(File2GB, "File2GB", File2NameLabel, "File2NameLabel", File2DatumPanel, "File2DatumPanel", File2Image,
          "File2Image", QStringLiteral("Neue Datei"));
    group(File1GB, "File1GB", File1NameLabel, "File1NameLabel", File1DatumPanel, "File1DatumPanel", File1Image,
          "File1Image", QStringLiteral("Existierende Datei"));
    auto* row = new QHBoxLayout(bildPanel);
    row->addWidget(image1, 0, Qt::AlignTop);
    row->addWidget(File2GB, 1);
    row->addWidget(File1GB, 1);
    (new QVBoxLayout(BildSheet))->addWidget(bildPanel);
    PageControl->addWidget(BildSheet);
}

// Fills the visible page once. The base class handles the event first.
void TFileReplaceForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again, for instance when a minimised window is restored; the files are
    // not read a second time then.
    if (m_shown)
        return;
    m_shown = true;
    if (PageControl->currentWidget() == BildSheet)
        ShowBildSheet();
    else
        ShowNormalSheet();
}

void TFileReplaceForm::ShowNormalSheet()
{
    FileNameLabel->setText(QFileInfo(ExistingFile).fileName());
    const auto fill = [](QLabel* symbol, QLabel* size, QLabel* date, const QString& path) {
        size->setText(QStringLiteral("%1 %2").arg(SizeText(path), Message128));
        date->setText(QStringLiteral("%1 %2").arg(Message154, ChangedText(path)));
        // The icon is looked up by suffix, not by the file's content; if there is none, the label
        // stays without a picture.
        const QIcon icon = SysIcon(QFileInfo(path).suffix());
        if (!icon.isNull())
            symbol->setPixmap(icon.pixmap(SysIconSize(true)));
    };
    fill(File1Symbol, File1GroesseLabel, File1DatumLabel, ExistingFile);
    fill(File2Symbol, File2GroesseLabel, File2DatumLabel, NewFile);
}

void TFileReplaceForm::ShowBildSheet()
{
    // The layout gives each group box half of the room beside Image1.
    if (layout())
        layout()->activate();
    // Name and picture both depend on the current label sizes, which is why the layout is
    // activated before this runs.
    const auto fill = [](QLabel* image, QLabel* name, QLabel* date, const QString& path) {
        ShowFitted(image, path);
        // The path is cut to fit the label, and the tooltip keeps it in full.
        name->setText(MinimizeName(path, name->fontMetrics(), name->width()));
        name->setToolTip(path);
        date->setText(QStringLiteral("%1 %2, %3").arg(SizeText(path), Message128, ChangedText(path)));
    };
    fill(File2Image, File2NameLabel, File2DatumPanel, NewFile);
    fill(File1Image, File1NameLabel, File1DatumPanel, ExistingFile);
}

// Blocks until the question is answered. The form lives on the stack, so it and its help
// connection end with this call.
int ConfirmFileReplace(const QString& existingFile, const QString& newFile)
{
    // An open modal dialog is preferred as owner, so that the question appears above it and not
    // behind it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    // No window is active when, for example, another program has the focus. If no visible main
    // window turns up either, the owner stays null and the form opens without a parent.
    if (!owner) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(top) && top->isVisible()) {
                owner = top;
                break;
            }
    }
    TFileReplaceForm form(owner, existingFile, newFile);
    // Window-modal, so the help window it opens takes input while the question is shown.
    form.setWindowModality(Qt::WindowModal);
    QObject::connect(&form, &TFileReplaceForm::HelpRequested, &form,
                     [](const QString& page, const QString& anchor) { ShowHelp(page, anchor); });
    const int answer = form.exec();
    // The close box and Escape reject the window: that answers Cancel.
    return answer == QMessageBox::Yes || answer == QMessageBox::No ? answer : int(QMessageBox::Cancel);
}
