/*
 * Builds and starts the shell script that swaps in a downloaded program after the running one has
 * ended. WriteUpdateBatch names the file, has UpdateScriptText fill in the quoted paths, writes
 * the result and launches it with the process id as its argument. The caller must then end that
 * process within the time-out, or the script gives up without replacing anything.
 */
#include "support/UpdateScript.h"

#include "common/NewFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

QString ShellQuoted(const QString& text)
{
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so the quoted part is closed, a quote added and
    // a new part opened: a'b becomes 'a'\''b'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString UpdateScriptFile(const QString& exeName) { return exeName + QStringLiteral(".sh"); }

QString UpdateScriptText(const QString& exeName, int timeoutSeconds)
{
    const QFileInfo exe(exeName);
    const QString folder = ShellQuoted(exe.absolutePath());
    const QString program = ShellQuoted(exe.absoluteFilePath());
    // The download lies in the program's own folder, so mv only renames and the program file is
    // never seen half written. If mv fails, the script ends before starting anything.
    const QString download = ShellQuoted(exe.absolutePath() + u'/' + QLatin1String(DownloadedProgramName));
    // Linux removes a running program's name at once, so the script waits for the process
    // to end rather than for its file. One arg call: a path holding "%1" or "%4" must not be
    // taken for a place to fill.
    return QStringLiteral("#!/bin/sh\n"
                          "# Puts a downloaded program in place once the running one has ended.\n"
                          "cd %1 || exit 1\n"
                          "pid=\"$1\"\n"
                          "waited=0\n"
                          "while kill -0 \"$pid\" 2>/dev/null; do\n"
                          "  if [ \"$waited\" -ge %4 ]; then\n"
                          "    rm -f \"$0\"\n"
                          "    exit 1\n"
                          "  fi\n"
                          "  sleep 1\n"
                          "  waited=$((waited + 1))\n"
                          "done\n"
                          "mv -f %3 %2 || exit 1\n"
                          "%2 </dev/null >/dev/null 2>&1 &\n"
                          "rm -f \"$0\"\n")
        .arg(folder, program, download, QString::number(timeoutSeconds));
}

bool WriteUpdateBatch(const QString& exeName, qint64 pid, QString& error, int timeoutSeconds)
{
    const QString script = UpdateScriptFile(exeName);
    if (!WriteNewFile(script, UpdateScriptText(exeName, timeoutSeconds).toUtf8(), error))
        return false;
    // The pid becomes "$1" in the script, the process its loop waits for.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {script, QString::number(pid)})) {
        QFile::remove(script);
        error = QStringLiteral("%1 cannot be started").arg(script);
        return false;
    }
    return true;
}
