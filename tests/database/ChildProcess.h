#pragma once
// The tests' second process (tests/database/child): started with its arguments, read line by
// line, written to, killed.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

namespace kvdbtest {

class ChildProcess {
public:
    explicit ChildProcess(const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KV_DB_CHILD), arguments);
        m_process.waitForStarted(10000);
    }
    ~ChildProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output, without its end; empty when none came within timeoutMs.
    QString readLine(int timeoutMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning && !m_process.canReadLine())
                return QString();
            if (clock.elapsed() > timeoutMs)
                return QString();
            m_process.waitForReadyRead(50);
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void writeLine(const QString& line)
    {
        m_process.write((line + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(5000);
    }
    // Whether it still runs; looks for its end without waiting.
    bool running()
    {
        if (m_process.state() != QProcess::NotRunning)
            m_process.waitForFinished(0);
        return m_process.state() != QProcess::NotRunning;
    }
    // SIGKILL: no destructor, no rollback; the journal stays as the kill left it.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    int waitForExit(int timeoutMs = 60000)
    {
        m_process.waitForFinished(timeoutMs);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // Whatever output is left, after the process ended.
    QStringList remainingLines()
    {
        QStringList lines;
        for (QString l = readLine(1000); !l.isEmpty(); l = readLine(1000))
            lines << l;
        return lines;
    }

private:
    QProcess m_process;
};

} // namespace kvdbtest
