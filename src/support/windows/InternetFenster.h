#pragma once
// The window that offers to open a page of the maker's web site (the bonus account).

#include <QDialog>

class QLabel;
class QPushButton;

class TInternetForm : public QDialog {
    Q_OBJECT
public:
    TInternetForm(QWidget* owner, const QString& caption, const QString& url);

    QLabel* HilfeLabel = nullptr;
    QPushButton* VerbindenButton = nullptr;
    QPushButton* AbbruchButton = nullptr;

    QString URL; // the address to open

    void VerbindenButtonClick();
};
