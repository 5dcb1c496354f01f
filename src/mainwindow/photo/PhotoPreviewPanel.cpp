/*
 * Shows a picture scaled to the space the panel has, or a caption in its place. Request only notes
 * the path and starts the timer; LoadNow reads the file and Refit draws it. m_picture holds the
 * decoded image and m_readFor the room it was decoded for, which tells Refit when a larger room
 * needs a new read.
 */
#include "mainwindow/photo/PhotoPreviewPanel.h"

#include "common/ImageFit.h"
#include "common/PictureLoad.h"
#include "common/PreviewKinds.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

QImage ReadScaledPicture(const QString& path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && box.width() > 0 && box.height() > 0) {
        const TImageFit fit = FitImage(full, box, box);
        if (fit.stretch)
            reader.setScaledSize(fit.geometry.size());
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    // Formats the reader does not know (our PCX) come in whole and are scaled here.
    const QImage whole = LoadPicture(path);
    if (whole.isNull() || box.width() <= 0 || box.height() <= 0)
        return whole;
    const TImageFit fit = FitImage(whole.size(), box, box);
    return fit.stretch ? whole.scaled(fit.geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : whole;
}

TPhotoPreviewPanel::TPhotoPreviewPanel(const QString& name, QWidget* parent)
    : QWidget(parent), m_quiet(new QTimer(this))
{
    setObjectName(name);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    Caption = new QLabel(this);
    Caption->setObjectName(name + QStringLiteral("Caption"));
    Caption->setAlignment(Qt::AlignCenter);
    Image = new QLabel(this);
    Image->setObjectName(name + QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(1, 1);
    // Without Ignored the pixmap's own size would feed back into the layout, and each fitted
    // picture could change the room it was fitted to.
    Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image->installEventFilter(this); // the caption comes and goes: the picture's room changes
    box->addWidget(Caption);
    box->addWidget(Image, 1);
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(QuietMs);
    connect(m_quiet, &QTimer::timeout, this, [this] { LoadNow(); });
}

void TPhotoPreviewPanel::Request(const QString& path, const QString& noPreviewText)
{
    m_wanted = path;
    m_text = noPreviewText;
    // Starting a running timer begins the interval again, so of several quick requests only the
    // last is loaded.
    m_quiet->start();
}

void TPhotoPreviewPanel::LoadNow()
{
    // A direct call would otherwise be followed by a second load when a pending interval runs out.
    m_quiet->stop();
    m_picture = QImage();
    m_shown.clear();
    if (!m_wanted.isEmpty() && QFileInfo(m_wanted).isFile() && PreviewKind(QFileInfo(m_wanted).suffix()) == 1)
    {
        // Measured while the caption may still take space. Hiding it below enlarges the label, and
        // the resize event then brings Refit to read the file again for the larger room.
        m_readFor = Image->size();
        m_picture = ReadScaledPicture(m_wanted, m_readFor);
    }
    if (m_picture.isNull()) {
        Image->clear();
        Caption->setText(m_text);
        Caption->show();
        return;
    }
    m_shown = m_wanted;
    Caption->clear();
    Caption->hide();
    Refit();
}

void TPhotoPreviewPanel::Refit()
{
    if (m_picture.isNull())
        return;
    const QSize room = Image->size();
    // A picture read for a smaller room is read again, so growing never shows it blurred.
    if (room.width() > m_readFor.width() || room.height() > m_readFor.height()) {
        // If the second read fails, say because the file is gone, the old picture stays. m_readFor
        // is raised all the same, so the read is not tried again until the room grows further.
        const QImage again = ReadScaledPicture(m_shown, room);
        if (!again.isNull())
            m_picture = again;
        m_readFor = room;
    }
    const TImageFit fit = FitImage(m_picture.size(), room, room);
    Image->setPixmap(QPixmap::fromImage(
        fit.stretch ? m_picture.scaled(fit.geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    : m_picture));
}

bool TPhotoPreviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image && event->type() == QEvent::Resize)
        Refit();
    return QWidget::eventFilter(watched, event);
}

void TPhotoPreviewPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (OnResize)
        OnResize();
}
