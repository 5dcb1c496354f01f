#include "common/DatabasePassword.h"

#include "common/IniFile.h"
#include "common/Settings.h"

#include <array>

QString BuiltInDatabasePassword()
{
    // Built one character at a time so the text does not stand in the binary as a whole.
    constexpr int start = 75;
    constexpr std::array<int, 10> steps{35, -52, 41, -9, 27, -60, 48, -14, 22, -38};
    QString password;
    password.reserve(11);
    int code = start;
    password.append(QChar(code));
    for (const int step : steps) {
        code += step;
        password.append(QChar(code));
    }
    return password;
}

QString DatabasePassword()
{
    const QString builtIn = BuiltInDatabasePassword();
    if (!IniFile)
        return builtIn;
    const QString key = IniFile->ReadString(QStringLiteral("DATABASE"), QStringLiteral("Key"), builtIn);
    return key.isEmpty() ? builtIn : key;
}
