// The properties tab of the preview pane: the description, search phrases, folder, file name
// and assignments of CurrentDocument.
#include "mainwindow/MainWindow.h"

void TMainForm::ShowDocumentProperties(bool Force)
{
    if (PropertiesShown && !Force)
        return;
    PropertiesShown = true;
}
