/*
 * Lists a folder and its parents in an editable combo box and passes a picked or typed folder on
 * through FolderChosen. Choose leaves m_folder alone, so the box follows a choice only when its
 * owner answers with SetFolder.
 */
#include "mainwindow/photo/PhotoFolderBox.h"

#include "mainwindow/ApplicationEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

TPhotoFolderBox::TPhotoFolderBox(const QString& name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(name);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(itemText(index)); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { Choose(lineEdit()->text()); });
}

void TPhotoFolderBox::SetFolder(const QString& folder)
{
    m_folder = QDir::cleanPath(folder);
    m_filling = true;
    clear();
    QStringList chain;
    // "/home/a" becomes "/", "/home", "/home/a". The break ends the loop, as the parent of "/" is
    // "/" again; an empty folder leaves the list empty.
    for (QString at = m_folder; !at.isEmpty();) {
        chain.prepend(at);
        if (at == QLatin1String("/"))
            break;
        at = QFileInfo(at).absolutePath();
    }
    addItems(chain);
    setCurrentIndex(count() - 1);
    m_filling = false;
}

void TPhotoFolderBox::Choose(const QString& text)
{
    if (m_filling)
        return;
    const QString folder = QDir::cleanPath(text.trimmed());
    if (!QFileInfo(folder).isDir()) {
        SetFolder(m_folder); // a path that is no folder: the box shows the list's folder again
        return;
    }
    if (FolderChosen)
        RunGuarded([&] { FolderChosen(folder); }, this);
}
