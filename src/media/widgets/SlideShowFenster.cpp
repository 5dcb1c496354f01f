/*
 * Runs a full-screen slide show over a list of files: a caption, a counter and a progress bar
 * follow each step at once, while the picture itself is decoded a moment later. Buttons, keys and
 * the automatic advance all end in ShowSlide, which records CurrentIndex and restarts Timer1; when
 * that fires, LoadSlide decodes and fits the picture. PlayTimer drives the advance and is started
 * again only after a picture has loaded, so a slow or failed load never makes slides pile up.
 * CurrentIndex is the state shared by both halves, with -1 meaning that no slide has been chosen
 * yet.
 */
#include "SlideShowFenster.h"

#include "common/ImageFit.h"
#include "common/PreviewKinds.h"
#include "common/Settings.h"
#include "common/TranslateForm.h"
#include "mainwindow/ApplicationEvents.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include <sys/stat.h>

namespace {

QPushButton* BarButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Buttons never take the focus, so Space always steps.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Only a regular file reaches the picture reader: a FIFO would block it.
bool IsRegularFile(const QString& path)
{
    // stat follows symbolic links, so a link to a regular file passes; a missing file, a directory
    // or a device does not.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Milliseconds for a pause in seconds, held within 1 to 60: 0 gives 1000, 5 gives 5000 and 90
// gives 60000.
int SlideInterval(int slideSec)
{
    return std::clamp(slideSec, 1, 60) * 1000;
}

TSlideShowForm::TSlideShowForm(QWidget* owner, const TFileInfos& files)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint),
      Files(files),
      Navigator(static_cast<int>(files.size()), [this](int i) {
          // The file is tested whenever the navigator asks, not once for the list. It can still
          // vanish before its picture is due, which is why LoadSlide tests again.
          const QString& path = Files.at(i).FullPath;
          return IsPreviewKind(path, 1) && IsRegularFile(path);
      })
{
    setObjectName(QStringLiteral("SlideShowForm"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);

    SB = new QScrollArea(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setFrameShape(QFrame::NoFrame);
    // Without focus the scroll area does not take the arrow keys for itself; they reach
    // keyPressEvent, which scrolls through ScrollBy.
    SB->setFocusPolicy(Qt::NoFocus);
    SB->setPalette(black);
    SB->viewport()->setAutoFillBackground(false);
    SBContent = new QWidget;
    SBContent->setAutoFillBackground(false);
    Bild = new QLabel(SBContent);
    Bild->setObjectName(QStringLiteral("Bild"));
    // The label stretches its pixmap to its own geometry, so the picture has the fitted size even
    // when the reader could not decode at that size.
    Bild->setScaledContents(true);
    // The scroll area takes ownership of SBContent but does not resize it, as widgetResizable
    // stays off. LoadSlide and resizeEvent therefore have to keep its size right.
    SB->setWidget(SBContent);
    SB->horizontalScrollBar()->setSingleStep(15);
    SB->verticalScrollBar()->setSingleStep(15);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    UnterschriftLabel = new QLabel(Panel1);
    UnterschriftLabel->setObjectName(QStringLiteral("UnterschriftLabel"));
    UnterschriftLabel->setAlignment(Qt::AlignCenter);
    auto* caption = new QHBoxLayout(Panel1);
    caption->addWidget(UnterschriftLabel);

    Toolbar = new QLabel(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setIndent(8);
    Toolbar->setMinimumWidth(520);
    StopPlayButton = BarButton(Toolbar, "StopPlayButton", QStringLiteral("Stop"));
    AnfangButton = BarButton(Toolbar, "AnfangButton", QStringLiteral("|<"));
    ZurueckButton = BarButton(Toolbar, "ZurueckButton", QStringLiteral("<"));
    WeiterButton = BarButton(Toolbar, "WeiterButton", QStringLiteral(">"));
    EndeButton = BarButton(Toolbar, "EndeButton", QStringLiteral(">|"));
    SchliessenButton = BarButton(Toolbar, "SchliessenButton", QStringLiteral("Ende"));
    ZoomButton = BarButton(Toolbar, "ZoomButton", QStringLiteral("+"));
    UnZoomButton = BarButton(Toolbar, "UnZoomButton", QStringLiteral("-"));
    ZoomButton->hide();
    UnZoomButton->hide();
    auto* bar = new QHBoxLayout(Toolbar);
    // The wide left margin keeps the buttons clear of the label's own text, the counter that
    // ShowSlide writes there, such as "3 / 12".
    bar->setContentsMargins(90, 2, 2, 2);
    for (QPushButton* b : {StopPlayButton, AnfangButton, ZurueckButton, WeiterButton, EndeButton, SchliessenButton,
                           ZoomButton, UnZoomButton})
        bar->addWidget(b);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Gauge1 = new QProgressBar(Panel2);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setTextVisible(false);
    Gauge1->setMaximumHeight(6);
    Gauge1->setMinimum(1);
    auto* gauge = new QVBoxLayout(Panel2);
    gauge->setContentsMargins(0, 0, 0, 0);
    gauge->addWidget(Gauge1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Panel1, 1);
    bottom->addWidget(Toolbar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SB, 1);
    layout->addLayout(bottom);
    layout->addWidget(Panel2);

    PlayTimer = new QTimer(this);
    PlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(150);

    // Each slot runs inside RunGuarded, since loading can throw EFehler and an exception must not
    // escape into Qt's event loop.
    connect(AnfangButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { AnfangButtonClick(); }, this); });
    connect(EndeButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { EndeButtonClick(); }, this); });
    connect(WeiterButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { WeiterButtonClick(); }, this); });
    connect(ZurueckButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ZurueckButtonClick(); }, this); });
    connect(StopPlayButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { StopPlayButtonClick(); }, this); });
    for (QPushButton* b : {SchliessenButton, ZoomButton, UnZoomButton})
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
    connect(PlayTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { PlayTimerTimer(); }, this); });
    connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([this] { Timer1Timer(); }, this); });

    TranslateForm(this);
    // Taken after TranslateForm, so that switching back from "Play" restores the translated
    // caption.
    StopCaption = StopPlayButton->text();
    Playing = true;
    // A hand-edited setting outside 1..60 would never pause or would overflow the interval.
    PlayTimer->setInterval(SlideInterval(Optionen.SlideSec));
    CurrentIndex = -1;
    // The gauge counts from 1, so the maximum stays at least 1 even for an empty list.
    Gauge1->setMaximum(std::max<int>(1, static_cast<int>(Files.size())));
    PlayTimer->start();
    Timer1->start();

    // The whole screen, from its top-left corner.
    if (const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // The geometry is set first so that full screen takes effect on the owner's screen.
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void TSlideShowForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get further show events, for instance after being hidden; only the first may
    // start the show, or it would jump back to the first slide.
    if (!Shown) {
        Shown = true;
        RunGuarded([this] { FormShow(); }, this);
    }
}

void TSlideShowForm::FormShow()
{
    ShowSlide(FirstSlide());
}

void TSlideShowForm::AnfangButtonClick() { ShowSlide(FirstSlide()); }
void TSlideShowForm::EndeButtonClick() { ShowSlide(LastSlide()); }
void TSlideShowForm::WeiterButtonClick() { ShowSlide(Navigator.Forward(CurrentIndex)); }
void TSlideShowForm::ZurueckButtonClick() { ShowSlide(Navigator.Back(CurrentIndex)); }

// Only flips the flag; PlayTimer keeps running. After resuming, the next slide comes at the
// timer's next tick, which may be sooner than a full interval.
void TSlideShowForm::StopPlayButtonClick()
{
    Playing = !Playing;
    StopPlayButton->setText(Playing ? StopCaption : QStringLiteral("Play"));
}

void TSlideShowForm::PlayTimerTimer()
{
    if (Playing)
        WeiterButton->click();
}

// Moves the show to a slide without decoding it. If the navigator declines the index, nothing
// changes, neither the caption nor a load already pending.
void TSlideShowForm::ShowSlide(int index)
{
    if (!Navigator.ShowsSlide(index, CurrentIndex))
        return;
    CurrentIndex = index;
    // Every step starts the 150 ms wait afresh, so stepping quickly through ten slides updates the
    // caption ten times but decodes only the slide on which the user rests.
    Timer1->stop();
    Timer1->start();
    const TFileInfo& f = Files.at(index);
    UnterschriftLabel->setText(f.Description.isEmpty() ? QFileInfo(f.FullPath).fileName() : f.Description);
    Gauge1->setValue(index + 1);
    Toolbar->setText(QStringLiteral("%1 / %2").arg(QString::number(index + 1), QString::number(Files.size())));
}

void TSlideShowForm::Timer1Timer()
{
    // The timer repeats by default; stopping it here makes it fire once per step. The range check
    // below covers a tick that comes before any slide was chosen.
    Timer1->stop();
    if (CurrentIndex >= 0 && CurrentIndex < Files.size())
        LoadSlide(Files.at(CurrentIndex).FullPath);
}

void TSlideShowForm::LoadSlide(const QString& path)
{
    // Stopped while decoding, so that loading time is not taken from the slide's pause; the last
    // line of this method starts a full interval once the picture is set.
    PlayTimer->stop();
    // A file gone meanwhile halts the automatic advance on this slide, without a word.
    if (!IsRegularFile(path))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including the throw below.
    struct TRestoreCursor {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The reader gives the stored size; a camera's turned photo is shown turned, so the
    // fit works on the turned size and the decoding size is turned back.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize stored = reader.size();
    const QSize size = turned ? stored.transposed() : stored;
    const QSize box = SB->size();
    const QSize client = SB->viewport()->size();
    // Decode at the fitted size when the reader knows the picture's size beforehand.
    if (size.isValid()) {
        // For a turned photo stored as 4000 x 3000 the fit sees 3000 x 4000. If it answers 810 x
        // 1080, the reader is asked for 1080 x 810, because it scales before it turns.
        const TImageFit fit = FitImage(size, box, client);
        if (fit.stretch && !fit.geometry.isEmpty())
            reader.setScaledSize(turned ? fit.geometry.size().transposed() : fit.geometry.size());
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw EFehler(QStringLiteral("%1: %2").arg(path, reader.errorString()));
    // The fit must use the full size, as the image may already be scaled down. Only when the
    // reader gave no size does the decoded image supply it, and that one is already turned.
    const TImageFit fit = FitImage(size.isValid() ? size : image.size(), box, client);
    SB->horizontalScrollBar()->setValue(0);
    SB->verticalScrollBar()->setValue(0);
    Bild->setPixmap(QPixmap::fromImage(image));
    Bild->setGeometry(fit.geometry);
    // QRect::right() is left + width - 1, so a picture at 0 that is 800 wide needs 799 + 1. The
    // content never gets smaller than the viewport.
    SBContent->resize(std::max(client.width(), fit.geometry.right() + 1), std::max(client.height(), fit.geometry.bottom() + 1));
    PlayTimer->start();
}

void TSlideShowForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QRect picture = Bild->geometry();
    // Keeps the rule of LoadSlide for the content's size. The picture is not fitted anew; it keeps
    // its geometry until the next load.
    SBContent->resize(SB->viewport()->size().expandedTo(QSize(picture.right() + 1, picture.bottom() + 1)));
}

void TSlideShowForm::ScrollBy(Qt::Orientation orientation, int delta)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? SB->horizontalScrollBar() : SB->verticalScrollBar();
    // A step is 15 pixels, as set in the constructor; setValue keeps the result within the bar's
    // range, so scrolling past an edge does nothing.
    bar->setValue(bar->value() + delta * bar->singleStep());
}

void TSlideShowForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Space:
        // The stepping keys click the buttons rather than call the handlers, which gives them the
        // same RunGuarded protection.
        WeiterButton->click();
        return;
    case Qt::Key_Backspace:
        ZurueckButton->click();
        return;
    case Qt::Key_Pause:
        StopPlayButton->click();
        return;
    case Qt::Key_Left:
        ScrollBy(Qt::Horizontal, -1);
        return;
    case Qt::Key_Right:
        ScrollBy(Qt::Horizontal, 1);
        return;
    case Qt::Key_Up:
        ScrollBy(Qt::Vertical, -1);
        return;
    case Qt::Key_Down:
        ScrollBy(Qt::Vertical, 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
