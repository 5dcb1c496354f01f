#include "dialogs/FolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

TFolderChooser DefaultFolderChooser()
{
    return [](const QString& initialDir, const QString& caption, const QString& existsMessage,
              const QString& mustNotExistName, const QString&) -> QString {
        QString start = initialDir;
        for (;;) {
            const QString chosen = QFileDialog::getExistingDirectory(nullptr, caption, start);
            if (chosen.isEmpty() || mustNotExistName.isEmpty() ||
                !QFileInfo::exists(QDir(chosen).filePath(mustNotExistName)))
                return chosen;
            QMessageBox::information(nullptr, caption, existsMessage);
            start = chosen;
        }
    };
}
