#pragma once
// Stands in for the browser and the mail program: while it exists, QDesktopServices hands
// every address of its scheme to it instead of starting a program.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace kvtest {

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QString& scheme) : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QList<QUrl> Opened;

public slots:
    void open(const QUrl& url) { Opened << url; }

private:
    QString m_scheme;
};

} // namespace kvtest
