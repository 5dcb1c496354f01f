/*
 * Builds the window an assistant fills with its own controls and drives the state changes around a
 * run. The constructor lays out the fixed parts and connects the buttons; StartRun then calls the
 * function it is given on the same thread, between locking and unlocking the window. Busy and
 * Abort are the shared state: StartRun sets Busy for the length of the run, and reject, closeEvent
 * and the cancel button answer by setting Abort. Abort stops nothing by itself, so the run has to
 * look at it and leave by an exception.
 */
#include "dialogs/AssistantForm.h"
#include "dialogs/DialogParts.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/Typen.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/SelectDirectoryFenster.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ties the busy cursor to a block, so the pop happens on return and on an exception alike. Copying
// is deleted because a copy would pop a second time for one push.
struct CursorScope {
    CursorScope() { PushCursor(Qt::BusyCursor); }
    ~CursorScope() { PopCursor(); }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;
};

} // namespace

QString TAssistantForm::DefaultFolderChooser(QWidget*, const QString& initial, const QString& caption)
{
    return SelectDirectory(initial, caption, QString(), QString(), QString());
}

QLabel* MakeCountLabel(QWidget* parent, const char* name)
{
    return Named(new QLabel(QStringLiteral("?"), parent), name);
}

TElidedLabel* NamedPathLabel(QWidget* parent, const char* name, const QString& path)
{
    auto* label = Named(new TElidedLabel(parent), name);
    label->SetFullText(path);
    return label;
}

TAssistantForm::TAssistantForm(QWidget* owner, const char* name, const QString& caption, const QString& help)
    : QDialog(owner)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);

    // The explanation on a panel of its own colour at the top.
    auto* panel = Named(new QFrame(this), "Panel1");
    // A child widget does not paint its own background by default, so without this the palette
    // change below would not show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    panel->setPalette(pal);
    HilfeLabel = Named(new QLabel(help, panel), "HilfeLabel");
    HilfeLabel->setWordWrap(true);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(HilfeLabel);

    SteuerPanel = Named(new QWidget(this), "SteuerPanel");
    m_steuerLayout = new QVBoxLayout(SteuerPanel);
    // The panel sits inside the window's layout, which has margins already; a second set would
    // indent the assistant's controls against the other rows.
    m_steuerLayout->setContentsMargins(0, 0, 0, 0);

    StatusLabel = Named(new QLabel(this), "StatusLabel");
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Reserves two text lines (at a line spacing of 16 pixels, 32), so the rows do not jump when
    // the status goes from one line to two.
    StatusLabel->setMinimumHeight(StatusLabel->fontMetrics().lineSpacing() * 2);
    StartButton = Named(new QPushButton(QStringLiteral("Start"), this), "StartButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    SchliessenButton = Named(new QPushButton(QString::fromUtf8("Schließen"), this), "SchliessenButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    StartButton->setDefault(true);
    AbbruchButton->setEnabled(false);

    auto* buttons = ButtonRow({StartButton, AbbruchButton, SchliessenButton, HilfeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(SteuerPanel, 1);
    layout->addWidget(StatusLabel);
    layout->addLayout(buttons);
    // Seventy average characters: with a width of 7 pixels each, at least 490 pixels, whatever
    // font is in use.
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);

    connect(AbbruchButton, &QPushButton::clicked, this, [this] { AbbruchButtonClick(); });
    // reject is virtual, so this reaches the override below and its Busy test, not the plain
    // QDialog version.
    connect(SchliessenButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, [this] { HilfeButtonClick(); });
}

// The object name given to the constructor doubles as the help anchor; renaming the form changes
// where its help opens.
void TAssistantForm::HilfeButtonClick() { emit HelpRequested(QString(), objectName()); }

void TAssistantForm::reject()
{
    // Escape and the close button cancel a running assistant; the window waits for the run.
    if (Busy) {
        Abort = true;
        return;
    }
    QDialog::reject();
}

void TAssistantForm::closeEvent(QCloseEvent* event)
{
    if (Busy) {
        Abort = true;
        // An event left accepted would let the window close while the run still writes to its
        // labels.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// An unset chooser gives the same empty answer as a cancelled one, so callers have one case to
// test.
QString TAssistantForm::AskFolder(const QString& current)
{
    return ChooseFolder ? ChooseFolder(this, current, Message140) : QString();
}

bool TAssistantForm::StartRun(const std::function<TRunProblems()>& run)
{
    CursorScope cursor;
    // Cleared before every run, or a cancel left from the last one would end the new run at its
    // first test.
    Abort = false;
    StatusLabel->setText(Message123);
    StartButton->setEnabled(false);
    SchliessenButton->setEnabled(false);
    AbbruchButton->setEnabled(true);
    Busy = true;
    SteuerPanel->setEnabled(false);
    bool ok = false;
    try {
        const TRunProblems problems = run();
        // The success text comes first, then one line per problem: two folders that could not be
        // taken give three lines. Problems do not make the run a failure.
        QStringList lines{Message124};
        lines += problems;
        StatusLabel->setText(lines.join(u'\n'));
        ok = true;
    } catch (const EKartovia& e) {
        // The exception ends here and its message replaces the running text; ok stays false, which
        // is all the caller learns of it.
        StatusLabel->setText(e.message());
    } catch (const std::exception& e) {
        StatusLabel->setText(QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught exception alike, so the window can be used and
    // closed again in both cases.
    Busy = false;
    SteuerPanel->setEnabled(true);
    StartButton->setEnabled(true);
    SchliessenButton->setEnabled(true);
    AbbruchButton->setEnabled(false);
    return ok;
}
