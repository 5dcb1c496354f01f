// Searches and the result filter: the search commands and their switches, the phrase pane, the
// run of a request through the database manager into the result list, and the extension filter.
#include "mainwindow/MainWindow.h"
#include "mainwindow/results/ResultList.h"

#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/ShowHelp.h"
#include "common/Settings.h"
#include "database/DBManager.h"
#include "dialogs/FilterFenster.h"
#include "dialogs/FilterFrameUnit.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/results/SearchRequest.h"
#include "mainwindow/results/SearchRunner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Image indices of the two switches.
constexpr int kImageAnd = 40;
constexpr int kImageOr = 41;
constexpr int kImageFunnelOff = 46;
constexpr int kImageFunnelOn = 47;

struct TSearchActionDef {
    const char* name;
    const char* caption; // as the window is designed; the language script replaces it
    void (TMainForm::*handler)();
    bool checkable;
};

const TSearchActionDef kSearchActions[] = {
    {"SuchenAction", "Kombinations - Suche", &TMainForm::SuchenActionExecute, false},
    {"SchnellsucheAction", "Schnellsuche", &TMainForm::SchnellsucheActionExecute, false},
    {"SucheNZGAction", "Alle nicht zugeordneten Dateien suchen", &TMainForm::SucheNZGActionExecute, false},
    {"BrokenLinksAction", "Suche nach Broken Links", &TMainForm::BrokenLinksActionExecute, false},
    {"SucheAbbrechenAction", "Suche abbrechen", &TMainForm::SucheAbbrechenActionExecute, false},
    {"SBEinAusBlendenAction", "Suchbegriffe", &TMainForm::SBEinAusBlendenActionExecute, true},
    {"KatUndOderAction", "Verknüpfungsart der Kategorien (AND / OR)", &TMainForm::KatUndOderActionExecute, true},
    {"TrichterAction", "Unterkategorien mit durchsuchen", &TMainForm::TrichterActionExecute, true},
    {"FilterAction", "Suchergebnis filtern", &TMainForm::FilterActionExecute, false},
};

// The pictures of the switches: the combination as a word, the funnel filled while sub-categories
// are searched too.
QIcon SwitchImage(int imageIndex)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x40, 0x80);
    if (imageIndex == kImageAnd || imageIndex == kImageOr) {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(imageIndex == kImageAnd ? 9 : 11);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(pixmap.rect(), Qt::AlignCenter, imageIndex == kImageAnd ? QStringLiteral("AND") : QStringLiteral("OR"));
    } else {
        QPainterPath funnel;
        funnel.moveTo(3, 4);
        funnel.lineTo(21, 4);
        funnel.lineTo(14, 12);
        funnel.lineTo(14, 20);
        funnel.lineTo(10, 22);
        funnel.lineTo(10, 12);
        funnel.closeSubpath();
        p.setPen(QPen(ink, 1.5));
        p.setBrush(imageIndex == kImageFunnelOn ? QBrush(ink) : QBrush(Qt::NoBrush));
        p.drawPath(funnel);
    }
    p.end();
    return QIcon(pixmap);
}

void SetSwitchImage(QAction* action, int imageIndex)
{
    action->setProperty("imageIndex", imageIndex);
    action->setIcon(SwitchImage(imageIndex));
}

// The result header's caption in the window's language (as the language script gives it).
QString TranslatedResultCaption(const QString& designed)
{
    QString caption = designed;
    QStringList lines;
    GetSectionLines(QStringLiteral("[MainForm-%1]").arg(Optionen.Language), lines);
    SetMessageText(caption, QStringLiteral("ErgebnisHeaderPanel.Caption"), lines);
    return caption;
}

// Leaves status 4 whichever way the run ends.
class TSearchStatusScope {
public:
    explicit TSearchStatusScope(TMainForm& form) : m_form(form) { m_form.SetStatus(4, Qt::BusyCursor); }
    ~TSearchStatusScope() { m_form.SetStatus(0, Qt::ArrowCursor); }
    TSearchStatusScope(const TSearchStatusScope&) = delete;
    TSearchStatusScope& operator=(const TSearchStatusScope&) = delete;

private:
    TMainForm& m_form;
};

} // namespace

void TMainForm::CreateSearchActions()
{
    TMainLayout& L = MainLayout;
    ResultCaption = L.ErgebnisHeaderPanel->text();

    for (const TSearchActionDef& def : kSearchActions) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setCheckable(def.checkable);
        const auto handler = def.handler;
        m_actions->Register(action->objectName(), action, [this, handler] { (this->*handler)(); });
    }
    QAction* andOr = m_actions->Action(QStringLiteral("KatUndOderAction"));
    andOr->setChecked(m_andMode);
    SetSwitchImage(andOr, m_andMode ? kImageAnd : kImageOr);
    QAction* funnel = m_actions->Action(QStringLiteral("TrichterAction"));
    funnel->setChecked(m_funnel);
    SetSwitchImage(funnel, m_funnel ? kImageFunnelOn : kImageFunnelOff);
    // Nothing is searched until the search reports it is running.
    m_actions->Action(QStringLiteral("SucheAbbrechenAction"))->setEnabled(false);

    // The phrase pane is hidden until it is asked for; the splitter's handle follows the memo.
    m_sbSchliessenButton = L.SuchbegriffeHeaderPanel->AddButton("SBSchliessenButton", QStringLiteral("Suchbegriffe ausblenden"),
                                                                QStyle::SP_TitleBarCloseButton);
    connect(m_sbSchliessenButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { SBSchliessenButtonClick(); }, this); });
    L.SuchbegriffeHeaderPanel->hide();
    L.SuchBegriffeMemo->hide();

    // "Filter aktiv" with its button, at the bottom of the result pane while a filter is active.
    auto* row = new QHBoxLayout(L.FilterPanel);
    row->setContentsMargins(4, 1, 2, 1);
    auto* label = new QLabel(QStringLiteral("Filter aktiv"), L.FilterPanel);
    label->setObjectName(QStringLiteral("FilterAktivLabel"));
    row->addWidget(label, 1);
    m_filterAufhebenButton = new QToolButton(L.FilterPanel);
    m_filterAufhebenButton->setObjectName(QStringLiteral("FilterAufhebenButton"));
    m_filterAufhebenButton->setAutoRaise(true);
    m_filterAufhebenButton->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton, nullptr, m_filterAufhebenButton));
    m_filterAufhebenButton->setToolTip(QStringLiteral("Filter aufheben"));
    row->addWidget(m_filterAufhebenButton);
    connect(m_filterAufhebenButton, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { FilterAufhebenButtonClick(); }, this); });
    m_actions->RegisterControl(QStringLiteral("FilterPanel"), [this](const TActionState& state) {
        if (state.Visible)
            MainLayout.FilterPanel->setVisible(*state.Visible);
    });

    // Enter and the double click in the tree start the quick search through its enabling rule.
    connect(Baum1, &TCategoryTree::quickSearchRequested, this,
            [this] { m_actions->Execute(QStringLiteral("SchnellsucheAction")); });
}

TOpenStrings TMainForm::GetSearchPhrases() const
{
    return ::GetSearchPhrases(MainLayout.SuchBegriffeMemo->toPlainText());
}

int TMainForm::PhraseCount() const
{
    return ::PhraseCount(!MainLayout.SuchBegriffeMemo->isHidden(), MainLayout.SuchBegriffeMemo->toPlainText());
}

TDBSuchAuftrag TMainForm::BuildSearchRequest(uint8_t Kind) const
{
    TSearchInputs in;
    in.AndMode = m_andMode;
    in.Funnel = m_funnel;
    in.PhrasePaneVisible = !MainLayout.SuchBegriffeMemo->isHidden();
    in.PhraseText = MainLayout.SuchBegriffeMemo->toPlainText();
    in.Focused = Baum1->FocusedNode();
    in.DBDescription = [](int32_t serverID) { return DatabaseManager.GetDBDescription(serverID); };
    in.EntryPath = [](int32_t serverID, int32_t entID) { return DatabaseManager.GetEntryPath(serverID, entID); };
    return ::BuildSearchRequest(Kind, Baum1->Core(), in);
}

void TMainForm::RunSearch(const TDBSuchAuftrag& Request)
{
    // The old list's document leaves the preview.
    StopPreviewMusic(true);
    RequestPreview(NoDocument());
    ResultCaption = TranslatedResultCaption(QStringLiteral("Suchergebnis"));
    bool finished = false;
    m_searchCancelled = false;
    struct TRunning {
        bool& flag;
        explicit TRunning(bool& f) : flag(f) { flag = true; }
        ~TRunning() { flag = false; }
    } running{m_searchRunning};
    {
        const TSearchStatusScope status(*this);
        for (const char* name : {"SuchenAction", "SchnellsucheAction", "SucheNZGAction"})
            m_actions->Action(QLatin1String(name))->setEnabled(false);
        m_actions->Action(QStringLiteral("SucheAbbrechenAction"))->setEnabled(true);
        struct TEnd {
            TMainForm& form;
            const TDBSuchAuftrag& request;
            const bool& cancelled;
            ~TEnd()
            {
                // Also after an error: the columns as set, the header names the request, the
                // cancel command closes.
                if (form.FileList1)
                    form.FileList1->ApplyFileColumns();
                // The search is over before the status returns: an idle update while the
                // status text is painted must not open the cancel command again.
                form.m_searchRunning = false;
                form.Actions().Action(QStringLiteral("SucheAbbrechenAction"))->setEnabled(false);
                form.MainLayout.ErgebnisHeaderPanel->setText(
                    ResultHeaderText(form.ResultCaption, request.Title, cancelled));
            }
        } end{*this, Request, m_searchCancelled};
        Delay(10);

        TFileInfos results;
        const int32_t found = DatabaseManager.SearchAll(Request, results);
        // A cancelled search shows no list at all rather than what happened to be found so far.
        m_searchCancelled = found < 0 && DatabaseManager.LastSearchCancelled();
        if (m_resultSink) {
            if (m_searchCancelled)
                m_resultSink->Clear();
            else
                m_resultSink->SetDocuments(std::move(results)); // replaces the old list in one reset
        }
        // The list comes sorted by description.
        if (FileList1 && !m_searchCancelled)
            FileList1->SortTree(3, Qt::AscendingOrder);
        ApplyFilter();
        // The preview's empty document comes with the preview pane.
        finished = true;
    }
    if (finished) {
        SetResultVisible(true);
        MainLayout.ErgebnisPanel->raise();
    }
}

void TMainForm::ApplyFilter()
{
    if (m_resultSink) {
        if (FilterExtensions)
            m_resultSink->ApplyExtensionFilter(*FilterExtensions);
        else
            m_resultSink->ClearFilter();
        m_resultSink->ShowResultCount();
    }
    // "Filter aktiv" follows at once, not only at the next idle update.
    MainLayout.FilterPanel->setVisible(FilterExtensions.has_value());
}

void TMainForm::SuchenActionExecute() { RunSearch(BuildSearchRequest(0)); }
void TMainForm::SchnellsucheActionExecute() { RunSearch(BuildSearchRequest(1)); }
void TMainForm::SucheNZGActionExecute() { RunSearch(BuildSearchRequest(2)); }
void TMainForm::BrokenLinksActionExecute() { RunSearch(BuildSearchRequest(3)); }

void TMainForm::SucheAbbrechenActionExecute() { DatabaseManager.AbortAll(); }

void TMainForm::SBEinAusBlendenActionExecute()
{
    TMainLayout& L = MainLayout;
    // The layout keeps header, memo, splitter handle and category header in their order.
    const bool show = L.SuchBegriffeMemo->isHidden();
    L.SuchbegriffeHeaderPanel->setVisible(show);
    L.SuchBegriffeMemo->setVisible(show);
    m_actions->Action(QStringLiteral("SBEinAusBlendenAction"))->setChecked(show);
}

void TMainForm::SBSchliessenButtonClick() { m_actions->Execute(QStringLiteral("SBEinAusBlendenAction")); }

// A click has already flipped a checkable action's mark; the window's own state decides it.
void TMainForm::KatUndOderActionExecute()
{
    m_andMode = !m_andMode;
    QAction* a = m_actions->Action(QStringLiteral("KatUndOderAction"));
    a->setChecked(m_andMode);
    SetSwitchImage(a, m_andMode ? kImageAnd : kImageOr);
}

void TMainForm::TrichterActionExecute()
{
    m_funnel = !m_funnel;
    QAction* a = m_actions->Action(QStringLiteral("TrichterAction"));
    a->setChecked(m_funnel);
    SetSwitchImage(a, m_funnel ? kImageFunnelOn : kImageFunnelOff);
}

void TMainForm::FilterActionExecute()
{
    if (!FilterForm) {
        FilterForm = new TFilterForm(this);
        // Window-modal, so the help window it opens takes input while it is shown.
        FilterForm->setWindowModality(Qt::WindowModal);
        FilterForm->ShowHelp = [](const QString& anchor) { ::ShowHelp(QString(), anchor); };
    }
    const int answer = ShowFilterDialog ? ShowFilterDialog(*FilterForm) : FilterForm->exec();
    if (answer == QDialog::Accepted) {
        FilterExtensions = FilterForm->FilterFrame->GetFilterExtensions();
        ApplyFilter();
    } else if (answer == TFilterForm::ResultNo) {
        FilterExtensions.reset();
        ApplyFilter();
    }
}

void TMainForm::FilterAufhebenButtonClick()
{
    FilterExtensions.reset();
    ApplyFilter();
}
