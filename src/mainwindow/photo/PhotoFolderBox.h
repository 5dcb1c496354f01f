#pragma once
// The folder box above a photo list: the shown folder and the folders above it to choose
// from, and a typed path to go to. It only reports the choice; the list browses.

#include <QComboBox>

#include <functional>

class TPhotoFolderBox : public QComboBox {
    Q_OBJECT
public:
    TPhotoFolderBox(const QString& name, QWidget* parent);

    // The list shows folder: the box lists it and every folder above it, nearest last.
    void SetFolder(const QString& folder);
    QString Folder() const { return m_folder; }

    // The user chose or typed an existing folder.
    std::function<void(const QString& folder)> FolderChosen;

private:
    void Choose(const QString& text);
    QString m_folder;
    bool m_filling = false;
};
