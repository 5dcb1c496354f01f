#pragma once
// Shared by the window benches: a scratch folder for their data, and a private home in it so
// the window's settings and databases never touch the real user's files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Points HOME and the XDG folders into the scratch folder and selects the offscreen platform
// unless another one is set; answers the home folder. Call before the application object is made.
inline QString UsePrivateHome()
{
    const QString home = Scratch().path() + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home + u'/' + QString::fromLatin1(var);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, dir.toUtf8());
    }
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return home;
}
