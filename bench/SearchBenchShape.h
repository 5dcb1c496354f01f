#pragma once
// The data of the search benches, the same in every program that builds it: 100,000 documents
// in 500 folders and 2,000 categories (8 branches of 249 sub-categories, 3 categories per
// document), 20 phrases, one document in 7 with a phrase. The rows go to a sink, so the
// program on the encrypted engine and the one on plain SQLite write the same rows in the same
// order, with the same ids.

#include "common/Typen.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <cstdint>

namespace searchbench {

constexpr int kDocuments = 100000;
constexpr int kFolders = 500;
constexpr int kBranches = 8;
constexpr int kSubCategories = 249; // 8 * (1 + 249) = 2000 categories
constexpr int kCategoriesPerDocument = 3;

inline const char* const kWords[] = {"invoice", "letter", "holiday", "tax", "contract", "report", "photo",
                                     "music", "insurance", "garden", "car", "school", "bank", "health",
                                     "travel", "recipe", "manual", "receipt", "offer", "minutes"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// The three searches every bench runs.
enum TCase { kAndOfTwoGroups, kOnePhrase, kThreePhrases };
inline const char* const kCaseNames[] = {"AND of two groups", "1 phrase", "3 phrases"};
constexpr int kCaseCount = 3;

// The branches the AND search marks, and the phrases of the phrase searches.
inline const char* const kAndBranches[] = {"Zweig1", "Zweig5"};
inline QStringList CaseWords(TCase what)
{
    if (what == kOnePhrase)
        return {QStringLiteral("holiday")};
    if (what == kThreePhrases)
        return {QStringLiteral("garden"), QStringLiteral("holiday"), QStringLiteral("receipt")};
    return {};
}

// Sink: Folder(path) once per folder (ids 1..), a category (Category(description, parent or 0)
// answers its id), Phrase(text) (ids 1..), Document(name, folderID, description) (ids 1..),
// Assign(document, category), Link(document, phrase). A document's empty file lives at
// folder path + name when the sink makes it.
template <typename Sink>
void BuildShape(const QString& root, Sink& sink)
{
    QRandomGenerator rnd(42);
    auto word = [&] { return QString::fromLatin1(kWords[rnd.bounded(kWordCount)]); };
    QStringList folders;
    for (int i = 0; i < kFolders; ++i) {
        folders << root + QStringLiteral("%1/%2/").arg(word()).arg(i);
        sink.Folder(folders.back());
    }
    QList<int64_t> categories;
    for (int b = 0; b < kBranches; ++b) {
        const int64_t parent = sink.Category(QStringLiteral("Zweig%1").arg(b), 0);
        categories << parent;
        for (int s = 0; s < kSubCategories; ++s)
            categories << sink.Category(QStringLiteral("Zweig%1-%2").arg(b).arg(s), parent);
    }
    for (int i = 0; i < kWordCount; ++i)
        sink.Phrase(QString::fromLatin1(kWords[i]) + " 20" + QString::number(10 + i));
    for (int i = 1; i <= kDocuments; ++i) {
        const int folder = rnd.bounded(kFolders);
        const QString name = QStringLiteral("%1_%2_%3.pdf").arg(word(), word()).arg(i);
        sink.Document(folders[folder], name, 1 + folder, QStringLiteral("%1 %2 of the %3").arg(word(), word(), word()));
        for (int k = 0; k < kCategoriesPerDocument; ++k)
            sink.Assign(i, categories[rnd.bounded(int(categories.size()))]);
        if (i % 7 == 0)
            sink.Link(i, 1 + rnd.bounded(kWordCount));
    }
}

} // namespace searchbench
