#pragma once
// The notice that the database engine is missing: which package brings it, how to install it,
// and a link to the installation notes shipped beside the program.

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

class TDAOFehltInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TDAOFehltInfoForm(QWidget* owner);

    QLabel* InfoLabel = nullptr;
    QLabel* MSDirectLinkLabel = nullptr;
    QPushButton* OKButton = nullptr;

    // Opens the installation notes (a local file, never an outside address).
    void MSDirectLinkLabelClick();
    void OKButtonClick() { accept(); }

    // The installation section of the README beside the program.
    static QUrl EngineHelpUrl();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
