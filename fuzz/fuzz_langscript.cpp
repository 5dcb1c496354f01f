// The language script: decoding, section extraction and property lines.
#include "common/MultiLanguage.h"
#include "common/TextDecoding.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeText(bytes);
    // The pair is tried before its single characters, so a CRLF counts as one break and leaves no
    // extra empty line.
    const QStringList script = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QStringList lines;
    // The input's own first line is passed on, so the fuzzer varies it together with the script.
    ExtractSection(script, lines, script.isEmpty() ? QString() : script.first());
    for (const QString& line : lines)
        (void)ParseScriptLine(line);
    return 0;
}
