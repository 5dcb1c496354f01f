#pragma once
// The category assistant: turns a folder and, optionally, its sub-folders into categories below
// a parent category and assigns each folder's files to its category, all in one transaction.
// One run per opening; the caller reads Success and CreatedEntry afterwards.

#include "dialogs/AssistantForm.h"

#include "common/Typen.h"

class QCheckBox;
class QGroupBox;
class TElidedLabel;

class TVerzeichnisWizardForm : public TAssistantForm {
    Q_OBJECT
public:
    TVerzeichnisWizardForm(QWidget* owner, const TServerInfo& info, const TEntryInfo& parent, const QString& folder);

    QGroupBox* StatusGB = nullptr;
    TElidedLabel* CurrentDirLabel = nullptr;
    QLabel* DirCountLabel = nullptr;
    QLabel* CompleteFileCountLabel = nullptr;
    TElidedLabel* OrdnerLabel = nullptr;
    QPushButton* OrdnerWaehlenButton = nullptr;
    QCheckBox* UnterordnerCB = nullptr;
    QCheckBox* NurKatCB = nullptr;
    QLabel* ZielDBLabel = nullptr;
    QLabel* ParentEntryLabel = nullptr;

    TServerInfo ServerInfo;
    QString Folder; // ends in "/"
    int32_t ParentEntID = 0;
    int DirCount = 0;
    int FileCount = 0;
    TEntryInfo CreatedEntry;

    void OrdnerWaehlenButtonClick();
    void StartButtonClick();
};
