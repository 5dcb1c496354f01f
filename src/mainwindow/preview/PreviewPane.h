#pragma once
// The content tab of the preview: six pages, one in front (a picture, the text view, the music
// player, no preview, file not found, no document), the page tabs of multi-page pictures and a
// hidden status bar. The window decides what is shown; the pane draws it.

#include "mainwindow/preview/PagePicture.h"

#include <QImage>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QTabBar;

// The text view: it renders what it is given, loads pictures only from local files and opens
// no link by itself.
class TPreviewBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TPreviewBrowser(QWidget* parent = nullptr);
    void SetPageFolder(const QString& folder) { m_folder = folder; }
    QVariant loadResource(int type, const QUrl& name) override;
    int ResourceRequests() const { return m_requests; }

signals:
    void linkHint(const QString& link);

private:
    QString m_folder;
    int m_requests = 0;
};

class TPreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPane(QWidget* parent = nullptr);
    ~TPreviewPane() override;

    QStackedWidget* ViewerPageControl = nullptr;
    QWidget* GrafikSheet = nullptr;
    QWidget* HTMLViewerSheet = nullptr;
    QWidget* MP3Sheet = nullptr;
    QWidget* VorschauUnbekanntSheet = nullptr;
    QWidget* VorschauDateiExistiertNichtSheet = nullptr;
    QWidget* VorschauKeinDokSheet = nullptr;
    QScrollArea* GrafikSB = nullptr;
    QLabel* VorschauImage = nullptr;
    QTabBar* MultiSeitenTab = nullptr;
    QStatusBar* DokInhaltStatusBar = nullptr;
    QLabel* DokInhaltStatusPanel0 = nullptr;
    TPreviewBrowser* ViewerBrowserAlt = nullptr;
    QLabel* KeineVorschauLabel = nullptr;
    QLabel* KeineVorschauStartProgramLabel = nullptr;
    QLabel* DateiNichtGefundenTitel = nullptr;
    QLabel* DateiNichtGefundenLabel = nullptr;
    QLabel* KeinDokLabel = nullptr;

    // The multi-page picture while one is shown.
    std::unique_ptr<TPagePicture> PagePicture;
    // BilderSkalierenAction's state.
    bool ScalePictures = true;

    void ShowNoDocument();
    void ShowFileMissing(const QString& path);
    void ShowUnknown();
    void ShowMusicPage();
    // Raises EFehler when the picture cannot be read; the page shown before stays.
    void ShowPicture(const QString& path);
    void ShowText(const QString& path);
    void FillPageTabs(int count);
    // The tabs' texts in the language now shown; the page shown stays.
    void TranslatePageTabs();
    void MultiSeitenTabChange(int index);
    void FitPreviewPicture();
    // The first panel of the hidden status bar.
    void SetStatusText(const QString& text);
    void ViewerBrowserAltDownloadBegin();
    void ViewerBrowserAltDownloadComplete(const QString& path);
    // Pictures in no file yet (a scan): one page without tabs, or pages shown from the first,
    // with their tabs. ShowPages raises EFehler when the first page cannot be read.
    void ShowPage(QImage page);
    void ShowPages(std::unique_ptr<TPagePicture> pages);
    // The picture shown (the current page of a multi-page one), as a copy.
    QImage Picture() const;
    QSize PictureSize() const { return m_pictureSize; }

signals:
    // The link labels of the no-preview and file-not-found pages.
    void openDocumentRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPicture(QImage picture);
    QSize m_pictureSize;
    bool m_fillingTabs = false;
};
