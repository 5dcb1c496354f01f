#pragma once
// The case-folded form of a text, the same as QString::toCaseFolded gives: ASCII texts (most
// descriptions and paths) are folded without Unicode table look-ups, texts that fold to
// themselves are shared rather than copied.

#include <QString>

QString CaseFoldedText(const QString& text);
