/*
 * Counts a toolbar's actions, writes their tags as a ";" list and applies such a list back to
 * their visibility. Null entries and separators are passed over throughout. ShowButtons touches
 * only the tags it is given, so showing one set does not hide the others.
 */
#include "common/ToolbarButtons.h"

#include <QAction>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

bool isButton(const QAction* a)
{
    return a && !a->isSeparator();
}

int tagOf(const QAction* a)
{
    // A missing or non-numeric property reads as 0, so untagged actions share the tag 0.
    return a->property("tag").toInt();
}

} // namespace

int CountVisibleButtons(const QList<QAction*>& buttons)
{
    return static_cast<int>(std::count_if(buttons.begin(), buttons.end(), [](const QAction* a) {
        return isButton(a) && a->isVisible();
    }));
}

void ButtonTagList(const QList<QAction*>* buttons, bool visible, QString& list)
{
    if (!buttons) {
        list.clear();
        return;
    }
    for (const QAction* a : *buttons)
        if (isButton(a) && a->isVisible() == visible)
            list += QString::number(tagOf(a)) + ';';
}

void ShowButtons(const QList<QAction*>& buttons, const QString& tagList, bool visible)
{
    // The closing ";" that ButtonTagList writes leaves an empty last token: "3;7;" splits into
    // "3", "7" and "", and the last fails toInt below.
    const QStringList tokens = tagList.split(';');
    const qsizetype count = std::min<qsizetype>(tokens.size(), 255);
    for (qsizetype i = 0; i < count; ++i) {
        bool ok = false;
        const int tag = tokens[i].trimmed().toInt(&ok);
        if (!ok)
            continue;
        const auto it = std::find_if(buttons.begin(), buttons.end(), [tag](const QAction* a) {
            return isButton(a) && tagOf(a) == tag;
        });
        if (it != buttons.end())
            (*it)->setVisible(visible);
    }
}
