#pragma once
// The toolbar's buttons as the setting Buttons lists them: the actions of a toolbar, each
// identified by its integer dynamic property "tag". Separators never count.

#include <QList>
#include <QString>

class QAction;

// The number of visible actions that are not separators.
int CountVisibleButtons(const QList<QAction*>& buttons);

// Appends the tag of every action whose visibility equals visible, each followed by ";";
// with no toolbar (nullptr) list := empty.
void ButtonTagList(const QList<QAction*>* buttons, bool visible, QString& list);

// For each of the first 255 ";"-tokens of tagList, the first action with that tag gets the
// visibility visible; tokens that are not numbers and tags without an action are skipped.
void ShowButtons(const QList<QAction*>& buttons, const QString& tagList, bool visible);
