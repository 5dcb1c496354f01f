#include "mainwindow/ApplicationEvents.h"

#include "common/ErrorDisposition.h"
#include "common/Messages.h"

#include <QMessageBox>
#include <QWidget>
#include <QtGlobal>

namespace {

void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

TErrorSink& Sink()
{
    static TErrorSink sink;
    return sink;
}

} // namespace

void SetErrorSink(TErrorSink sink) { Sink() = std::move(sink); }

void ApplicationEvents1Exception(std::exception_ptr error, QWidget* parent)
{
    const TErrorDisposition d = ClassifyError(error);
    if (!d.Show) {
        qWarning("Dropped error: %s", qUtf8Printable(d.Text));
        return;
    }
    if (!parent)
        parent = QApplication::activeWindow();
    if (Sink())
        Sink()(parent, MsgDlgError, d.Text);
    else
        ShowMessageBox(parent, MsgDlgError, d.Text);
}

bool RunGuarded(const std::function<void()>& fn, QWidget* parent)
{
    try {
        fn();
        return true;
    } catch (...) {
        ApplicationEvents1Exception(std::current_exception(), parent);
        return false;
    }
}

KvApplication::KvApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Windows without a title of their own, the message boxes among them, carry this one.
    setApplicationDisplayName(QStringLiteral("Kartovia"));
}

bool KvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ApplicationEvents1Exception(std::current_exception());
        return false;
    }
}
