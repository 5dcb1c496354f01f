#include "common/EnvironmentProbes.h"

#include "platform/Environment.h"

#include <QtGlobal>

#include <exception>

uint8_t DAOStatus = 0;
uint8_t IEStatus = 0;
QString IEVersion;
int32_t IEMajorVersion = 0;

namespace {
TEngineProbe& EngineProbe()
{
    static TEngineProbe probe;
    return probe;
}

// Room for 15 characters and the terminating zero in the system's own call.
constexpr qsizetype kMaxComputerName = 15;
} // namespace

void SetEngineProbe(TEngineProbe probe) { EngineProbe() = std::move(probe); }

bool CheckDAOAndIE()
{
    bool engine = false;
    try {
        engine = EngineProbe() && EngineProbe()();
    } catch (...) {
        engine = false;
    }
    DAOStatus = engine ? 2 : 1;

    QString version;
    if (GetIEVersion(version)) {
        IEVersion = version;
        IEStatus = 2;
        IEMajorVersion = MajorVersionOf(version);
    } else {
        IEVersion.clear();
        IEStatus = 1;
    }
    return DAOStatus != 1;
}

bool GetIEVersion(QString& version)
{
    // The preview's HTML view is part of the program; its version is the toolkit's.
    version = QString::fromLatin1(qVersion());
    return !version.isEmpty();
}

int32_t MajorVersionOf(const QString& version)
{
    bool ok = false;
    const int major = version.section(u'.', 0, 0).toInt(&ok, 10);
    return ok ? major : 0;
}

QString ReadComputerName()
{
    return kv::Environment::current().hostName().left(kMaxComputerName);
}
