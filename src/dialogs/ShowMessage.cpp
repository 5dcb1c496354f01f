/*
 * Builds a parented box on the stack and blocks in exec() until it closes.
 */
#include "dialogs/ShowMessage.h"

#include <QApplication>
#include <QMessageBox>

void ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}
