#pragma once
// The lines the last export recorded, in a resizable window of their own.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TProtokollForm : public QDialog {
    Q_OBJECT
public:
    explicit TProtokollForm(QWidget* owner);

    QListWidget* Liste = nullptr;
    QPushButton* AbbruchButton = nullptr;
};

// Shows the lines modally, then frees the window.
void ShowProtocol(QWidget* owner, const QStringList& lines);
