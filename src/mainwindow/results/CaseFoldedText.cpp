/*
 * Folds a text in up to three steps, each taken only when the one before does not suffice: return
 * the text itself, fold ASCII by arithmetic, or leave the whole text to Qt.
 */
#include "mainwindow/results/CaseFoldedText.h"

#include <algorithm>

namespace {

// ASCII folds only A-Z, to a-z.
bool IsAsciiUpper(char16_t c)
{
    // Characters below 'A' wrap round to huge unsigned values, so one comparison tests both ends.
    return unsigned(c) - unsigned(u'A') < 26u;
}

} // namespace

QString CaseFoldedText(const QString& text)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype k = 0;
    for (; k < n && units[k] < 0x80 && !IsAsciiUpper(units[k]); ++k) {
    }
    if (k == n)
        return text;
    if (units[k] >= 0x80)
        return text.toCaseFolded();
    QString folded(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(folded.data());
    std::copy(units, units + k, out);
    for (; k < n; ++k) {
        const char16_t c = units[k];
        // The part folded so far is dropped, and Qt starts again from the original text.
        if (c >= 0x80)
            return text.toCaseFolded();
        out[k] = IsAsciiUpper(c) ? char16_t(c + 32) : c;
    }
    return folded;
}
