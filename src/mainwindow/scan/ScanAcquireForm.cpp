/*
 * Builds the scan dialog and connects it to a TScanner that it holds by reference. A choice in a
 * box goes through ApplyChoice to the scanner, and FillOptions then reads the options back, so the
 * boxes follow the scanner's state. ScanButtonClick starts a reading; its pages come in through
 * PageArrived, which hands them to the caller's sink, and ReadingEnded reports the outcome.
 * Whether controls are enabled depends on the scanner's Reading(), not on a flag kept here.
 * m_pages runs on over all readings of the dialog.
 */
#include "mainwindow/scan/ScanAcquireForm.h"

#include "mainwindow/scan/ScanChoices.h"

#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The SANE names of the options the dialog sets.
constexpr const char* kMode = "mode";
constexpr const char* kDepth = "depth";
constexpr const char* kResolution = "resolution";
constexpr const char* kSource = "source";

// Up to six significant digits without trailing zeros, so 300.0 shows as "300".
QString NumberText(double v) { return QString::number(v, 'g', 6); }

} // namespace

TScanAcquireForm::TScanAcquireForm(TScanner& scanner, TPageSink onPage, QWidget* owner)
    : QDialog(owner), m_scanner(scanner), m_onPage(std::move(onPage))
{
    setObjectName(QStringLiteral("ScanAcquireForm"));
    setWindowTitle(QStringLiteral("Scannen"));

    GeraetLabel = Named(new QLabel(this), "GeraetLabel");
    ModusLabel = Named(new QLabel(QStringLiteral("Modus:"), this), "ModusLabel");
    ModusBox = Named(new QComboBox(this), "ModusBox");
    TiefeLabel = Named(new QLabel(QStringLiteral("Farbtiefe:"), this), "TiefeLabel");
    TiefeBox = Named(new QComboBox(this), "TiefeBox");
    AufloesungLabel = Named(new QLabel(QStringLiteral("Auflösung (dpi):"), this), "AufloesungLabel");
    AufloesungBox = Named(new QComboBox(this), "AufloesungBox");
    QuelleLabel = Named(new QLabel(QStringLiteral("Vorlage:"), this), "QuelleLabel");
    QuelleBox = Named(new QComboBox(this), "QuelleBox");
    StatusLabel = Named(new QLabel(this), "StatusLabel");
    StatusLabel->setWordWrap(true);
    ScanButton = Named(new QPushButton(QStringLiteral("Scannen"), this), "ScanButton");
    StopButton = Named(new QPushButton(QStringLiteral("Anhalten"), this), "StopButton");
    FertigButton = Named(new QPushButton(QStringLiteral("Fertig"), this), "FertigButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    ScanButton->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(ModusLabel, ModusBox);
    form->addRow(TiefeLabel, TiefeBox);
    form->addRow(AufloesungLabel, AufloesungBox);
    form->addRow(QuelleLabel, QuelleBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GeraetLabel);
    layout->addLayout(form);
    layout->addWidget(StatusLabel);
    layout->addStretch(1);
    layout->addLayout(ButtonRow({ScanButton, StopButton, FertigButton, AbbruchButton}));

    connect(ScanButton, &QPushButton::clicked, this, &TScanAcquireForm::ScanButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TScanAcquireForm::StopButtonClick);
    connect(FertigButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbruchButton, &QPushButton::clicked, this, &TScanAcquireForm::reject);
    // The activated signal comes from a user's choice, not from FillOptions setting the index.
    // What is passed on is the item's data, the value for the scanner, not the text shown.
    connect(ModusBox, &QComboBox::activated, this, [this](int i) { ApplyChoice(kMode, ModusBox->itemData(i)); });
    connect(TiefeBox, &QComboBox::activated, this, [this](int i) { ApplyChoice(kDepth, TiefeBox->itemData(i)); });
    connect(AufloesungBox, &QComboBox::activated, this,
            [this](int i) { ApplyChoice(kResolution, AufloesungBox->itemData(i)); });
    connect(QuelleBox, &QComboBox::activated, this, [this](int i) { ApplyChoice(kSource, QuelleBox->itemData(i)); });
    connect(&m_scanner, &TScanner::pageReceived, this, &TScanAcquireForm::PageArrived);
    connect(&m_scanner, &TScanner::readingEnded, this, &TScanAcquireForm::ReadingEnded);

    // Has to run before the status is first shown, because the text properties used there can be
    // replaced by the translation. The device label is set afterwards, so it stays as the scanner
    // gives it.
    TranslateForm(this);
    GeraetLabel->setText(m_scanner.DeviceLabel());
    FillOptions();
    ShowStatus(PagesText.arg(0), false);
    UpdateButtons();
    // Comes after FillOptions, since rows hidden there change the size hint.
    resize(std::max(sizeHint().width(), 440), sizeHint().height());
}

// The scanner must outlive the dialog. Disconnecting before Cancel keeps signals that the
// cancelling may cause from reaching a dialog that is being destroyed.
TScanAcquireForm::~TScanAcquireForm()
{
    // Pages still on their way belong to no one.
    disconnect(&m_scanner, nullptr, this, nullptr);
    m_scanner.Cancel();
}

void TScanAcquireForm::FillOptions()
{
    // Makes ApplyChoice return at once while the boxes are rebuilt, so filling them cannot set
    // options.
    m_filling = true;
    const auto fill = [this](QLabel* label, QComboBox* box, const char* name, auto&& items) {
        const TScanOption option = m_scanner.Option(QString::fromLatin1(name));
        box->clear();
        if (option.Usable())
            items(option, box);
        // An option that is not usable, or has no values, leaves its box empty, and the whole row
        // disappears. It returns when a later call finds values again.
        const bool shown = box->count() > 0;
        label->setVisible(shown);
        box->setVisible(shown);
        // When the current value is not among the items, findData gives -1 and the box stays on
        // its first item, which QComboBox selects by itself.
        const int current = box->findData(option.Value);
        if (current >= 0)
            box->setCurrentIndex(current);
    };
    const auto strings = [](const TScanOption& option, QComboBox* box) {
        for (const QString& c : option.Choices)
            box->addItem(c, c);
    };
    fill(ModusLabel, ModusBox, kMode, strings);
    fill(QuelleLabel, QuelleBox, kSource, strings);
    fill(TiefeLabel, TiefeBox, kDepth, [](const TScanOption& option, QComboBox* box) {
        for (double v : option.Numbers)
            box->addItem(QStringLiteral("%1 Bit").arg(NumberText(v)), v);
    });
    fill(AufloesungLabel, AufloesungBox, kResolution, [](const TScanOption& option, QComboBox* box) {
        // A numeric current value outside the usual list is added by OfferedResolutions, so the
        // resolution in force can be shown.
        for (double v : OfferedResolutions(option))
            box->addItem(NumberText(v), v);
    });
    m_filling = false;
}

void TScanAcquireForm::ApplyChoice(const char* option, const QVariant& value)
{
    // Options are not changed while a reading runs; the boxes are disabled then too, and this
    // check covers other ways in.
    if (m_filling || m_scanner.Reading())
        return;
    QString error;
    // After a refusal the boxes are refilled as well, which puts the scanner's real value back in
    // place of the refused one.
    if (!m_scanner.SetOption(QString::fromLatin1(option), value, &error))
        ShowStatus(ErrorText.arg(error), true);
    // Other options may follow the one set (a mode without depths, another range).
    FillOptions();
}

void TScanAcquireForm::UpdateButtons()
{
    const bool reading = m_scanner.Reading();
    // Fertig is locked during a reading because accepting does not cancel it. Abbrechen is left
    // out of the list, as reject stops the reading itself.
    for (QWidget* w : std::initializer_list<QWidget*>{ModusBox, TiefeBox, AufloesungBox, QuelleBox, ScanButton,
                                                      FertigButton})
        w->setEnabled(!reading);
    StopButton->setEnabled(reading);
}

void TScanAcquireForm::ShowStatus(const QString& text, bool error)
{
    StatusLabel->setText(text);
    // An empty style sheet takes the red of an earlier error away again.
    StatusLabel->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
}

void TScanAcquireForm::ScanButtonClick()
{
    if (m_scanner.Reading())
        return;
    // Asks the scanner, not the box, which may be hidden. Without an active source option the
    // reading is started as a flatbed one.
    const TScanOption source = m_scanner.Option(QString::fromLatin1(kSource));
    const bool feeder = source.Active && IsFeederSource(source.Value.toString());
    if (!m_scanner.Start(feeder))
        return;
    // Names the page now awaited: after 2 pages received it shows 3.
    ShowStatus(ReadingText.arg(m_pages + 1), false);
    UpdateButtons();
}

// Leaves the status and buttons alone; they change when ReadingEnded is called.
void TScanAcquireForm::StopButtonClick() { m_scanner.Cancel(); }

void TScanAcquireForm::reject()
{
    m_scanner.Cancel();
    QDialog::reject();
}

void TScanAcquireForm::PageArrived(const QImage& page, double xDpi, double yDpi)
{
    ++m_pages;
    if (m_onPage)
        m_onPage(page, xDpi, yDpi);
    // The next page is announced only if the scanner is still reading once the sink has returned.
    if (m_scanner.Reading())
        ShowStatus(ReadingText.arg(m_pages + 1), false);
}

// The text shows m_pages, the dialog's total, while pages decides how an empty feeder is judged.
// With 3 pages from before and pages at 0, the empty feeder is shown as an error above the count
// of 3; with pages at 5 it is the normal end of a stack, and only the count of 8 appears.
void TScanAcquireForm::ReadingEnded(TScanEnd end, const QString& error, int pages)
{
    m_lastEnd = end;
    m_lastError = error;
    const QString count = PagesText.arg(m_pages);
    switch (end) {
    case TScanEnd::Done:
        ShowStatus(count, false);
        break;
    case TScanEnd::NoDocuments:
        ShowStatus(pages == 0 ? NoDocumentsText + u'\n' + count : count, pages == 0);
        break;
    case TScanEnd::Cancelled:
        ShowStatus(CancelledText + u'\n' + count, false);
        break;
    case TScanEnd::Error:
        // The pages before the error stay; scanning again appends.
        ShowStatus(ErrorText.arg(error) + u'\n' + count, true);
        break;
    }
    UpdateButtons();
    // Emitted last, so that a receiver finds the last end, the error text and the buttons already
    // up to date.
    emit readingFinished();
}
