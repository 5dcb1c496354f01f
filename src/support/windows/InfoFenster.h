#pragma once
// The about window: the logo, the maker's web address, the information text and the version.

#include <QDialog>

class QLabel;
class QPushButton;

class TInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* owner);

    QLabel* LogoImage = nullptr;
    QLabel* WWWLabel = nullptr;
    QLabel* InfoLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QPushButton* SchliessenButton = nullptr;

    void WWWLabelClick();
    void SchliessenButtonClick();
};
