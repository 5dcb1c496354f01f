#pragma once
// The modeless progress window of long runs over many files. It only reports: the caller
// shows it, updates it, pumps events and reads Cancelled after each step. It never closes
// itself; the button, Escape and the close box only set Cancelled.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// The busy animation the window plays; None shows none.
enum class TProgressAnimation { None, Busy };

class TAbbruchForm : public QDialog {
    Q_OBJECT
public:
    TAbbruchForm(QWidget* owner, const QString& caption, const QString& cancelText, int max,
                 TProgressAnimation animation);

    void UpdateProgress(const QString& text, int position);

    bool Cancelled = false;

    QProgressBar* Animate = nullptr; // a busy bar, visible only with an animation
    QLabel* EinzelLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* AbbruchButton = nullptr;

public slots:
    void reject() override; // Escape

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AbbruchButtonClick();
};
