#pragma once
// The decisions of the result list that need no widget: its seven columns, which of them the
// setting FileColumns shows, how two rows compare per column, the incremental search, the
// cell texts, and the extension filter.

#include "common/Typen.h"
#include "mainwindow/results/SearchRunner.h" // FileExtensionOf, MatchesExtensionFilter

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

inline constexpr int ResultColumnCount = 7;

// One column, indexed as the setting FileColumns counts them.
struct TResultColumn {
    int Tag;
    const char* DesignTitle; // the title as the window is designed
    int Position;            // its place from the left at start
    int Width;               // 0: the header's default width
    bool RightAligned;
    bool VisibleInForm;
};
const std::array<TResultColumn, ResultColumnCount>& ResultColumns();

// Columns with these tags hold the size and the date: they need MitGroesseUndZeit.
bool IsSizeOrDateTag(int tag);
// Columns with these tags (the two id columns) never appear in the column menu.
bool IsMenuHiddenTag(int tag);

using TColumnVisibility = std::array<bool, ResultColumnCount>;

struct TFileColumnsState {
    TColumnVisibility Visible{};
    int MainColumn = 3; // the column that carries the icons

    bool operator==(const TFileColumnsState&) const = default;
};

// The state as the window is designed: the visible columns of the form, icons in column 3.
TFileColumnsState DesignedFileColumns();

// ApplyFileColumns on a state: an empty setting keeps the columns as they are; otherwise
// exactly the listed column numbers become visible (items that are no number or no column
// are skipped), the main column follows, and without size and time the size and date
// columns stay hidden.
TFileColumnsState ApplyFileColumnsRule(const TFileColumnsState& current, const QString& fileColumns,
                                       bool withSizeAndTime);

// The visible columns as the setting stores them: "2;3;4".
QString FileColumnsTextOf(const TColumnVisibility& visible);

// Below 0, 0 or above 0 as a sorts before, with or after b by column.
int CompareFileInfos(const TFileInfo& a, const TFileInfo& b, int column);

// A header click flips the direction, also when the column changes.
inline Qt::SortOrder FlippedSortOrder(Qt::SortOrder order)
{
    return order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
}

// 0 when description begins with typed, letter case ignored; otherwise not 0.
int IncrementalSearchCompare(const QString& typed, const QString& description);

// A document whose file was looked for and not found.
inline bool IsMissingDocument(const TFileInfo& rec) { return rec.SizeKB == -1.0; }

// "1.234,5 KB" with one decimal and the locale's separators; empty below 0.
QString ResultSizeText(double sizeKB, const QLocale& locale);
// The locale's short date and long time without a time zone; a date at midnight shows no
// time; empty below 0.
QString ResultDateText(TDateTime date, const QLocale& locale);

// The text of a cell. dbDescription names the database of a ServerID.
QString ResultCellText(const TFileInfo& rec, int column, const std::function<QString(int32_t)>& dbDescription,
                       const QLocale& locale);

// Which rows stay visible: those whose extension is one of extensions, letter case ignored.
std::function<bool(const TFileInfo&)> ExtensionFilter(const QStringList& extensions);
