#pragma once
// The file-type assistant: assigns the files of a folder tree, optionally only those of chosen
// extensions, to the target categories in one transaction. It can run again.

#include "dialogs/AssistantForm.h"

#include "common/Typen.h"

class QCheckBox;
class QGroupBox;
class TElidedLabel;
class TFilterFrame;

class TZuordnungsWizardForm : public TAssistantForm {
    Q_OBJECT
public:
    TZuordnungsWizardForm(QWidget* owner, const TServerInfo& info, const TEntryInfos& entries, const QString& folder);

    TElidedLabel* CurrentDirLabel = nullptr;
    QLabel* CompleteFileCountLabel = nullptr;
    TElidedLabel* OrdnerLabel = nullptr;
    QPushButton* OrdnerWaehlenButton = nullptr;
    QCheckBox* UnterordnerCB = nullptr;
    QCheckBox* FilterCB = nullptr;
    TFilterFrame* FilterFrame = nullptr;
    QLabel* ZielDBLabel = nullptr;
    QLabel* ZielEntryLabel = nullptr;

    TServerInfo ServerInfo;
    TEntryInfos TargetEntries;
    QString Folder; // ends in "/"
    int FileCount = 0;

    void FilterCBClick();
    void OrdnerWaehlenButtonClick();
    void StartButtonClick();
};
