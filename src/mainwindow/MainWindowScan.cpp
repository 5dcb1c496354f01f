// Scanning into a pending new document: the scanner choice, the scan with its notice while the
// window is disabled, the pages as they arrive, and the writing of the scanned document when
// it is taken over.
#include "mainwindow/MainWindow.h"

#include "common/IniFile.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/Typen.h"
#include "dialogs/ScanStatusFenster.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/preview/PreviewPane.h"
#include "mainwindow/scan/ScanAcquireForm.h"
#include "mainwindow/scan/ScanSourceForm.h"
#include "mainwindow/scan/ScanWriter.h"
#include "mainwindow/tree/CategoryTree.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWindow>

namespace {

const QString kScannerSection = QStringLiteral("SCANNER");
const QString kDeviceKey = QStringLiteral("Device");

// A window of its own (not a child of the main window, which is disabled meanwhile, and Qt
// disables child windows with their parent) that still stays in front of it, centred on it.
void PlaceOver(QWidget& window, QWidget& owner)
{
    window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(owner.windowHandle());
    window.adjustSize();
    QRect frame = window.frameGeometry();
    frame.moveCenter(owner.frameGeometry().center());
    window.move(frame.topLeft());
}

// While a scan runs: the hourglass, the notice, and the window disabled; all undone in every
// case when the scope ends.
class TScanRunScope {
public:
    explicit TScanRunScope(TMainForm& form, QPointer<TScanStatusForm>& notice) : m_form(form), m_notice(notice)
    {
        m_notice = new TScanStatusForm(nullptr);
        PlaceOver(*m_notice, m_form);
        m_notice->show();
        Delay(10); // so that it paints
        m_form.setEnabled(false);
    }
    ~TScanRunScope()
    {
        m_form.setEnabled(true);
        delete m_notice.data();
        m_notice = nullptr;
    }
    TScanRunScope(const TScanRunScope&) = delete;
    TScanRunScope& operator=(const TScanRunScope&) = delete;

private:
    TCursorScope m_cursor{Qt::WaitCursor};
    TMainForm& m_form;
    QPointer<TScanStatusForm>& m_notice;
};

// The scanner's device is closed again when the scan ends, also by an error.
struct TDeviceScope {
    TScanner& Scanner;
    ~TDeviceScope() { Scanner.Close(); }
};

QString SavedScanDevice() { return IniFile ? IniFile->ReadString(kScannerSection, kDeviceKey, QString()) : QString(); }

} // namespace

void TMainForm::CreateScanActions()
{
    auto* scan = new QAction(QStringLiteral("Scannen"), this);
    scan->setObjectName(QStringLiteral("DokScannenAction"));
    m_actions->Register(scan->objectName(), scan, [this] { DokScannenActionExecute(); });
    auto* choose = new QAction(QStringLiteral("Scanner auswählen..."), this);
    choose->setObjectName(QStringLiteral("ScannerWaehlenAction"));
    m_actions->Register(choose->objectName(), choose, [this] { ScannerWaehlenActionExecute(); });

    WriteScannedDocument = [this](const QString& fileName) { return WriteScanDocument(fileName); };
    ScanMessage = [](const QString& text) { QMessageBox::warning(nullptr, MsgDlgWarning, text); };
}

void TMainForm::ScannerWaehlenActionExecute()
{
    const QList<TScanDevice> devices = Scanner ? Scanner->Devices() : QList<TScanDevice>();
    if (devices.isEmpty()) {
        ScanMessage(Message156);
        return;
    }
    TScanSourceForm form(this, devices, SavedScanDevice());
    const int answer = ShowScanSourceDialog ? ShowScanSourceDialog(form) : form.exec();
    if (answer == QDialog::Accepted && IniFile)
        IniFile->WriteString(kScannerSection, kDeviceKey, form.Device);
}

bool TMainForm::AcquireScan(TScanState& State)
{
    const QList<TScanDevice> devices = Scanner->Devices();
    if (devices.isEmpty())
        throw EFehler(Message156);
    QString name = SavedScanDevice();
    if (std::none_of(devices.begin(), devices.end(), [&](const TScanDevice& d) { return d.Name == name; }))
        name = devices.first().Name;
    QString error;
    if (!Scanner->Open(name, &error))
        throw EFehler(QStringLiteral("%1\n%2").arg(name, error));
    const TDeviceScope device{*Scanner};
    TScanAcquireForm form(*Scanner, [this, &State](const QImage& page, double xDpi, double yDpi) {
        ScanPageReceived(page, xDpi, yDpi, State);
    });
    PlaceOver(form, *this);
    // The scan dialog is the driver's in other programs: it keeps the normal cursor.
    const TCursorScope arrow(Qt::ArrowCursor);
    const int answer = ShowScanDialog ? ShowScanDialog(form) : form.exec();
    return answer == QDialog::Accepted;
}

void TMainForm::DokScannenActionExecute()
{
    if (!Baum1->FocusedNode() || !Scanner)
        return;
    // A new scan collects into a state of its own; the pending scan, its marks and its page
    // stay until a page of the new one has arrived.
    TScanState fresh = TScanState::Fresh();
    bool taken = false;
    {
        const TScanRunScope running(*this, ScanNotice);
        taken = AcquireScan(fresh);
    }
    if (!taken || fresh.PageCount == 0)
        return;

    ScanState = std::move(fresh);
    if (ScanState.PageCount == 1) {
        ScanState.PageStream.reset();
        ScanState.MultiPage = false;
        ViewerPane->ShowPage(ScanState.PageGraphic.Image);
    } else {
        ViewerPane->ShowPages(std::make_unique<TPagePicture>(ScanState.PageStream->Bytes()));
    }
    // Marks the focused category, makes the pending document and proposes its path; nothing
    // when the node belongs to no database.
    StartNewDocument(2, nullptr);
    if (!PendingDocument || PendingDocument->Kind != 2)
        return;
    PlugInPageControl->setCurrentWidget(DokInhaltSheet);
    ViewerPane->ViewerPageControl->setCurrentWidget(ViewerPane->GrafikSheet);
    ViewerPane->FitPreviewPicture();
    DescEdit->setModified(true);
    DescEdit->selectAll();
    DescEdit->setFocus();
}

void TMainForm::ScanPageReceived(const QImage& Page, double XDpi, double YDpi, TScanState& State)
{
    QString error;
    // A page the stream refuses is reported; the pages before it stay.
    if (!AddScannedPage(State, Page, XDpi, YDpi, &error))
        ScanMessage(error);
}

QString TMainForm::WriteScanDocument(const QString& FileName)
{
    QString finalName;
    QString error;
    switch (WriteScanFile(ScanState, Optionen.ScanSaveFormat, FileName, finalName, error)) {
    case TScanWriteResult::Written:
        return finalName;
    case TScanWriteResult::ColourRefused:
        PropertiesMessage(QStringLiteral("Falsches Farb-Format für JPG-Grafik"));
        return {};
    case TScanWriteResult::NothingToWrite:
        return {};
    case TScanWriteResult::NameTaken:
    case TScanWriteResult::NoFreeName:
    case TScanWriteResult::Failed:
        PropertiesMessage(error);
        return {};
    }
    return {};
}
