#pragma once
// Picks a folder that holds a database ("Kartov.krt", else "KartovP.krt") and answers its
// description. The caller connects the database after OK.

#include "common/Typen.h"
#include "database/ServerInfo.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class TFolderTree;

class TDBConnectForm : public QDialog {
    Q_OBJECT
public:
    explicit TDBConnectForm(QWidget* owner);

    TFolderTree* DirBaum = nullptr;
    QLabel* HilfeLabel = nullptr;
    QLabel* OrdnerLabel = nullptr;
    QLabel* OrdnerNameLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QLabel* StatusNameLabel = nullptr;
    QLabel* DBLabel = nullptr;
    QLabel* DBNameLabel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    QString FolderPath; // the focused folder, expanded
    QString DBFileName; // the database file last tried
    TServerInfo ServerInfo;

    // Shows the engine's error for a file that exists but cannot be read.
    std::function<void(const QString& text)> ShowError;

    void DirBaumFocusChanged();
    void OKButtonClick();

signals:
    void HelpRequested(const QString& page, const QString& anchor);

private:
    TErrorPrompt Prompt() const;
    // Fills info from DBFileName and shows the outcome; true when a database was found.
    bool Probe(TServerInfo& info);
    void ShowFound(bool found, const QString& description);
};
