#pragma once
// A plain message box with the program's name as caption and an OK button: the dialogs'
// way of naming why they refuse.

#include <QString>

class QWidget;

void ShowMessage(QWidget* parent, const QString& text);
