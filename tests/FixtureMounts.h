#pragma once
// A mount table of the test's own, installed as kv::Environment's mountinfo while the object
// lives: "/" on a local disk, then one line per given folder (by its real location).

#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QTemporaryDir>

namespace kvtest {

struct FixtureMount {
    QString folder;
    QString fsType;
    QString source = QStringLiteral("none");
};

class FixtureMounts : public kv::Environment {
public:
    explicit FixtureMounts(const QList<FixtureMount>& mounts)
    {
        m_file = m_dir.path() + QStringLiteral("/mountinfo");
        Rewrite(mounts);
        setCurrent(this);
    }
    ~FixtureMounts() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_file; }
    QString sysBlockPath() const override { return m_dir.path() + QStringLiteral("/block"); }

    // The table from now on: "/", then the given mounts. Unchanged mounts keep their IDs, so a
    // watcher sees only what changed.
    void Rewrite(const QList<FixtureMount>& mounts)
    {
        QByteArray text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
        for (const FixtureMount& m : mounts) {
            const QString key = m.folder + '|' + m.fsType;
            if (!m_ids.contains(key))
                m_ids.insert(key, m_nextId++);
            const int id = m_ids.value(key);
            const QString real = QDir(m.folder).canonicalPath();
            text += QByteArray::number(id) + " 1 0:" + QByteArray::number(40 + id) + " / " +
                    QFile::encodeName(real.isEmpty() ? m.folder : real).replace(" ", "\\040") + " rw - " +
                    m.fsType.toUtf8() + ' ' + m.source.toUtf8() + " rw\n";
        }
        QFile f(m_file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QHash<QString, int> m_ids;
    int m_nextId = 2;
};

} // namespace kvtest
