#pragma once
// What the demo database holds: its categories in tree order and its documents with their
// descriptions, search phrases and categories.

#include <QList>
#include <QString>
#include <QStringList>

struct TDemoCategory {
    QString Path; // captions from the top down, joined by "/"
};

struct TDemoDocument {
    QString FileName; // a name of the demo file table
    QString Description;
    QStringList Phrases;
    QStringList Categories; // paths of DemoCategories()
};

// Parents before their children.
QList<TDemoCategory> DemoCategories();
QList<TDemoDocument> DemoDocuments();
