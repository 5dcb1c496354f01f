#pragma once
// The scanner choice: the devices SANE lists, the chosen one marked. The dialog only reports
// the choice; the caller stores it.

#include "mainwindow/scan/Scanner.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TScanSourceForm : public QDialog {
    Q_OBJECT
public:
    TScanSourceForm(QWidget* owner, const QList<TScanDevice>& devices, const QString& current);

    // After OK: the chosen device's name.
    QString Device;

    QLabel* Label1 = nullptr;
    QListWidget* GeraeteListe = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;

private:
    void OKButtonClick();
};
