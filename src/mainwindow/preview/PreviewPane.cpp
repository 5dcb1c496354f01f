/*
 * Draws a document on one of several stacked pages and reports link clicks to the window through a
 * signal. The Show methods that load content bring their page to the front last, so a throw on the
 * way leaves the front page as it was. Every picture ends in SetPicture, which records its own
 * size and has FitPreviewPicture size the label; a resize of the scroll box fits again from that
 * recorded size. For a multi-page picture, PagePicture, the tabs and the shown page must agree; a
 * tab change then decodes just the chosen page. Text goes into TPreviewBrowser, which asks back
 * for pictures and style sheets through loadResource.
 */
#include "mainwindow/preview/PreviewPane.h"

#include "common/Messages.h"
#include "common/PictureLoad.h"
#include "common/Typen.h"
#include "dialogs/DialogParts.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/preview/PreviewDecisions.h"
#include "mainwindow/preview/TextPreview.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

QWidget* Sheet(QStackedWidget* pages, const char* name)
{
    auto* sheet = Named(new QWidget(pages), name);
    pages->addWidget(sheet);
    return sheet;
}

// A label on a page, centred; a link label shows as a link.
QLabel* PageLabel(QWidget* sheet, QVBoxLayout* layout, const QString& text, const char* name, bool link)
{
    auto* label = Named(new QLabel(text, sheet), name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (link) {
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("QLabel { color: palette(link); text-decoration: underline; }"));
    }
    layout->addWidget(label);
    return label;
}

} // namespace

TPreviewBrowser::TPreviewBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("ViewerBrowserAlt"));
    // With this off, QTextBrowser does not load a clicked link itself but still emits
    // anchorClicked, so the handler below decides what happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (IsInPageAnchor(link))
            scrollToAnchor(link.fragment());
        else
            emit linkHint(link.toString());
    });
    // Qt also emits highlighted with an empty URL when the mouse leaves a link, so the hint is
    // then an empty text.
    connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& link) { emit linkHint(link.toString()); });
}

QVariant TPreviewBrowser::loadResource(int type, const QUrl& name)
{
    // Counts refused requests too, since it runs before the checks.
    ++m_requests;
    // Pictures and style sheets of local files only; nothing from the network, no pages.
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return {};
    // Relative names are resolved against m_folder, so SetPageFolder has to run before the page is
    // set.
    const QByteArray bytes = LoadLocalResource(name, m_folder);
    if (bytes.isEmpty())
        return {};
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes);
    // QTextDocument decodes the raw bytes of a picture by itself; a style sheet is handed over as
    // decoded text above.
    return bytes;
}

TPreviewPane::TPreviewPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewerPane"));
    ViewerPageControl = Named(new QStackedWidget(this), "ViewerPageControl");

    GrafikSheet = Sheet(ViewerPageControl, "GrafikSheet");
    GrafikSB = Named(new QScrollArea(GrafikSheet), "GrafikSB");
    GrafikSB->setFrameShape(QFrame::NoFrame);
    // The label's size is set by FitPreviewPicture; a resizable widget would be stretched to the
    // viewport by the scroll area instead.
    GrafikSB->setWidgetResizable(false);
    VorschauImage = Named(new QLabel, "VorschauImage");
    VorschauImage->setScaledContents(true);
    GrafikSB->setWidget(VorschauImage);
    // Two filters are needed: the box itself reports changes of its outer size, which do not
    // depend on scroll bars coming and going, while wheel events arrive at the viewport.
    GrafikSB->installEventFilter(this);
    GrafikSB->viewport()->installEventFilter(this);
    MultiSeitenTab = Named(new QTabBar(GrafikSheet), "MultiSeitenTab");
    MultiSeitenTab->setShape(QTabBar::RoundedSouth);
    MultiSeitenTab->hide();
    auto* grafik = new QVBoxLayout(GrafikSheet);
    grafik->setContentsMargins(0, 0, 0, 0);
    grafik->setSpacing(0);
    grafik->addWidget(GrafikSB, 1);
    grafik->addWidget(MultiSeitenTab);
    // The tab bar emits currentChanged also while tabs are added and removed; m_fillingTabs keeps
    // that from decoding pages. MultiSeitenTabChange can throw, and an exception must not leave a
    // Qt slot, hence RunGuarded.
    connect(MultiSeitenTab, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_fillingTabs)
            RunGuarded([&] { MultiSeitenTabChange(index); }, this);
    });

    HTMLViewerSheet = Sheet(ViewerPageControl, "HTMLViewerSheet");
    ViewerBrowserAlt = new TPreviewBrowser(HTMLViewerSheet);
    auto* html = new QVBoxLayout(HTMLViewerSheet);
    html->setContentsMargins(0, 0, 0, 0);
    html->addWidget(ViewerBrowserAlt);
    connect(ViewerBrowserAlt, &TPreviewBrowser::linkHint, this, &TPreviewPane::SetStatusText);

    MP3Sheet = Sheet(ViewerPageControl, "MP3Sheet");
    new QVBoxLayout(MP3Sheet);

    VorschauUnbekanntSheet = Sheet(ViewerPageControl, "VorschauUnbekanntSheet");
    auto* unknown = new QVBoxLayout(VorschauUnbekanntSheet);
    unknown->addStretch(1);
    KeineVorschauLabel = PageLabel(VorschauUnbekanntSheet, unknown, QStringLiteral("Keine Vorschau"),
                                   "KeineVorschauLabel", false);
    KeineVorschauStartProgramLabel =
        PageLabel(VorschauUnbekanntSheet, unknown, QStringLiteral("Datei mit verknüpften Anwendungsprogramm öffnen"),
                  "KeineVorschauStartProgramLabel", true);
    unknown->addStretch(1);

    VorschauDateiExistiertNichtSheet = Sheet(ViewerPageControl, "VorschauDateiExistiertNichtSheet");
    auto* missing = new QVBoxLayout(VorschauDateiExistiertNichtSheet);
    missing->addStretch(1);
    DateiNichtGefundenTitel = PageLabel(VorschauDateiExistiertNichtSheet, missing, QStringLiteral("Datei nicht gefunden"),
                                        "DateiNichtGefundenTitel", false);
    DateiNichtGefundenLabel =
        PageLabel(VorschauDateiExistiertNichtSheet, missing, QString(), "DateiNichtGefundenLabel", true);
    missing->addStretch(1);

    VorschauKeinDokSheet = Sheet(ViewerPageControl, "VorschauKeinDokSheet");
    auto* none = new QVBoxLayout(VorschauKeinDokSheet);
    none->addStretch(1);
    KeinDokLabel = PageLabel(VorschauKeinDokSheet, none, QStringLiteral("Kein Dokument ausgewählt"), "KeinDokLabel", false);
    none->addStretch(1);

    // A QLabel has no clicked signal, so eventFilter turns a mouse release on these two into
    // openDocumentRequested.
    for (QLabel* link : {KeineVorschauStartProgramLabel, DateiNichtGefundenLabel})
        link->installEventFilter(this);

    DokInhaltStatusBar = Named(new QStatusBar(this), "DokInhaltStatusBar");
    DokInhaltStatusPanel0 = Named(new QLabel(DokInhaltStatusBar), "DokInhaltStatusPanel0");
    DokInhaltStatusBar->addWidget(DokInhaltStatusPanel0, 1);
    DokInhaltStatusBar->hide(); // the layout keeps it hidden

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ViewerPageControl, 1);
    layout->addWidget(DokInhaltStatusBar);
    // A QStackedWidget shows the first page added to it, here GrafikSheet, until another one is
    // chosen.
    ViewerPageControl->setCurrentWidget(VorschauKeinDokSheet);
}

TPreviewPane::~TPreviewPane() = default;

// Returning true ends the handling of an event; a resize goes on to the scroll area after the fit,
// because it still has to lay out its viewport and bars.
bool TPreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == KeineVorschauStartProgramLabel || watched == DateiNichtGefundenLabel) &&
        event->type() == QEvent::MouseButtonRelease) {
        emit openDocumentRequested();
        return true;
    }
    // The box already has its new size when the resize event arrives, so the fit can read
    // GrafikSB->size().
    if (watched == GrafikSB && event->type() == QEvent::Resize)
        FitPreviewPicture(); // GrafikSBResize
    if (watched == GrafikSB->viewport() && event->type() == QEvent::Wheel) {
        // Three steps of the bar per notch, down or up.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = GrafikSB->verticalScrollBar();
        // Qt reports 120 units per wheel notch, positive when turned up. For example, -240 gives
        // -2 notches and moves the bar 6 single steps down. Less than a full notch, such as 40
        // from a fine-grained device, divides to 0 and is left to the scroll area's own scrolling.
        const int notches = wheel->angleDelta().y() / 120;
        if (notches != 0) {
            bar->setValue(bar->value() - notches * 3 * bar->singleStep());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPreviewPane::ShowNoDocument() { ViewerPageControl->setCurrentWidget(VorschauKeinDokSheet); }

void TPreviewPane::ShowFileMissing(const QString& path)
{
    DateiNichtGefundenLabel->setText(path);
    ViewerPageControl->setCurrentWidget(VorschauDateiExistiertNichtSheet);
}

void TPreviewPane::ShowUnknown() { ViewerPageControl->setCurrentWidget(VorschauUnbekanntSheet); }

void TPreviewPane::ShowMusicPage() { ViewerPageControl->setCurrentWidget(MP3Sheet); }

void TPreviewPane::ShowPicture(const QString& path)
{
    PagePicture.reset();
    QImage first;
    const int pages = PicturePageCount(path);
    // The paged picture is kept only once page 1 has been decoded; if that fails, paged is
    // destroyed here and the plain load below gets its try.
    if (pages > 1) {
        auto paged = std::make_unique<TPagePicture>(path, pages);
        first = paged->Page(1);
        if (!first.isNull()) {
            PagePicture = std::move(paged);
            FillPageTabs(pages);
        }
    }
    if (first.isNull()) {
        // One page, or the pages could not be read one by one: the plain load.
        FillPageTabs(0);
        QString error;
        first = LoadPicture(path, &error);
        // Thrown before SetPicture, so the label still holds the earlier picture and its size.
        if (first.isNull())
            throw EFehler(QStringLiteral("%1\n%2").arg(path, error));
    }
    SetPicture(std::move(first));
    ViewerPageControl->setCurrentWidget(GrafikSheet);
}

void TPreviewPane::ShowPage(QImage page)
{
    PagePicture.reset();
    FillPageTabs(0);
    SetPicture(std::move(page));
    ViewerPageControl->setCurrentWidget(GrafikSheet);
}

// Takes ownership of pages, which must not be null. Page 1 is decoded before anything is changed,
// so on a throw the earlier picture, its tabs and its PagePicture all stay.
void TPreviewPane::ShowPages(std::unique_ptr<TPagePicture> pages)
{
    QString error;
    QImage first = pages->Page(1, &error);
    if (first.isNull())
        throw EFehler(error);
    PagePicture = std::move(pages);
    // The count is read through PagePicture because pages is null after the move.
    FillPageTabs(PagePicture->PageCount());
    SetPicture(std::move(first));
    ViewerPageControl->setCurrentWidget(GrafikSheet);
}

void TPreviewPane::SetPicture(QImage picture)
{
    // The size has to be taken before the picture is moved away, and FitPreviewPicture below works
    // from it.
    m_pictureSize = picture.size();
    // Moved into the pixmap: a large picture is not copied once more.
    VorschauImage->setPixmap(QPixmap::fromImage(std::move(picture)));
    FitPreviewPicture();
}

// Rebuilds the tabs with the first one current and shows no page itself: the caller sets the
// picture of page 1. A count of 0 clears the bar, and a bar with fewer than two tabs is hidden.
void TPreviewPane::FillPageTabs(int count)
{
    m_fillingTabs = true;
    while (MultiSeitenTab->count() > 0)
        MultiSeitenTab->removeTab(0);
    for (int n = 1; n <= count; ++n)
        MultiSeitenTab->addTab(PageTabText(n));
    MultiSeitenTab->setCurrentIndex(count > 0 ? 0 : -1);
    m_fillingTabs = false;
    MultiSeitenTab->setVisible(count > 1);
}

// Changing a tab's text does not change the current index, so no page is decoded again.
void TPreviewPane::TranslatePageTabs()
{
    for (int i = 0; i < MultiSeitenTab->count(); ++i)
        MultiSeitenTab->setTabText(i, PageTabText(i + 1));
}

// Tabs count from 0 and pages from 1, so index 2 shows page 3. Without a paged picture, or past
// its last page, nothing happens. A page that cannot be decoded throws before SetPicture, and the
// earlier picture stays on the label.
void TPreviewPane::MultiSeitenTabChange(int index)
{
    const int page = index + 1;
    if (!PagePicture || PagePicture->PageCount() < page)
        return;
    QString error;
    QImage picture = PagePicture->Page(page, &error);
    if (picture.isNull())
        throw EFehler(QStringLiteral("%1\n%2").arg(PagePicture->Path(), error));
    SetPicture(std::move(picture));
}

void TPreviewPane::FitPreviewPicture()
{
    // Scaling never fails the preview: the picture keeps its last size.
    const std::optional<QSize> size = ::FitPreviewPicture(m_pictureSize, GrafikSB->size(), ScalePictures);
    if (!size)
        return;
    VorschauImage->setScaledContents(ScalePictures);
    VorschauImage->move(0, 0);
    VorschauImage->resize(*size);
    // Each fit starts at the top left again, so a newly chosen page is not shown at the scroll
    // position of the one before.
    GrafikSB->horizontalScrollBar()->setValue(0);
    GrafikSB->verticalScrollBar()->setValue(0);
}

QImage TPreviewPane::Picture() const
{
    // The pixmap keeps the picture's full resolution, since fitting changes just the label's size;
    // before the first picture the result is a null image.
    return VorschauImage->pixmap().toImage();
}

void TPreviewPane::ShowText(const QString& path)
{
    ViewerBrowserAltDownloadBegin();
    const TTextPreview text = LoadTextPreview(path);
    // Has to come before setHtml, which can already ask for the page's pictures and style sheets.
    ViewerBrowserAlt->SetPageFolder(QFileInfo(path).absolutePath());
    switch (text.Kind) {
    case TTextPreview::TKind::Html:
        ViewerBrowserAlt->setHtml(text.Text);
        break;
    case TTextPreview::TKind::Plain:
        // Set as plain text so that tags in the file show as written and are not rendered.
        ViewerBrowserAlt->setPlainText(text.Text);
        break;
    case TTextPreview::TKind::Binary:
    case TTextPreview::TKind::Unreadable:
        ViewerBrowserAlt->setPlainText(Message148);
        break;
    }
    ViewerPageControl->setCurrentWidget(HTMLViewerSheet);
    ViewerBrowserAltDownloadComplete(path);
}

void TPreviewPane::SetStatusText(const QString& text)
{
    DokInhaltStatusPanel0->setText(text);
    // Paints at once instead of waiting for the event loop, which does not run while ShowText
    // loads a file; a hidden bar paints nothing.
    DokInhaltStatusBar->repaint();
}

void TPreviewPane::ViewerBrowserAltDownloadBegin() { SetStatusText(Message74); }

void TPreviewPane::ViewerBrowserAltDownloadComplete(const QString& path) { SetStatusText(path); }
