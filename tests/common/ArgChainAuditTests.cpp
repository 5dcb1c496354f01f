// Text from outside (a file name, a path, a mail's subject) must never pass through a chained
// QString::arg: each call of the chain reads the text the one before produced, so a "%1" to
// "%9" inside a name is taken for a marker and replaced. One call with all the arguments, or
// concatenation, reads the pattern only once. This audit finds every chain in the sources.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

// The code with comments, string and character literals blanked out (line breaks kept), so
// that an ".arg(" in a text or a comment is not taken for a call.
QString CodeOnly(const QString& text)
{
    QString out = text;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
    };
    while (i < n) {
        if (text.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype to = end < 0 ? n : end;
            blank(i, to);
            i = to;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype to = end < 0 ? n : end + 2;
            blank(i, to);
            i = to;
        } else if (text.mid(i, 2) == QLatin1String("R\"") && text.indexOf(u'(', i) > i) {
            // A raw text: R"delimiter( ... )delimiter"
            const qsizetype open = text.indexOf(u'(', i);
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = text.indexOf(close, open);
            const qsizetype to = end < 0 ? n : end + close.size();
            blank(i + 1, to);
            i = to;
        } else if (text[i] == u'"' || (text[i] == u'\'' && !(i > 0 && text[i - 1].isLetterOrNumber()))) {
            // A quote after a digit or letter is a digit separator (1'000) or part of a prefix.
            const QChar quote = text[i];
            qsizetype k = i + 1;
            while (k < n && text[k] != quote && text[k] != u'\n')
                k += text[k] == u'\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The lines (counted from 1) where a chain of arg calls starts: a call ".arg(...)" directly
// followed, spaces and line breaks aside, by another ".arg(".
QList<int> ChainLines(const QString& source)
{
    const QString code = CodeOnly(source);
    QList<int> lines;
    static const QRegularExpression call(QStringLiteral(R"(\.\s*arg\s*\()"));
    qsizetype from = 0;
    qsizetype chainEnd = -1; // the end of the chain already reported
    for (auto m = call.match(code, from); m.hasMatch(); m = call.match(code, from)) {
        qsizetype k = m.capturedEnd();
        for (int depth = 1; k < code.size() && depth > 0; ++k) {
            if (code[k] == u'(')
                ++depth;
            else if (code[k] == u')')
                --depth;
        }
        const auto next = call.match(code, k);
        qsizetype gap = k;
        while (gap < code.size() && code[gap].isSpace())
            ++gap;
        if (next.hasMatch() && next.capturedStart() == gap && m.capturedStart() > chainEnd) {
            lines << int(code.left(m.capturedStart()).count(u'\n')) + 1;
            chainEnd = gap;
        } else if (next.hasMatch() && next.capturedStart() == gap) {
            chainEnd = gap;
        }
        from = m.capturedEnd();
    }
    return lines;
}

TEST(ArgChainAudit, FindsEveryFormOfAChainAndNothingElse)
{
    struct Case {
        const char* name;
        const char* source;
        QList<int> lines;
    };
    const Case cases[] = {
        {"one line", R"x(auto s = QStringLiteral("%1_%2").arg(base).arg(n);)x", {1}},
        {"three links count once", R"x(auto s = f("%1 (%2)%3").arg(base).arg(n).arg(ext);)x", {1}},
        {"across lines (the line of its first call)", "auto s = QStringLiteral(\"%1 %2\")\n    .arg(path)\n    .arg(size);", {2}},
        {"nested parentheses", "x.arg(Name(a, b(c))).arg(n);", {1}},
        {"one call with all the arguments", R"x(auto s = QStringLiteral("%1_%2%3").arg(base, number, ext);)x", {}},
        {"two separate calls", "a.arg(x);\nb.arg(y);", {}},
        {"an argument that formats on its own", R"x(f(QStringLiteral("%1").arg(g(QStringLiteral("%1").arg(x)))))x", {}},
        {"inside a text", R"x(auto s = QStringLiteral(".arg(a).arg(b)");)x", {}},
        {"inside a comment", "// x.arg(a).arg(b)\n/* y.arg(a)\n.arg(b) */ int z;", {}},
        {"on a later line", "int a;\nint b;\nq.arg(a).arg(b);", {3}},
        {"inside a raw text", "auto s = R\"y(x.arg(a).arg(b))y\"; t.arg(c).arg(d);", {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChainLines(QString::fromUtf8(c.source)), c.lines) << c.name;
}

TEST(ArgChainAudit, NoSourceFileChainsArgCalls)
{
    const QString root = QStringLiteral(KV_SOURCE_ROOT);
    QStringList found;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const int line : ChainLines(QString::fromUtf8(f.readAll())))
            found << relative + u':' + QString::number(line);
    }
    EXPECT_GT(files, 100) << "the sources were not found under " << root.toStdString();
    EXPECT_TRUE(found.isEmpty()) << "chained arg calls (use one call with all the arguments, numbers through "
                                    "QString::number):\n"
                                 << found.join(u'\n').toStdString();
}

} // namespace
