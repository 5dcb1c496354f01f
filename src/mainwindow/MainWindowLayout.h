#pragma once
// The widgets of the main window's pages, built in code. The window holds them as one
// TMainLayout; every widget carries its component name as objectName, so the language
// script and the tests find it.

#include <QLabel>
#include <QStyle>
#include <QWidget>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QToolButton;

// The logo the window is designed with is this wide; a logo file is fitted into its panel.
inline constexpr int kDesignedLogoWidth = 187;
inline constexpr int kLogoPanelHeight = 30;

// A panel that tells of its resizes, after its layout has placed its children.
class TResizePanel : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// A coloured header strip: the caption on the left, its buttons on the right. The layout
// keeps the buttons at the right edge whatever the width.
class THeaderPanel : public QLabel {
public:
    THeaderPanel(const char* name, const QString& caption, QWidget* parent);
    QToolButton* AddButton(const char* name, const QString& hint, QStyle::StandardPixmap icon);
};

struct TMainLayout {
    QStackedWidget* PageControl = nullptr;
    QWidget* HinterGrund = nullptr; // background page until the start-up has finished
    QWidget* HauptSeite = nullptr;

    QWidget* ToolbarPanel = nullptr;
    QToolBar* Toolbar = nullptr;
    QWidget* LogoPanel = nullptr;
    QLabel* LogoImage = nullptr;

    QSplitter* BaumSplitter = nullptr;
    TResizePanel* BaumPanel = nullptr;
    THeaderPanel* SuchbegriffeHeaderPanel = nullptr;
    QPlainTextEdit* SuchBegriffeMemo = nullptr;
    QSplitter* Splitter2 = nullptr;        // between the memo and the categories
    THeaderPanel* KategorienHeaderPanel = nullptr;
    QSplitter* Splitter5 = nullptr;        // between the category tree and the explorer tree
    QWidget* Baum1Slot = nullptr;          // holds the category tree once it is given
    QWidget* WinExplorerBaumPanel = nullptr;
    THeaderPanel* ExplorerBaumHeaderPanel = nullptr;
    QToolButton* WinExplorerBaumSchliessenButton = nullptr;
    QWidget* WinExplorerBaumSlot = nullptr;

    TResizePanel* RechtsPanel = nullptr;
    QSplitter* VorschauSplitter = nullptr; // its handle is the splitter above the preview
    QWidget* RechtsObenPanel = nullptr;
    QWidget* ErgebnisPanel = nullptr;
    THeaderPanel* ErgebnisHeaderPanel = nullptr;
    QToolButton* SuchergebnisSchliessenButton = nullptr;
    QWidget* ErgebnisSlot = nullptr;
    QWidget* FilterPanel = nullptr;
    QStatusBar* FileStatusBar = nullptr;
    QWidget* WinExplorerPanel = nullptr;
    THeaderPanel* WinExplorerHeaderPanel = nullptr;
    QToolButton* WinExplorerMaxButton = nullptr;
    QToolButton* WinExplorerSchliessenButton = nullptr;
    QWidget* WinExplorerSlot = nullptr;
    QStatusBar* WinExpStatusbar = nullptr;
    QWidget* VorschauPanel = nullptr;
    THeaderPanel* VorschauHeaderPanel = nullptr;
    QToolButton* VorschauMaxButton = nullptr;
    QToolButton* VorschauSchliessenButton = nullptr;
    QWidget* VorschauSlot = nullptr;

    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel0 = nullptr;        // panel 0: the status text

    QMenu* ToolBarPopupMenu = nullptr;
    QAction* ToolbarFarbeEinstellenItem = nullptr;

    QAction* ErgebnisAction = nullptr;
    QAction* VorschauAction = nullptr;
    QAction* WinExpNormalAnsichtAction = nullptr;
};

// Builds the pages into form (its central widget and status bar); the background page is
// in front.
void BuildMainLayout(QMainWindow* form, TMainLayout& L);

// Puts content into a slot panel, in place of what it held; null empties the slot.
void PutIntoSlot(QWidget* slot, QWidget* content);
