#pragma once
// The small picture preview below a photo list: the focused picture read scaled down to the
// panel, or the panel's caption ("Keine Vorschau") when there is none. A list that changes
// quickly loads nothing until it has been quiet for 300 ms.

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

class TPhotoPreviewPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int QuietMs = 300;

    TPhotoPreviewPanel(const QString& name, QWidget* parent);

    QLabel* Image = nullptr;   // the picture, fitted into the panel
    QLabel* Caption = nullptr; // the panel's caption: the no-preview text, cleared for a picture

    // The file to show once the list is quiet; empty (or a file that is no picture) gives text.
    void Request(const QString& path, const QString& noPreviewText);
    // Loads the requested file now.
    void LoadNow();
    // The shown picture fitted again (after a resize).
    void Refit();
    QString ShownPath() const { return m_shown; }
    bool HasPicture() const { return !m_picture.isNull(); }

    // Tells of a resize, after the layout has placed the children.
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* m_quiet;
    QString m_wanted;
    QString m_text;
    QString m_shown;
    QImage m_picture;
    QSize m_readFor; // the room the picture was read for
};

// The picture of path read at a size that fits box (the reader scales JPEG while decoding);
// a null image when it cannot be read.
QImage ReadScaledPicture(const QString& path, QSize box);
