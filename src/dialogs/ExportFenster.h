#pragma once
// The export of the marked categories of one database, with the documents of the result list,
// into an export folder; optionally as a CD that carries the program. A failed or cancelled
// run deletes exactly the files it made; a complete run leaves Start disabled.

#include "common/Typen.h"
#include "database/ExportTypes.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TRadioGroup;

class TExportForm : public QDialog {
    Q_OBJECT
public:
    TExportForm(QWidget* owner, const TServerInfo& info, const QString& title, bool cdExport,
                const QString& markedText);

    QLabel* HilfeLabel = nullptr;
    QGroupBox* ExportDBGB = nullptr;
    QLabel* ExportDBLabel = nullptr;
    QLabel* EntryLabel = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* KartovGB = nullptr;
    TRadioGroup* WelcheDateienRG = nullptr;
    QLabel* DBNameLabel = nullptr;
    QLineEdit* DBNameEdit = nullptr;
    QCheckBox* MitKartovCB = nullptr;
    QPushButton* LogoWaehlenButton = nullptr;
    QLabel* LogoLabel = nullptr;
    QLabel* LogoNameLabel = nullptr;
    QLabel* EMailLabel = nullptr;
    QLineEdit* EMailEdit = nullptr;
    QGroupBox* ZielDirGB = nullptr;
    QPushButton* ExportOrdnerWaehlenButton = nullptr;
    QLineEdit* ExportOrdnerEdit = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* ProtokollButton = nullptr;
    QPushButton* SchliessenButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    bool AbortFlag = false;
    QStringList ProtocolLines;
    TServerInfo ServerInfo;

    // What the window gives the run: its tree in tree order and its list in list order.
    std::function<void(TExportEntries& tree, TExportDocuments& list)> CollectExportData;
    // Shows the export folder in the window's explorer after a run.
    std::function<void(const QString& folder)> ShowExportFolder;
    // The folder chooser (start, caption) and the logo file chooser; '' when cancelled.
    std::function<QString(const QString& initial, const QString& caption)> ChooseFolder;
    std::function<QString()> ChooseLogoFile;
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;
    std::function<void(const QStringList& lines)> ShowProtocolWindow;

    QString DefaultExportFolder() const;
    bool Running() const { return m_running; }

    void MitKartovCBClick();
    void ExportOrdnerWaehlenButtonClick();
    void LogoWaehlenButtonClick();
    void StartButtonClick();
    void AbbruchButtonClick();
    void ProtokollButtonClick();

signals:
    void HelpRequested(const QString& page, const QString& anchor);
    // The status line changed (tests cancel a run from here).
    void StatusChanged(const QString& text);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetStatus(const QString& text);
    void RunExport(const QString& folder, QStringList& created, bool& hadErrors);
    void DeleteCreatedFiles(const QStringList& created);

    bool m_running = false;
};

// Why a logo file is refused ('' when it can be taken): larger than MaxLogoWidth x 30 pixels
// (Message160), or no picture that can be read (the reader's reason). Only the file's header
// is read.
QString LogoRefusal(const QString& file);
