#pragma once
// The default-folder assistant: catalogues every file of each writable database's default
// folder that the database does not hold yet. It starts by itself half a second after it
// opened and closes itself two seconds after its run.

#include "dialogs/AssistantForm.h"

class QGroupBox;
class TElidedLabel;
class QTimer;

class TStdAblageAssistentForm : public TAssistantForm {
    Q_OBJECT
public:
    explicit TStdAblageAssistentForm(QWidget* owner);

    TElidedLabel* CurrentDirLabel = nullptr;
    QLabel* CompleteFileCountLabel = nullptr;
    QLabel* ZielDBLabel = nullptr;
    TElidedLabel* OrdnerLabel = nullptr;
    QTimer* StartTimer = nullptr; // 500 ms, running from creation
    QTimer* CloseTimer = nullptr; // 2000 ms, started when the run ended

    int NewCount = 0;

    void StartButtonClick();

private:
    bool m_started = false;
};
