#pragma once
// The standard tools that users' files come from (netpbm, ImageMagick, libtiff's tools, zip,
// findmnt, GLib through Python): tests make their files with them at test time and compare
// what the program reads with the tool's own reading. A missing tool fails the test with its
// name and package; it is never skipped.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kvtest {

// The tool's path where Debian's packages install it. Empty, with a test failure naming tool
// and package, when it is missing.
QString StandardTool(const QString& name, const QString& package);

struct TToolRun {
    bool Ran = false;  // started and finished within the time limit with exit code 0
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// The locale a tool runs in. Utf8 (LC_ALL=C.UTF-8) for tools that must take non-ASCII arguments
// and write non-ASCII output as the text it is, whatever the locale of the test run.
enum class TToolLocale { Inherited, Utf8 };

// Runs tool (from package) with arguments and input on its standard input, in folder when
// given. A missing tool, a failure to run, or an exit code other than 0, fails the test with the
// command line and the tool's messages.
TToolRun RunStandardTool(const QString& tool, const QString& package, const QStringList& arguments,
                         const QByteArray& input = {}, const QString& folder = {},
                         TToolLocale locale = TToolLocale::Inherited);

// Runs a Python script with the system's interpreter, /usr/bin/python3 (where Debian's python3-gi
// and the like install their modules; a python3 earlier on the path may lack them); a module that
// is missing fails the test with the package named.
TToolRun RunPython(const QString& script, const QStringList& arguments, const QString& package,
                   const QByteArray& input = {}, TToolLocale locale = TToolLocale::Inherited);

// A netpbm picture (P5, P6 or P7) as its samples, in reading order; Depth is the number of
// samples a pixel. Width 0 when the bytes are no such picture.
struct TNetpbm {
    int Width = 0;
    int Height = 0;
    int Depth = 0;
    int MaxValue = 0;
    QByteArray TupleType;
    std::vector<uint16_t> Samples;
    uint16_t At(int x, int y, int sample) const { return Samples[(size_t(y) * size_t(Width) + size_t(x)) * size_t(Depth) + size_t(sample)]; }
};
TNetpbm ReadNetpbm(const QByteArray& bytes);
// A P6 (maxval 255) or P7 RGB_ALPHA (maxval 255 or 65535) picture of samples given row by row.
QByteArray MakePpm(int width, int height, const std::vector<uint8_t>& rgb);
QByteArray MakePam(int width, int height, int depth, int maxValue, const QByteArray& tupleType,
                   const std::vector<uint16_t>& samples);

// Undoes the \xNN escapes that util-linux tools put in place of unsafe bytes.
QByteArray UndoHexEscapes(const QByteArray& text);

} // namespace kvtest
