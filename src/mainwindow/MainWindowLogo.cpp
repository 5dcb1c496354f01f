// The logo at the right end of the toolbar panel, from a file beside the program.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "common/StartupGlobals.h"
#include "mainwindow/actions/PaneState.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>

void TMainForm::LoadLogo()
{
    TMainLayout& L = MainLayout;
    const QString file = PathJoin(AppDir, QString::fromLatin1(LogoFileName));
    L.LogoImage->hide();
    if (!QFileInfo::exists(file))
        return;
    L.LogoPanel->setFixedWidth(std::min(kDesignedLogoWidth, int(MaxLogoWidth)));
    QImageReader reader(file);
    const QImage picture = reader.read();
    if (picture.isNull())
        return; // a logo that cannot be read stays hidden, silently
    const QRect place = LogoRect(picture.size(), L.LogoPanel->size());
    if (place.isEmpty())
        return;
    L.LogoImage->setPixmap(QPixmap::fromImage(picture));
    L.LogoImage->setGeometry(place);
    L.LogoImage->show();
}
