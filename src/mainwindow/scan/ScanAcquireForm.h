#pragma once
// The scan dialog in place of a driver's own: mode, bit depth, resolution and source of the
// open device, and the buttons that bring pages. "Scannen" reads one page from the flatbed,
// or pages until the feeder is empty; "Anhalten" stops a reading; "Fertig" ends the scan with
// the pages received; "Abbrechen" (also Escape and the close box) stops and ends it, and the
// caller drops the pages. Every page goes to the page sink as it arrives.

#include "mainwindow/scan/Scanner.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TScanAcquireForm : public QDialog {
    Q_OBJECT
    // Status texts; the language script replaces them. %1 is a number or the device's text.
    Q_PROPERTY(QString PagesText MEMBER PagesText)
    Q_PROPERTY(QString ReadingText MEMBER ReadingText)
    Q_PROPERTY(QString NoDocumentsText MEMBER NoDocumentsText)
    Q_PROPERTY(QString CancelledText MEMBER CancelledText)
    Q_PROPERTY(QString ErrorText MEMBER ErrorText)
public:
    using TPageSink = std::function<void(const QImage& page, double xDpi, double yDpi)>;
    // The device of scanner is open; owner may be none (the window that starts a scan is
    // disabled meanwhile, and would disable its child windows with it).
    TScanAcquireForm(TScanner& scanner, TPageSink onPage, QWidget* owner = nullptr);
    ~TScanAcquireForm() override;

    QString PagesText = QStringLiteral("Gescannte Seiten: %1");
    QString ReadingText = QStringLiteral("Scanne Seite %1...");
    QString NoDocumentsText = QStringLiteral("Im Einzug liegt kein Blatt.");
    QString CancelledText = QStringLiteral("Der Scan wurde angehalten.");
    QString ErrorText = QStringLiteral("Der Scanner meldet einen Fehler: %1");

    QLabel* GeraetLabel = nullptr;
    QLabel* ModusLabel = nullptr;
    QComboBox* ModusBox = nullptr;
    QLabel* TiefeLabel = nullptr;
    QComboBox* TiefeBox = nullptr;
    QLabel* AufloesungLabel = nullptr;
    QComboBox* AufloesungBox = nullptr;
    QLabel* QuelleLabel = nullptr;
    QComboBox* QuelleBox = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* ScanButton = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* FertigButton = nullptr;
    QPushButton* AbbruchButton = nullptr;

    int PagesReceived() const { return m_pages; }
    bool Reading() const { return m_scanner.Reading(); }
    // The last reading's end and the device's text of an error.
    TScanEnd LastEnd() const { return m_lastEnd; }
    const QString& LastError() const { return m_lastError; }

    void ScanButtonClick();
    void StopButtonClick();
    void reject() override;

signals:
    // A reading has ended (after its pages went to the sink).
    void readingFinished();

private:
    void FillOptions();
    void ApplyChoice(const char* option, const QVariant& value);
    void UpdateButtons();
    void ShowStatus(const QString& text, bool error);
    void PageArrived(const QImage& page, double xDpi, double yDpi);
    void ReadingEnded(TScanEnd end, const QString& error, int pages);

    TScanner& m_scanner;
    TPageSink m_onPage;
    int m_pages = 0;
    TScanEnd m_lastEnd = TScanEnd::Done;
    QString m_lastError;
    bool m_filling = false;
};
