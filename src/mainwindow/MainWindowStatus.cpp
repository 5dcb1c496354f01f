// The status bar's text, the busy state and the busy cursor of long operations.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"

#include <QLabel>

QString TMainForm::StatusText(uint8_t State)
{
    switch (State) {
    case 0: return Message20;
    case 1: return Message21;
    case 2: return Message22;
    case 3: return Message23;
    case 4: return Message24;
    case 5: return Message25;
    case 6: return Message61;
    case 7: return Message120;
    case 8: return Message122;
    default: return QString();
    }
}

void TMainForm::SetStatus(uint8_t State, Qt::CursorShape Cursor)
{
    // Operations nest: the end of an inner one shows the outer one's text again and keeps
    // the window busy; the cursor pushed by each start is popped by its end.
    const TStatusNesting::TStep step = m_status.Set(State);
    MainLayout.StatusPanel0->setText(StatusText(step.Shown));
    Delay(1); // the text is painted before the work starts
    if (step.Cursor == TStatusNesting::TCursorStep::Push)
        PushCursor(Cursor);
    else if (step.Cursor == TStatusNesting::TCursorStep::Pop)
        PopCursor();
    StatusBusy = m_status.Busy();
}
