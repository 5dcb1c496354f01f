/*
 * Runs external tools for tests and converts picture and text data to and from the forms those
 * tools use. RunPython goes through RunStandardTool, which finds its program with StandardTool;
 * problems are recorded as non-fatal test failures, so callers still get a result and must look at
 * it. ReadNetpbm parses pictures into samples, and MakePpm and MakePam write the same layout.
 * Nothing is kept between calls.
 */
#include "StandardTools.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kvtest {

QString StandardTool(const QString& name, const QString& package)
{
    // Only where Debian's packages put their programs: a tool of the same name elsewhere on the
    // path may be a stand-in that reads files its own way.
    const QString path = QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    // ADD_FAILURE does not leave the function, so the empty path reaches the caller, which has to
    // check for it.
    if (path.isEmpty())
        ADD_FAILURE() << "the tool " << name.toStdString() << " (Debian package " << package.toStdString()
                      << ") is missing";
    return path;
}

TToolRun RunStandardTool(const QString& tool, const QString& package, const QStringList& arguments,
                         const QByteArray& input, const QString& folder, TToolLocale locale)
{
    // Early returns hand this back untouched, with Ran false and ExitCode -1.
    TToolRun run;
    const QString program = StandardTool(tool, package);
    if (program.isEmpty())
        return run;
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (locale == TToolLocale::Utf8) {
        // Starts from the inherited environment so that other variables survive; LC_ALL overrides
        // LANG and the single LC_ variables.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    // For messages only: arguments are joined by blanks without quoting, and the tool appears by
    // name, not by its resolved path.
    const std::string command = (QStringList{tool} + arguments).join(u' ').toStdString();
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << command << ": " << process.errorString().toStdString();
        return run;
    }
    process.write(input);
    // Closes the pipe once the input is written; a tool that reads to end of file would otherwise
    // wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        process.waitForFinished();
        ADD_FAILURE() << command << ": no end within two minutes";
        return run;
    }
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    // After a crash exitCode() means nothing, so -1 stands in; a tool that exits with 3 gives
    // ExitCode 3 and Ran false.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Ran = run.ExitCode == 0;
    if (!run.Ran)
        ADD_FAILURE() << command << ": exit code " << run.ExitCode << ": " << run.Err.toStdString();
    return run;
}

TToolRun RunPython(const QString& script, const QStringList& arguments, const QString& package, const QByteArray& input,
                   TToolLocale locale)
{
    // StandardTool looks only where Debian installs, so this is the system's interpreter.
    TToolRun run = RunStandardTool(QStringLiteral("python3"), QStringLiteral("python3"),
                                   QStringList{QStringLiteral("-c"), script} + arguments, input, {}, locale);
    // Adds a second failure that names the module's package, since the one from RunStandardTool
    // knows only python3.
    if (run.Err.contains("ModuleNotFoundError") || run.Err.contains("ImportError"))
        ADD_FAILURE() << "a Python module is missing: Debian package " << package.toStdString();
    return run;
}

namespace {

// The next blank-separated word of a netpbm header; comments run to the end of their line.
QByteArray Word(const QByteArray& bytes, qsizetype& at)
{
    // Loops because a comment may be followed by more blanks or another comment: from "# x\n 12 8"
    // the first word is "12".
    for (;;) {
        while (at < bytes.size() && QChar::isSpace(uchar(bytes[at])))
            ++at;
        if (at < bytes.size() && bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
            continue;
        }
        break;
    }
    const qsizetype start = at;
    while (at < bytes.size() && !QChar::isSpace(uchar(bytes[at])))
        ++at;
    // Leaves at on the blank that ended the word, not behind it; at the end of the bytes the word
    // is empty.
    return bytes.mid(start, at - start);
}

} // namespace

TNetpbm ReadNetpbm(const QByteArray& bytes)
{
    TNetpbm picture;
    qsizetype at = 0;
    const QByteArray magic = Word(bytes, at);
    if (magic == "P5" || magic == "P6") {
        picture.Width = Word(bytes, at).toInt();
        picture.Height = Word(bytes, at).toInt();
        picture.MaxValue = Word(bytes, at).toInt();
        picture.Depth = magic == "P5" ? 1 : 3;
    } else if (magic == "P7") {
        // P7 headers are key and value pairs in any order. An unknown key's value is read and
        // dropped, and the empty word at the end of the input stops the loop when ENDHDR is
        // absent.
        for (QByteArray key = Word(bytes, at); !key.isEmpty() && key != "ENDHDR"; key = Word(bytes, at)) {
            const QByteArray value = Word(bytes, at);
            if (key == "WIDTH")
                picture.Width = value.toInt();
            else if (key == "HEIGHT")
                picture.Height = value.toInt();
            else if (key == "DEPTH")
                picture.Depth = value.toInt();
            else if (key == "MAXVAL")
                picture.MaxValue = value.toInt();
            else if (key == "TUPLTYPE")
                picture.TupleType = value;
        }
    }
    // Skips exactly one byte, because the first sample may itself have the value of a blank.
    ++at; // the one blank after the header
    const int sampleBytes = picture.MaxValue > 255 ? 2 : 1;
    const qsizetype count = qsizetype(picture.Width) * picture.Height * picture.Depth;
    // Also catches an unknown magic or a missing field, which leave zeros behind, and a header
    // that ends the input, where the remaining size is 0 or -1. Surplus bytes after the samples
    // are ignored.
    if (picture.Width <= 0 || picture.Height <= 0 || picture.Depth <= 0 || picture.MaxValue <= 0 ||
        bytes.size() - at < count * sampleBytes)
        return {};
    picture.Samples.resize(size_t(count));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData() + at);
    // Two-byte samples come high byte first: 0x01 0x2C gives 300. Reading through uint8_t keeps
    // bytes above 127 from turning negative.
    for (qsizetype i = 0; i < count; ++i)
        picture.Samples[size_t(i)] = sampleBytes == 2 ? uint16_t(data[2 * i] << 8 | data[2 * i + 1]) : data[i];
    return picture;
}

QByteArray MakePpm(int width, int height, const std::vector<uint8_t>& rgb)
{
    QByteArray out = "P6\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    // The explicit length keeps zero bytes. The caller must supply width * height * 3 values, as
    // the count is not checked.
    out.append(reinterpret_cast<const char*>(rgb.data()), qsizetype(rgb.size()));
    return out;
}

QByteArray MakePam(int width, int height, int depth, int maxValue, const QByteArray& tupleType,
                   const std::vector<uint16_t>& samples)
{
    QByteArray out = "P7\nWIDTH " + QByteArray::number(width) + "\nHEIGHT " + QByteArray::number(height) +
                     "\nDEPTH " + QByteArray::number(depth) + "\nMAXVAL " + QByteArray::number(maxValue) +
                     "\nTUPLTYPE " + tupleType + "\nENDHDR\n";
    for (const uint16_t sample : samples) {
        // Same threshold as in ReadNetpbm: with maxValue 65535 the sample 300 becomes 0x01 0x2C,
        // while up to 255 only the low byte is written.
        if (maxValue > 255)
            out.append(char(sample >> 8));
        out.append(char(sample & 0xFF));
    }
    return out;
}

QByteArray UndoHexEscapes(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        // An escape takes four characters, so i + 3 must still be an index in the text. In
        // "a\x20b" the escape at index 1 yields a blank, and i moves to 4 before the loop steps on
        // to "b".
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int value = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        // A backslash that starts no valid escape is copied as it stands.
        out.append(text[i]);
    }
    return out;
}

} // namespace kvtest
