/*
 * Shows the help in a single window that is created on the first request and reused while it
 * lives. InstallHelpWindow registers a handler; each request goes through OpenHelp, which finds
 * the archive, loads the page if its address has changed and scrolls to the anchor. The browser
 * gets pages and pictures from its Server object through loadResource, not from the network. The
 * window's menu mirrors the main window's, but its entries jump to the help anchor named after the
 * original action. FormActivate renews the captions whenever the window becomes active.
 */
#include "support/windows/HilfeFenster.h"

#include "common/KvUTIL.h"
#include "common/Settings.h"
#include "common/ShowHelp.h"
#include "common/StartupGlobals.h"
#include "common/TextDecoding.h"
#include "common/TranslateForm.h"
#include "support/HelpFiles.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the window is destroyed, which makes OpenHelp build a new one.
QPointer<THilfeForm> g_helpForm;
// Links followed in the browser and the history buttons leave this unchanged, so it need not be
// the page on show.
QUrl g_lastAddress; // the address last loaded by ShowHelp

// Ties the wait cursor to a scope, so that it is also taken back on an early return or an
// exception. A copy would pop the cursor twice, hence the deleted copy operations.
struct TBusyCursor {
    TBusyCursor() { PushCursor(Qt::WaitCursor); }
    ~TBusyCursor() { PopCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Escaping makes markup in the text appear as written, and the pre element keeps its line breaks.
QString AsPlainTextPage(const QByteArray& bytes)
{
    return QStringLiteral("<pre>") + DecodeText(bytes).toHtmlEscaped() + QStringLiteral("</pre>");
}

// The label texts and the anchors their hints hold.
struct TLeftLabel {
    const char* name;
    const char* caption;
    const char* anchor;
};
// The order must match the fields array in the THilfeForm constructor: entry i supplies the label
// stored through fields[i]. A new entry needs a member in both places and in LeftLabels.
const TLeftLabel kLeftLabels[] = {
    {"IndexLabel", "Inhalt", "#index"},
    {"AllgemeinLabel", "Allgemeines", "#intro"},
    {"BeschreibungLabel", "Beschreibung", "#desc"},
    {"FunktionenLable", "Funktionen", "#functions"},
    {"RechteMausTasteLabel", "Rechte Maustaste", "#rightmouse"},
    {"DragDropLabel", "Drag & Drop", "#dragdrop"},
    {"FAQLabel", "FAQ", "#faq"},
};

} // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("Browser"));
    // Links are followed here, so nothing but the help archives is ever asked for.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Fixed colours keep the pages black on white even when the desktop uses a dark palette.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    document()->setDefaultFont(f);
    // With setOpenLinks(false) the browser still emits anchorClicked but no longer loads the
    // target, which leaves the decision to FollowLink.
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

void THelpBrowser::FollowLink(const QUrl& link)
{
    // A relative link takes over the scheme of the current page and so stays within the archives;
    // an absolute http or mailto link keeps its own scheme and is dropped below.
    const QUrl target = source().resolved(link);
    if (target.scheme().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
        setSource(target);
}

// Called by the text browser for the page itself and again for the pictures the page names. Pages
// are returned as HTML text, pictures as decoded images.
QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    const THelpAnswer answer = Server.Serve(name);
    if (type == QTextDocument::ImageResource) {
        // Counts requests, including those that find no usable picture.
        ++PictureLoads;
        QImage picture;
        if (answer.Found && answer.Kind == THelpKind::Picture && picture.loadFromData(answer.Data))
            return picture;
        return {};
    }
    ++PageLoads;
    // When nothing was found, the data of the answer is shown as text in place of the page.
    if (!answer.Found)
        return AsPlainTextPage(answer.Data);
    switch (answer.Kind) {
    case THelpKind::Html:
        return DecodeText(answer.Data);
    case THelpKind::PlainText:
        return AsPlainTextPage(answer.Data);
    // The generated page names the same address again, so the browser asks a second time, now for
    // an ImageResource, and gets the decoded picture. Escaping keeps a quote in the address from
    // ending the attribute.
    case THelpKind::Picture:
        // A link to a picture shows the picture on a page of its own.
        return QStringLiteral("<img src=\"%1\">").arg(name.toString().toHtmlEscaped());
    }
    return {};
}

// The window has no parent, so it is not deleted along with the main window's children; OpenHelp
// ties its life to the owner instead. The menu source is only read here and may be null.
THilfeForm::THilfeForm(const QMenuBar* menuSource) : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("HilfeForm"));
    setWindowTitle(QStringLiteral("KartoviaHelp"));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QPixmap top(QStringLiteral(":/HELPWINDOW/Top.jpg"));
    TopImage = new QLabel(central);
    TopImage->setObjectName(QStringLiteral("TopImage"));
    TopImage->setPixmap(top);
    TopImage->setScaledContents(true);
    // The strip is as high as its picture and as wide as the window.
    TopImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    TopImage->setFixedHeight(top.height());
    column->addWidget(TopImage);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    const QPixmap left(QStringLiteral(":/HELPWINDOW/Left.jpg"));
    LeftPanel = new QFrame(central);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LeftPanel->setFixedWidth(left.width()); // the column is as wide as its picture
    // The picture is in no layout and is created before the labels, so it lies beneath them.
    LeftImage = new QLabel(LeftPanel);
    LeftImage->setObjectName(QStringLiteral("LeftImage"));
    LeftImage->setPixmap(left);
    LeftImage->setScaledContents(true);
    LeftImage->setGeometry(0, 0, left.width(), left.height());
    LeftPanel->installEventFilter(this); // the picture fills the column at every height
    auto* labels = new QVBoxLayout(LeftPanel);
    labels->setContentsMargins(12, 16, 8, 8);
    QLabel** fields[] = {&IndexLabel, &AllgemeinLabel, &BeschreibungLabel, &FunktionenLable,
                         &RechteMausTasteLabel, &DragDropLabel, &FAQLabel};
    for (size_t i = 0; i < std::size(kLeftLabels); ++i) {
        auto* label = new QLabel(QString::fromUtf8(kLeftLabels[i].caption), LeftPanel);
        label->setObjectName(QString::fromLatin1(kLeftLabels[i].name));
        // The tool tip is also the click target: eventFilter reads the anchor back from it, so
        // changing this text changes where the label leads.
        label->setToolTip(QString::fromLatin1(kLeftLabels[i].anchor));
        label->setCursor(Qt::PointingHandCursor);
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
        // QLabel has no clicked signal; the filter sees the mouse release instead.
        label->installEventFilter(this);
        labels->addWidget(label);
        *fields[i] = label;
    }
    labels->addStretch(1);
    row->addWidget(LeftPanel);

    Browser = new THelpBrowser(central);
    row->addWidget(Browser, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);

    // The history buttons lie over the top picture.
    ZurueckButton = new QPushButton(QStringLiteral("Zurück"), central);
    ZurueckButton->setObjectName(QStringLiteral("ZurueckButton"));
    VorButton = new QPushButton(QStringLiteral("Vorwärts"), central);
    VorButton->setObjectName(QStringLiteral("VorButton"));
    ZurueckButton->setEnabled(false);
    VorButton->setEnabled(false);
    connect(ZurueckButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(VorButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::historyChanged, this, &THilfeForm::HistoryChanged);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    BuildMenu(menuSource);

    TranslateForm(this);
    // Nine tenths of the screen, ten pixels below its top.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // A screen of 1920 x 1080 gives a window of 1728 x 972.
        resize(qRound(area.width() * 0.9), qRound(area.height() * 0.9));
        move(x(), area.top() + 10);
    }
    FormActivate();
}

// Copies the named entries of source into target, going down into sub-menus, and tells whether
// there were any. Separators alone do not count, so the caller can discard a copy without entries.
bool THilfeForm::CopyMenu(const QMenu* source, QMenu* target)
{
    bool any = false;
    for (QAction* from : source->actions()) {
        if (from->isSeparator()) {
            target->addSeparator();
        } else if (QMenu* sub = from->menu()) {
            // A sub-menu without named entries (the templates of the New menu) has no place.
            auto* copy = new QMenu(sub->title(), target);
            copy->setObjectName(sub->objectName());
            if (CopyMenu(sub, copy)) {
                target->addMenu(copy);
                m_menuSources.append(std::make_pair(QPointer<QMenu>(copy), QPointer<QMenu>(sub)));
                any = true;
            } else {
                // Nothing recorded in Aktionen or m_menuSources belongs to this copy, since a
                // recorded entry would have made the result true.
                delete copy;
            }
        } else if (!from->objectName().isEmpty()) {
            auto* action = new QAction(from->text(), this);
            action->setObjectName(from->objectName());
            // The guarded pointer lets FormActivate fetch the current caption and turns null if
            // the original action is destroyed.
            action->setData(QVariant::fromValue(QPointer<QAction>(from)));
            // Choosing the copied entry does not run the original command; it scrolls to the
            // anchor that bears the action's object name.
            const QString anchor = from->objectName();
            connect(action, &QAction::triggered, this, [this, anchor] { JumpToAnchor(anchor); });
            target->addAction(action);
            Aktionen.append(action);
            any = true;
        }
    }
    return any;
}

void THilfeForm::BuildMenu(const QMenuBar* source)
{
    if (!source)
        return;
    for (QAction* top : source->actions()) {
        if (QMenu* menu = top->menu()) {
            auto* copy = new QMenu(menu->title(), MainMenu1);
            copy->setObjectName(menu->objectName());
            if (CopyMenu(menu, copy)) {
                MainMenu1->addMenu(copy);
                m_menuSources.append(std::make_pair(QPointer<QMenu>(copy), QPointer<QMenu>(menu)));
            } else {
                delete copy;
            }
        }
    }
}

// Takes the anchor with or without "#": "#faq" and "faq" lead to the same place. An empty anchor
// leaves the view where it is, so OpenHelp can pass one on untested.
void THilfeForm::JumpToAnchor(const QString& anchor)
{
    QString name = anchor;
    if (name.startsWith(u'#'))
        name.remove(0, 1);
    if (!name.isEmpty())
        Browser->scrollToAnchor(name);
}

void THilfeForm::HistoryChanged()
{
    ZurueckButton->setEnabled(Browser->isBackwardAvailable());
    VorButton->setEnabled(Browser->isForwardAvailable());
}

QList<QLabel*> THilfeForm::LeftLabels() const
{
    return {IndexLabel, AllgemeinLabel, BeschreibungLabel, FunktionenLable, RechteMausTasteLabel, DragDropLabel,
            FAQLabel};
}

bool THilfeForm::eventFilter(QObject* watched, QEvent* e)
{
    // The panel already has its new size when the event arrives. The event is not consumed, so the
    // panel still handles it.
    if (watched == LeftPanel && e->type() == QEvent::Resize)
        LeftImage->setGeometry(LeftPanel->rect());
    if (e->type() == QEvent::MouseButtonRelease) {
        if (auto* label = qobject_cast<QLabel*>(watched); label && LeftLabels().contains(label)) {
            // A left click is consumed here; other buttons go on to the base class.
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                JumpToAnchor(label->toolTip());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// Runs once at the end of the constructor and again at each activation, so it must bear being
// repeated.
void THilfeForm::FormActivate()
{
    TranslateForm(this);
    // The menu follows the main window's captions, which may be in another language by now.
    for (QAction* action : std::as_const(Aktionen)) {
        if (const auto from = action->data().value<QPointer<QAction>>())
            action->setText(from->text());
    }
    for (const auto& [copy, from] : std::as_const(m_menuSources))
        if (copy && from)
            copy->setTitle(from->title());
    // Translated captions differ in width, so the buttons are sized before they are placed. If the
    // first is 80 wide, the second starts at 175 + 80 + 5 = 260.
    ZurueckButton->adjustSize();
    VorButton->adjustSize();
    ZurueckButton->move(175, 127);
    VorButton->move(ZurueckButton->x() + ZurueckButton->width() + 5, 127);
    // The buttons share their parent with the top picture and have to be above it to be visible
    // and take clicks.
    ZurueckButton->raise();
    VorButton->raise();
}

bool THilfeForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

namespace {

void OpenHelp(QMainWindow* owner, const QString& page, const QString& anchor)
{
    const QString folder = PrepareHelpFolder(AppDir, TempDir, CDMode);
    const QString archive = HelpArchiveFile(folder, Optionen.Language);
    const QUrl address = MakeHelpAddress(archive, page.isEmpty() ? QStringLiteral("Index.htm") : page);
    // Covers the creation of the window and the loading of the page, and ends with the function.
    TBusyCursor busy;
    if (!g_helpForm) {
        g_helpForm = new THilfeForm(owner ? owner->menuBar() : nullptr);
        // A new window is still empty, so the remembered address must be forgotten; otherwise a
        // request for the page last shown would load nothing.
        g_lastAddress.clear();
        // The lambda holds its own guarded pointer. If the help window has gone before the owner,
        // it deletes null, which does nothing.
        if (owner)
            QObject::connect(owner, &QObject::destroyed, [form = g_helpForm] { delete form.data(); });
    }
    THilfeForm* form = g_helpForm;
    // Must come before setSource, which calls loadResource at once and thereby asks the Server.
    form->Browser->Server.SetHelpFolder(folder);
    if (address != g_lastAddress) {
        form->Browser->setSource(address);
        g_lastAddress = address;
    }
    // Scrolling works on the loaded document, so it follows setSource. It is also done when the
    // page was already loaded, as the request may name another anchor.
    form->JumpToAnchor(anchor);
    // show() alone would leave a minimized window minimized.
    if (form->isMinimized())
        form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace

void InstallHelpWindow(QMainWindow* owner)
{
    // The handler may be called after the owner has been destroyed. The guard then yields null,
    // and a window created at that point has no copied menu.
    QPointer<QMainWindow> guard(owner);
    SetHelpHandler([guard](const QString& page, const QString& anchor) { OpenHelp(guard.data(), page, anchor); });
}

// Null before the first request and after the window has been destroyed, so callers have to test
// it.
THilfeForm* HelpWindow() { return g_helpForm.data(); }
