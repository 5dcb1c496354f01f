#pragma once
// The slide show: the pictures of a list one at a time on a black full-screen window, stepping
// by itself every few seconds; buttons and keys step, pause and close. Shown modally.

#include "common/Typen.h"
#include "media/SlideNavigator.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

class TSlideShowForm : public QDialog {
    Q_OBJECT
public:
    TSlideShowForm(QWidget* owner, const TFileInfos& files);

    QScrollArea* SB = nullptr;
    QWidget* SBContent = nullptr;
    QLabel* Bild = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* UnterschriftLabel = nullptr;
    QLabel* Toolbar = nullptr; // its caption is the counter
    QPushButton* StopPlayButton = nullptr;
    QPushButton* AnfangButton = nullptr;
    QPushButton* ZurueckButton = nullptr;
    QPushButton* WeiterButton = nullptr;
    QPushButton* EndeButton = nullptr;
    QPushButton* SchliessenButton = nullptr;
    QPushButton* ZoomButton = nullptr;
    QPushButton* UnZoomButton = nullptr;
    QWidget* Panel2 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QTimer* PlayTimer = nullptr;
    QTimer* Timer1 = nullptr;

    bool Playing = true;
    TFileInfos Files;
    int CurrentIndex = -1;

    int FirstSlide() const { return Navigator.FirstSlide(); }
    int NextSlide() const { return Navigator.NextSlide(CurrentIndex); }
    int LastSlide() const { return Navigator.LastSlide(); }
    int PreviousSlide() const { return Navigator.PreviousSlide(CurrentIndex); }

    void AnfangButtonClick();
    void EndeButtonClick();
    void WeiterButtonClick();
    void ZurueckButtonClick();
    void StopPlayButtonClick();
    void PlayTimerTimer();
    void Timer1Timer();
    void ShowSlide(int index);
    void LoadSlide(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void ScrollBy(Qt::Orientation orientation, int delta);

    TSlideNavigator Navigator;
    bool Shown = false;
    QString StopCaption;
};

// The interval of the automatic step: SlideSec limited to 1..60 seconds, in milliseconds.
int SlideInterval(int slideSec);
