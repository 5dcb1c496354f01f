/*
 * Catches what event handlers throw, classifies it, and then logs it or shows it. RunGuarded and
 * notify both end in ApplicationEvents1Exception and answer false after an exception. One
 * process-wide sink, empty at first, decides where shown errors go.
 */
#include "mainwindow/ApplicationEvents.h"

#include "common/ErrorDisposition.h"
#include "common/Messages.h"

#include <QIcon>
#include <QMessageBox>
#include <QWidget>
#include <QtGlobal>

namespace {

void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

// Built on first call, so a sink can be set before any error has occurred.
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
    // Dropped errors end here, so an installed sink sees only the shown ones.
    if (!d.Show) {
        qWarning("Dropped error: %s", qUtf8Printable(d.Text));
        return;
    }
    // notify passes no parent; with no active window either, the parent stays null.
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
    // Without a desktop that names an icon theme, Qt has only the bare "hicolor" theme, which
    // holds no file-type icons; the freedesktop default theme serves them where installed.
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

bool KvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ApplicationEvents1Exception(std::current_exception());
        // The throwing handler's own result is lost; false reports the event as not handled.
        return false;
    }
}
