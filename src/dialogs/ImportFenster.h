#pragma once
// The import of an export folder into an open database, below the focused category or at the
// database's top level; the folder's files can first be copied below the database's default
// document folder, so the documents are catalogued there instead of on the medium.

#include "common/Typen.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TImportForm : public QDialog {
    Q_OBJECT
    // The line for a link in the export folder that the copy did not follow ("%s": its name).
    Q_PROPERTY(QString LinkNotCopiedText MEMBER LinkNotCopiedText)
public:
    TImportForm(QWidget* owner, const TServerInfo& info, const TEntryInfo& parent);

    QLabel* HilfeLabel = nullptr;
    QGroupBox* ImportDB = nullptr;
    QLabel* ImportDBLabel = nullptr;
    QLabel* ParentEntryLabel = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* OptionenGB = nullptr;
    QCheckBox* CopyDocsCB = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* DocCopyOrdnerWaehlenButton = nullptr;
    QLineEdit* DocCopyOrdnerEdit = nullptr;
    QGroupBox* ImportOrdnerGB = nullptr;
    QPushButton* ImportOrdnerWaehlenButton = nullptr;
    QLabel* ImportPathLabel = nullptr;
    QLabel* ImportPathStatusLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* SchliessenButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    QString LinkNotCopiedText;
    bool AbortFlag = false;
    TEntryInfo TargetEntry;
    TServerInfo ServerInfo;

    // After an import the window shows what came in: the database's root rebuilt, or the
    // target's branch reloaded and expanded.
    std::function<void(const TServerInfo& info, const TEntryInfo& target)> ImportDone;
    std::function<QString(const QString& initial, const QString& caption)> ChooseFolder;
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;

    // The import folder (the label shows it).
    QString ImportFolder() const { return m_importFolder; }
    void SetImportFolder(const QString& folder);
    bool Running() const { return m_running; }

    void CheckImportFolder();
    void ImportOrdnerWaehlenButtonClick();
    void DocCopyOrdnerWaehlenButtonClick();
    void CopyDocsCBClick();
    void StartButtonClick();
    void AbbruchButtonClick();

signals:
    void HelpRequested(const QString& page, const QString& anchor);
    void StatusChanged(const QString& text);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetStatus(const QString& text);
    void RunImport(QString dbFile, const QString& copyFolder);

    QString m_importFolder;
    bool m_running = false;
    QStringList m_linksNotCopied; // the lines of the last copy
};

// The proposed copy folder below a database's default document folder.
QString DefaultImportCopyFolder(const QString& base);
