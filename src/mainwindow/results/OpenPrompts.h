#pragma once
// The message boxes of opening documents: the question before a program is started (No is
// the default) and the notice that something could not be opened.

#include <QString>

class QWidget;

bool AskOpenProgramBox(QWidget* parent, const QString& text);
void ShowOpenMessageBox(QWidget* parent, const QString& text);
