// The preview pane's two tabs and how a document comes to them: every selection only names
// the document, and a short timer shows it, so fast selection changes load nothing between.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/preview/PreviewDecisions.h"
#include "mainwindow/results/ResultList.h"

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kViewerDelayMs = 100;

QWidget* NamedSheet(const char* name, QWidget* parent)
{
    auto* sheet = new QWidget(parent);
    sheet->setObjectName(QLatin1String(name));
    return sheet;
}

} // namespace

TFileInfo TMainForm::NoDocument()
{
    TFileInfo none;
    none.ServerID = -1;
    none.FileID = -1;
    none.DirID = -1;
    return none;
}

void TMainForm::CreatePreviewPages()
{
    PlugInPageControl = new QTabWidget(MainLayout.VorschauSlot);
    PlugInPageControl->setObjectName(QStringLiteral("PlugInPageControl"));
    PlugInPageControl->setTabPosition(QTabWidget::South);
    DokInhaltSheet = NamedSheet("DokInhaltSheet", PlugInPageControl);
    DokEigenschaftenSheet = NamedSheet("DokEigenschaftenSheet", PlugInPageControl);
    PlugInPageControl->addTab(DokInhaltSheet, QStringLiteral("Inhalt"));
    PlugInPageControl->addTab(DokEigenschaftenSheet, QStringLiteral("Eigenschaften"));
    PutIntoSlot(MainLayout.VorschauSlot, PlugInPageControl);

    ViewerTimer = new QTimer(this);
    ViewerTimer->setObjectName(QStringLiteral("ViewerTimer"));
    ViewerTimer->setSingleShot(true);
    ViewerTimer->setInterval(kViewerDelayMs);
    connect(ViewerTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { ViewerTimerTimer(); }, this); });

    connect(FileList1, &TResultList::previewRequested, this,
            [this](const TFileInfo& rec) { RunGuarded([&] { RequestPreview(rec); }, this); });
}

void TMainForm::RequestPreview(const TFileInfo& Info)
{
    // The same path as another record (a written document after its proposal) starts anew.
    if (!StartsNewCycle(CurrentDocument, Info))
        return;
    CurrentDocument = Info;
    PreviewShown = false;
    PropertiesShown = false;
    ViewerTimer->stop();
    ViewerTimer->start();
}

void TMainForm::ViewerTimerTimer()
{
    ViewerTimer->stop();
    // A content that cannot be shown still lets the properties and the header follow, so
    // they never keep the previous document's texts; its error is shown afterwards.
    std::exception_ptr contentError;
    try {
        ShowPreviewContent(false);
    } catch (...) {
        contentError = std::current_exception();
    }
    ShowDocumentProperties(false);
    ShowPreviewHeader();
    if (contentError)
        std::rethrow_exception(contentError);
}
