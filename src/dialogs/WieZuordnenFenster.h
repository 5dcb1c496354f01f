#pragma once
// The question where dropped documents go while other categories are marked: to the marked
// categories, to the category dropped on, or to both. The dialog only reports the choice.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class TWieZuordnenForm : public QDialog {
    Q_OBJECT
public:
    TWieZuordnenForm(QWidget* owner, const QString& dbName, const QString& categoryName);

    // After OK: 1 the marked categories, 2 only the category dropped on, 3 both.
    int Choice = 1;

    QLabel* HilfeLabel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* DBLabel = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton* VAR1RG = nullptr;
    QRadioButton* VAR2RG = nullptr;
    QRadioButton* VAR3RG = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* HilfeButton = nullptr;

signals:
    // The help button: the help's index page at the anchor named after the form.
    void HelpRequested(const QString& page, const QString& anchor);

private:
    void OKButtonClick();
    void HilfeButtonClick();
};
