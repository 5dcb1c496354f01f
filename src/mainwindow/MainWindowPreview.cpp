// The preview pane's two tabs and how a document comes to them: every selection only names
// the document, and a short timer shows it, so fast selection changes load nothing between.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/results/ResultList.h"

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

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
    if (!Info.FullPath.isEmpty() && Info.FullPath == CurrentDocument.FullPath)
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
    ShowPreviewContent(false);
    ShowDocumentProperties(false);
}

void TMainForm::ShowPreviewContent(bool /*Force*/)
{
    // The content pages come with the preview pane; until then the content tab stays empty.
}
