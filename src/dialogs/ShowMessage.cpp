/*
 * Shows a modal box without an icon and returns once the user has dismissed it.
 */
#include "dialogs/ShowMessage.h"

#include "common/StartupGlobals.h"

#include <QApplication>
#include <QMessageBox>

void ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(MessageBoxTitle), text, QMessageBox::Ok, parent);
    box.exec();
}
