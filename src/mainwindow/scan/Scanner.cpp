/*
 * Drives the scanner from the object's own thread by sending requests to a host process and
 * decoding its replies. Opening a device, reading options and setting them are plain request and
 * reply calls. A started reading hands the message stream to a worker thread, which builds pages
 * from frames and posts them back as queued calls. While m_reading is set, the request methods
 * return early or answer from stored data, so the worker alone reads from the host. The options
 * set since opening are kept in order and replayed when a new host has to replace an ended one.
 */
#include "mainwindow/scan/Scanner.h"

#include "mainwindow/scan/SaneFrame.h"
#include "mainwindow/scan/ScanChoices.h"
#include "mainwindow/scan/ScanHostProcess.h"
#include "mainwindow/scan/ScanWire.h"

// Only the option kinds and numbers of the interface: its functions run in the host.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QMetaObject>

#include <chrono>
#include <cstring>
#include <vector>

using namespace kv::scanwire;

// An option of the open device as the host describes it.
struct TSaneOptionInfo {
    // The number the driver knows the option by; SetValue sends it back.
    int32_t Index = 0;
    int32_t Type = 0;
    // Size of the value in bytes. A string's size includes its terminator.
    int32_t Size = 0;
    int32_t Cap = 0;
    int32_t ConstraintType = SANE_CONSTRAINT_NONE;
    QStringList Strings;
    std::vector<int32_t> Words; // a word list, or min, max and quant of a range
    // False when the host could not read the current value; the option itself is still described.
    bool HasValue = false;
    std::string Value;
};

namespace {

// SANE keeps global state: one object of the program drives it.
std::atomic<TScanner*> g_owner{nullptr};

// A request the driver answers at once; and a look for devices or the opening of one, which
// may wait for the network or the device itself.
constexpr int kAnswerMs = 10000;
// Also bounds the opening of a device in Reopen, so a call that only asks for an option can wait
// this long when the host had to be replaced.
constexpr int kSearchMs = 60000;
// How often a reading looks whether its cancel has run out of time.
constexpr int kSliceMs = 50;

// The steady clock keeps the cancel bound right when the system time is changed during a reading.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString Local(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// The status and text of a reply that carries them; false when the status is not good.
bool Succeeded(const std::optional<std::string>& reply, QString* error)
{
    // With no reply the error text is left as it is: the callers hand the same string to the call
    // itself, which may have put its reason there.
    if (!reply)
        return false;
    TWireIn in(*reply);
    const int32_t status = in.I32();
    const QString text = Local(in.Bytes());
    // Both tests are needed: a damaged payload reads as zeros, and zero is SANE_STATUS_GOOD.
    if (in.Ok() && status == SANE_STATUS_GOOD)
        return true;
    if (error)
        *error = in.Ok() ? text : QStringLiteral("the scanner's driver gave a damaged answer");
    return false;
}

TScanOption ScanOption(const TSaneOptionInfo& info);

} // namespace

QString TScanDevice::Label() const
{
    // With vendor and model both empty the pattern leaves a single space, which trimming turns
    // into an empty text, so the bare device name is shown.
    const QString maker = QStringLiteral("%1 %2").arg(Vendor, Model).trimmed();
    return maker.isEmpty() ? Name : QStringLiteral("%1 (%2)").arg(maker, Name);
}

TScanner::TScanner(QObject* parent) : QObject(parent), PageByteCap(TFrameAssembler::kDefaultByteCap) {}

TScanner::~TScanner()
{
    // Close joins the worker before the host is freed, since the worker holds a plain pointer to
    // it.
    Close();
    m_host.reset();
    if (m_inited)
        g_owner = nullptr;
}

// Claims the one owner's place for this object and makes sure a host runs. Calling it again is
// cheap while the host lives.
bool TScanner::EnsureInit()
{
    if (!m_inited) {
        TScanner* expected = nullptr;
        // Succeeds only while no object holds the place; a second scanner object gets false until
        // the first is destroyed or fails to start its host.
        if (!g_owner.compare_exchange_strong(expected, this))
            return false;
        m_inited = true;
    }
    if (Host())
        return true;
    // No host could be had, so the place is given back and a later call can try again.
    m_inited = false;
    g_owner = nullptr;
    return false;
}

// Returns the living host or builds a new one. It may take long, because a new host also gets the
// device opened and its options set again. It must not run during a reading, as the worker uses
// the pointer it was given.
TScanHostProcess* TScanner::Host(QString* error) const
{
    if (m_host && m_host->Alive())
        return m_host.get();
    m_host.reset();
    auto host = std::make_unique<TScanHostProcess>();
    QString why;
    // The new host becomes m_host only once it has started and the open device is restored; a
    // failed attempt leaves m_host empty and the next call starts over.
    if (!host->Start(&why) || (m_open && !Reopen(*host, &why))) {
        if (error)
            *error = why;
        return nullptr;
    }
    m_host = std::move(host);
    return m_host.get();
}

// Works on the host it is given and not through Host, which is still in the middle of building it.
bool TScanner::Reopen(TScanHostProcess& host, QString* error) const
{
    TWireOut open;
    open.Text(m_deviceName.toLocal8Bit().toStdString());
    if (!Succeeded(host.Call(TMsg::Open, open.Payload(), kSearchMs, error), error))
        return false;
    // The order matters, because setting one option can change which others are active or what
    // values they take. The first one refused makes the whole attempt fail.
    for (const auto& [name, value] : m_settings)
        if (!SetOptionOn(host, name, value, error))
            return false;
    return true;
}

QList<TScanDevice> TScanner::Devices()
{
    QList<TScanDevice> list;
    if (m_reading)
        return m_listed; // the host is busy with the reading
    if (!EnsureInit())
        return list;
    TScanHostProcess* host = Host();
    const std::optional<std::string> reply = host ? host->Call(TMsg::Devices, {}, kSearchMs, nullptr) : std::nullopt;
    if (!reply)
        return list;
    TWireIn in(*reply);
    if (in.I32() != SANE_STATUS_GOOD)
        return list;
    // The count is only an upper limit. If it says 5 but the bytes hold 2 devices, the third read
    // marks the payload as damaged, that entry is left out and the loop ends with 2.
    const uint32_t count = in.U32();
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        TScanDevice d;
        d.Name = Local(in.Bytes());
        d.Vendor = Local(in.Bytes());
        d.Model = Local(in.Bytes());
        d.Type = Local(in.Bytes());
        if (in.Ok())
            list << d;
    }
    // Replaced only after a good status, so a failed search leaves the earlier list for
    // DeviceLabel and for calls during a reading.
    m_listed = list;
    return list;
}

QString TScanner::DeviceLabel() const
{
    for (const TScanDevice& d : m_listed)
        if (d.Name == m_deviceName)
            return d.Label();
    return m_deviceName;
}

// Runs a full device search, so it can block as long as Devices does; during a reading it judges
// by the last list.
bool TScanner::SourceManagerAvailable() { return !Devices().isEmpty(); }

bool TScanner::Open(const QString& name, QString* error)
{
    // Closing first clears m_open, so a host started below does not reopen the previous device. A
    // failed opening therefore leaves no device open.
    Close();
    if (!EnsureInit()) {
        if (error)
            *error = QStringLiteral("SANE cannot be initialised");
        return false;
    }
    TScanHostProcess* host = Host(error);
    if (!host)
        return false;
    TWireOut open;
    open.Text(name.toLocal8Bit().toStdString());
    if (!Succeeded(host->Call(TMsg::Open, open.Payload(), kSearchMs, error), error))
        return false;
    // Set before the resolutions are looked at, because Option and SetOption refuse to work
    // without an open device. What is set there lands in m_settings and is replayed like the
    // user's own choices.
    m_open = true;
    m_deviceName = name;
    m_settings.clear();
    // A resolution below a dot an inch gives a page of a pixel: the device gets a usable one,
    // which the dialog then shows and the pages are read at. A device's own usable value stays.
    for (const char* option : {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_X_RESOLUTION, SANE_NAME_SCAN_Y_RESOLUTION}) {
        const QString optionName = QString::fromLatin1(option);
        if (const std::optional<double> dpi = UsableResolution(Option(optionName)))
            SetOption(optionName, *dpi);
    }
    return true;
}

// Blocks until the worker has finished. No readingEnded follows for a reading that is closed this
// way.
void TScanner::Close()
{
    if (m_reading)
        Cancel();
    Join();
    m_reading = false;
    // Pages and the end that the worker has already posted carry the old number and are dropped
    // when they arrive.
    ++m_generation;
    if (m_open) {
        // A driver that does not close in time is ended with its host.
        if (m_host && m_host->Alive())
            m_host->Call(TMsg::Close, {}, kExitGraceMs, nullptr);
        m_open = false;
        m_deviceName.clear();
        m_settings.clear();
    }
}

// Does nothing when no worker was started or it was joined already, so it can be called at each
// point that needs the thread gone.
void TScanner::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Asks the host for one option by name and decodes the description. The reads must follow the
// order in which the host writes the fields.
std::optional<TSaneOptionInfo> TScanner::FindOption(TScanHostProcess& host, const QString& name) const
{
    TWireOut ask;
    ask.Text(name.toLatin1().toStdString());
    const std::optional<std::string> reply = host.Call(TMsg::FindOption, ask.Payload(), kAnswerMs, nullptr);
    if (!reply)
        return std::nullopt;
    TWireIn in(*reply);
    // A first number other than 1 means that the device has no such option.
    if (in.U32() != 1)
        return std::nullopt;
    TSaneOptionInfo info;
    info.Index = in.I32();
    info.Type = in.I32();
    info.Size = in.I32();
    info.Cap = in.I32();
    info.ConstraintType = in.I32();
    const uint32_t count = in.U32();
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        // The constraint type decides how each entry is read: texts for a string list, words for
        // the others.
        if (info.ConstraintType == SANE_CONSTRAINT_STRING_LIST)
            info.Strings << Local(in.Bytes());
        else
            info.Words.push_back(in.I32());
    }
    info.HasValue = in.I32() == SANE_STATUS_GOOD;
    info.Value = in.Bytes();
    // One test at the end is enough, since reads past the end give zeros and the damage mark
    // stays.
    if (!in.Ok())
        return std::nullopt;
    return info;
}

// Gives an option of kind None when no device is open, a reading runs, or the device does not know
// the name. It may start a new host to get the answer.
TScanOption TScanner::Option(const QString& name) const
{
    if (!m_open || m_reading)
        return {};
    TScanHostProcess* host = Host();
    const std::optional<TSaneOptionInfo> d = host ? FindOption(*host, name) : std::nullopt;
    return d ? ScanOption(*d) : TScanOption();
}

namespace {

TScanOption ScanOption(const TSaneOptionInfo& info)
{
    TScanOption option;
    const TSaneOptionInfo* d = &info;
    // Only single numbers are offered. An array of 256 words has a size of 1024 bytes, not 4, and
    // ends up as kind None.
    const bool scalar = d->Size == int32_t(sizeof(SANE_Word));
    switch (d->Type) {
    case SANE_TYPE_BOOL:
        option.Kind = TScanOption::TKind::Bool;
        break;
    case SANE_TYPE_INT:
        option.Kind = scalar ? TScanOption::TKind::Int : TScanOption::TKind::None;
        break;
    case SANE_TYPE_FIXED:
        option.Kind = scalar ? TScanOption::TKind::Fixed : TScanOption::TKind::None;
        break;
    case SANE_TYPE_STRING:
        option.Kind = d->Size > 0 ? TScanOption::TKind::String : TScanOption::TKind::None;
        break;
    default:
        break;
    }
    if (option.Kind == TScanOption::TKind::None)
        return option;
    option.Active = SANE_OPTION_IS_ACTIVE(d->Cap);
    option.Settable = SANE_OPTION_IS_SETTABLE(d->Cap);
    const bool fixed = option.Kind == TScanOption::TKind::Fixed;
    // Fixed numbers carry 16 fraction bits: the word 98304 stands for 1.5.
    const auto number = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    if (d->ConstraintType == SANE_CONSTRAINT_STRING_LIST) {
        option.Choices = d->Strings;
    } else if (d->ConstraintType == SANE_CONSTRAINT_WORD_LIST) {
        for (const int32_t w : d->Words)
            option.Numbers << number(w);
    } else if (d->ConstraintType == SANE_CONSTRAINT_RANGE && d->Words.size() == 3) {
        option.HasRange = true;
        option.Min = number(d->Words[0]);
        option.Max = number(d->Words[1]);
        option.Step = number(d->Words[2]);
    }
    // An inactive option, or one with fewer bytes than a word, keeps an invalid Value, which
    // callers can tell from a real zero.
    if (option.Active && d->HasValue && d->Value.size() >= sizeof(SANE_Word)) {
        SANE_Word w = 0;
        // Copied rather than cast, since the bytes of a string need not be aligned for a word.
        std::memcpy(&w, d->Value.data(), sizeof w);
        if (option.Kind == TScanOption::TKind::String)
            option.Value = QString::fromLocal8Bit(d->Value.c_str()); // up to its terminator
        else if (option.Kind == TScanOption::TKind::Bool)
            option.Value = w != SANE_FALSE;
        else
            option.Value = number(w);
    }
    return option;
}

} // namespace

bool TScanner::SetOption(const QString& name, const QVariant& value, QString* error)
{
    if (m_reading) {
        if (error)
            *error = QStringLiteral("the scanner is reading");
        return false;
    }
    if (!m_open) {
        if (error)
            *error = QStringLiteral("the scanner has no option %1 to set").arg(name);
        return false;
    }
    TScanHostProcess* host = Host(error);
    if (!host || !SetOptionOn(*host, name, value, error))
        return false;
    // Remembered only after the driver took it. An option set twice stands here twice, and a
    // replay ends with the later value.
    m_settings.append({name, value});
    return true;
}

// Sets one option on the given host, for SetOption and for the replay in Reopen. It does not
// record the value; SetOption does that.
bool TScanner::SetOptionOn(TScanHostProcess& host, const QString& name, const QVariant& value, QString* error) const
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Looked up anew each time, because index, size and state may have changed with the options
    // set before.
    const std::optional<TSaneOptionInfo> d = FindOption(host, name);
    const TScanOption option = d ? ScanOption(*d) : TScanOption();
    if (!d || !option.Usable())
        return fail(QStringLiteral("the scanner has no option %1 to set").arg(name));
    // Zero filled, so a shorter text ends with its terminator: with a size of 20, a text of 5
    // bytes is followed by 15 zeros.
    std::string bytes(size_t(std::max<int32_t>(d->Size, int32_t(sizeof(SANE_Word)))), '\0');
    if (option.Kind == TScanOption::TKind::String) {
        const QByteArray text = value.toString().toLocal8Bit();
        // One byte must remain for the terminator, so a size of 6 takes at most 5 bytes.
        if (text.size() >= d->Size)
            return fail(QStringLiteral("the value is too long for the option %1").arg(name));
        std::memcpy(bytes.data(), text.constData(), size_t(text.size()));
    } else {
        SANE_Word w = 0;
        if (option.Kind == TScanOption::TKind::Bool)
            w = value.toBool() ? SANE_TRUE : SANE_FALSE;
        else if (option.Kind == TScanOption::TKind::Fixed)
            w = SANE_FIX(value.toDouble());
        else
            w = SANE_Word(qRound(value.toDouble()));
        std::memcpy(bytes.data(), &w, sizeof w);
    }
    TWireOut set;
    set.I32(d->Index).Text(bytes);
    // Stands as the reason when the call gives neither a reply nor a text of its own.
    QString why = QStringLiteral("the scanner's driver does not answer");
    if (!Succeeded(host.Call(TMsg::SetValue, set.Payload(), kAnswerMs, &why), &why))
        return fail(why);
    return true;
}

void TScanner::Resolution(double& xDpi, double& yDpi) const
{
    // A device that names no resolution, or one below a dot an inch (a value the driver got
    // wrong), reads at the usual default.
    const auto dpi = [this](const char* name) {
        const TScanOption o = Option(QString::fromLatin1(name));
        // Zero means that there is no usable value and counts as false in the tests below.
        return o.Active && o.Value.canConvert<double>() && o.Value.toDouble() >= 1 ? o.Value.toDouble() : 0.0;
    };
    xDpi = yDpi = 200;
    if (const double both = dpi(SANE_NAME_SCAN_RESOLUTION)) {
        xDpi = yDpi = both;
        return;
    }
    if (const double x = dpi(SANE_NAME_SCAN_X_RESOLUTION))
        xDpi = x;
    const double y = dpi(SANE_NAME_SCAN_Y_RESOLUTION);
    // A device with only a horizontal value of 300 reads at 300 by 300; one with only a vertical
    // value of 300 reads at 200 by 300.
    yDpi = y > 0 ? y : xDpi;
}

bool TScanner::Start(bool untilEmpty)
{
    if (!m_open || m_reading)
        return false;
    // The last worker must be joined before m_worker is assigned again: assigning to a thread that
    // is still joinable ends the program.
    Join();
    double xDpi = 0;
    double yDpi = 0;
    // Asked before m_reading is set, because Option answers nothing during a reading and the
    // default of 200 would be used.
    Resolution(xDpi, yDpi);
    QString error;
    TScanHostProcess* host = Host(&error);
    m_cancel = false;
    m_reading = true;
    const unsigned generation = ++m_generation;
    TWireOut start;
    start.U32(untilEmpty ? 1 : 0);
    if (!host || !host->Send(TMsg::Start, start.Payload())) {
        // The device could not be had again: the reading ends at once with the reason.
        if (error.isEmpty())
            error = host ? host->EndText() : QStringLiteral("the scanner's driver has ended");
        // Queued, so the caller sees Start return true first and then gets readingEnded, as with a
        // reading that did begin.
        QMetaObject::invokeMethod(
            this,
            [this, error, generation] {
                if (generation != m_generation)
                    return;
                m_reading = false;
                emit readingEnded(TScanEnd::Error, error, 0);
            },
            Qt::QueuedConnection);
        return true;
    }
    m_worker = std::thread([this, host, xDpi, yDpi, generation] { ReadPages(host, xDpi, yDpi, generation); });
    return true;
}

// Only asks for the stop and returns at once. The reading counts as running until its end arrives
// on the object's thread.
void TScanner::Cancel()
{
    if (!m_reading || !m_host)
        return;
    // Only the first cancel sets the time, so pressing it again does not extend the bound.
    if (!m_cancel.exchange(true))
        m_cancelAtMs = NowMs();
    m_host->Send(TMsg::Cancel);
}

// The worker's whole life: it reads messages until the host reports the end, is gone, or has to be
// killed. It touches no widgets and leaves m_reading and the signals to posted calls.
void TScanner::ReadPages(TScanHostProcess* host, double xDpi, double yDpi, unsigned generation)
{
    TFrameAssembler assembler(PageByteCap);
    TScanEnd end = TScanEnd::Done;
    QString error;
    int pages = 0;
    // Runs on the object's thread, after everything posted before it.
    const auto post = [this](auto&& call) {
        QMetaObject::invokeMethod(this, std::forward<decltype(call)>(call), Qt::QueuedConnection);
    };
    // A frame the assembler refused ends the reading with its error: the host is told to stop,
    // and what it still sends is passed over.
    bool refused = false;
    int64_t refusedAtMs = 0;
    const auto refuse = [&] {
        if (error.isEmpty())
            error = QStringLiteral("the scanner delivered more bytes than asked for");
        refused = true;
        refusedAtMs = NowMs();
        host->Send(TMsg::Cancel);
    };

    for (bool ended = false; !ended;) {
        TMsg type{};
        std::string payload;
        const TReadResult r = host->Read(kSliceMs, type, payload);
        if (r == TReadResult::Timeout) {
            // Zero means that nobody asked for a stop, and then the wait goes on without limit.
            // After a refused frame the time of the refusal counts.
            const int64_t since = refused ? refusedAtMs : m_cancel ? m_cancelAtMs.load() : 0;
            if (since && NowMs() - since > kCancelBoundMs) {
                // The driver does not stop: it ends with its host.
                host->Kill();
                end = refused ? TScanEnd::Error : TScanEnd::Cancelled;
                break;
            }
            continue;
        }
        if (r == TReadResult::Closed) {
            end = TScanEnd::Error;
            // After a refusal the first reason is kept; the host's end only follows from it.
            if (!refused)
                error = host->EndText();
            break;
        }
        TWireIn in(payload);
        switch (type) {
        case TMsg::Frame: {
            TFrameParams params;
            params.Format = in.I32();
            params.LastFrame = in.I32() != 0;
            params.BytesPerLine = in.I32();
            params.PixelsPerLine = in.I32();
            params.Lines = in.I32();
            params.Depth = in.I32();
            if (!refused && (!in.Ok() || !assembler.BeginFrame(params, &error)))
                refuse();
            break;
        }
        case TMsg::Data:
            if (!refused && !assembler.Append(payload.data(), payload.size(), &error))
                refuse();
            break;
        case TMsg::FrameEnd: {
            if (refused)
                break;
            if (!assembler.EndFrame(&error)) {
                refuse();
                break;
            }
            if (m_cancel || !assembler.PageComplete())
                break; // a page cut short by the cancel is no page; or the next colour frame follows
            QImage page = assembler.TakePage(&error);
            if (page.isNull()) {
                refuse();
                break;
            }
            // Counts complete pages handed over, so the number in readingEnded leaves out a page
            // that was dropped.
            ++pages;
            post([this, page = std::move(page), xDpi, yDpi, generation] {
                if (generation == m_generation)
                    emit pageReceived(page, xDpi, yDpi);
            });
            break;
        }
        case TMsg::Ended: {
            ended = true;
            const uint32_t hostEnd = in.U32();
            const QString text = Local(in.Bytes());
            if (refused)
                end = TScanEnd::Error;
            else if (!in.Ok() || hostEnd > uint32_t(TScanEnd::Error)) {
                end = TScanEnd::Error;
                error = QStringLiteral("the scanner's driver gave a damaged answer");
            } else {
                end = TScanEnd(hostEnd);
                error = text;
            }
            break;
        }
        default:
            break;
        }
    }
    // A cancel that came after the last page changes nothing: Done and NoDocuments stay as they
    // are.
    if (m_cancel && end == TScanEnd::Error)
        end = TScanEnd::Cancelled; // what the driver reports after a cancel follows from it
    if (end == TScanEnd::Cancelled || end == TScanEnd::Error)
        host->Stop(kExitGraceMs); // its driver may be left with a lock held; the next use starts anew
    // The worker's last act, so the Join inside it waits only for the thread to return.
    post([this, end, error, pages, generation] {
        if (generation != m_generation)
            return;
        Join();
        // Cleared before the signal, so a slot may set options or start the next reading straight
        // away.
        m_reading = false;
        emit readingEnded(end, error, pages);
    });
}
