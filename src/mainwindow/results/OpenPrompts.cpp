/*
 * Builds each warning box on the stack and blocks in exec until it is answered; for the question,
 * closing the box or choosing No both come back as false.
 */
#include "mainwindow/results/OpenPrompts.h"

#include "common/StartupGlobals.h"

#include <QApplication>
#include <QMessageBox>

bool AskOpenProgramBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(MessageBoxTitle), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void ShowOpenMessageBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(MessageBoxTitle), text, QMessageBox::Ok, parent);
    box.exec();
}
