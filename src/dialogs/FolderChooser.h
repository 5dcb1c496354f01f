#pragma once
// The folder chooser the database dialogs call, replaceable for tests. Its arguments are those
// of SelectDirectory: the start folder, the caption, the refusal text for a folder that holds
// mustNotExistName, and the server the folder must lie on (empty: any). Answers the chosen
// folder, empty when the choice was cancelled.

#include <QString>

#include <functional>

using TFolderChooser = std::function<QString(const QString& initialDir, const QString& caption,
                                             const QString& existsMessage, const QString& mustNotExistName,
                                             const QString& requiredServer)>;

// The program's folder chooser (SelectDirectory).
TFolderChooser DefaultFolderChooser();
