/*
 * Supplies SelectDirectory as the chooser used unless a caller substitutes another.
 */
#include "dialogs/FolderChooser.h"

#include "dialogs/SelectDirectoryFenster.h"

TFolderChooser DefaultFolderChooser() { return &SelectDirectory; }
