#pragma once
// Carries a drop or paste into a folder out: every item on its own, so one that cannot go
// leaves the others going. Nothing is ever replaced; a move across file systems removes its
// source only after the whole copy is there.

#include "mainwindow/explorer/ExplorerRules.h"

#include <QString>
#include <QStringList>

struct TTransferResult {
    QStringList Done;    // the new paths
    QStringList Skipped; // the source paths skipped by the plan (conflicts)
    QStringList Failed;  // "source: reason" of each item whose copy or move failed
};

TTransferResult TransferFiles(const QStringList& sources, const QString& targetFolder, TTransferMode mode);
