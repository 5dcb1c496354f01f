#pragma once
// The live-update window: asks the update server whether a newer program or help archive of
// the current language exists and, when the user agrees, downloads it checked and signed.

#include "support/LiveUpdateClient.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

class TLiveUpdateForm : public QDialog {
    Q_OBJECT
public:
    explicit TLiveUpdateForm(QWidget* owner, TUpdateServer server = DefaultUpdateServer());

    QLabel* HilfeLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* SchliessenButton = nullptr;
    QPushButton* HilfeButton = nullptr;
    QPushButton* Button1 = nullptr; // hidden test button: shows the number of ping replies
    TUpdateClient* HttpCli1 = nullptr;

    // The online test's target and time-out: the update server itself.
    struct TPingTarget {
        QString Host;
        quint16 Port = 443;
        int TimeoutMs = 4000;
    } Ping;

    QStringList Lines;          // the version file's lines
    bool RestartNeeded = false; // a new program is in place as KartInst
    bool Running = false;       // a check or download is under way
    QChar DecimalSeparator;     // the user's, from the system locale
    QString ProgramFolder;      // where the downloads go (the program folder)

    // The question and the notices; tests answer them.
    std::function<QMessageBox::StandardButton(const QString& caption, const QString& text)> Ask;
    std::function<void(const QString& text)> Inform;

    void StartButtonClick();
    void AbbruchButtonClick();
    void HttpCli1DocData(qint64 received, qint64 contentLength, qint64 blockSize);
    void Button1Click();
    void reject() override;

signals:
    // The help button: the help's index page at the anchor named after the form.
    void HelpRequested(const QString& page, const QString& anchor);

private:
    void FormCreate();
    bool Online() const;
    void FetchVersionFile();
    void RunFailed(const QString& reason);
    void DownloadFile(const QString& name, const QString& file, qint64 cap, const QString& status,
                      const std::function<QString(const QString&)>& check = {});
};
