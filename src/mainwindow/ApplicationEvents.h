#pragma once
// The application-wide error display: no exception crosses Qt's event loop. Every action and
// event handler runs through RunGuarded; KvApplication::notify is the safety net behind it.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

// Shows (or drops) an exception that reached the application.
void ApplicationEvents1Exception(std::exception_ptr error, QWidget* parent = nullptr);

// Runs fn; an exception it throws goes to ApplicationEvents1Exception. Returns true when fn
// finished without one.
bool RunGuarded(const std::function<void()>& fn, QWidget* parent = nullptr);

// Where shown errors go: a message box by default; tests install a recorder.
using TErrorSink = std::function<void(QWidget* parent, const QString& caption, const QString& text)>;
void SetErrorSink(TErrorSink sink); // an empty sink restores the message box

class KvApplication : public QApplication {
public:
    KvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
