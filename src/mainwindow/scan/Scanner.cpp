/*
 * Drives one SANE device: finds and opens it, reads and sets its options, and pulls pages on a
 * worker thread. Start launches ReadPages, which feeds the driver's data to TFrameAssembler and
 * posts each finished page back to the object's thread; a last posted call joins the worker and
 * clears m_reading. While m_reading is set, SetOption and Start refuse and Option answers nothing.
 * The worker shares m_cancel and, under m_cancelLock, m_pageStarted with Cancel. m_generation
 * belongs to the object's thread, and the worker gets its number as a parameter.
 */
#include "mainwindow/scan/Scanner.h"

#include "mainwindow/scan/SaneFrame.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QMetaObject>

#include <cstring>
#include <vector>

namespace {

// SANE keeps global state: one object of the program drives it.
std::atomic<TScanner*> g_owner{nullptr};

QString StatusText(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

SANE_Handle Handle(void* h) { return static_cast<SANE_Handle>(h); }

} // namespace

QString TScanDevice::Label() const
{
    // trimmed drops the lone space left when vendor or model is missing; with both missing the
    // bare device name is shown without brackets.
    const QString maker = QStringLiteral("%1 %2").arg(Vendor, Model).trimmed();
    return maker.isEmpty() ? Name : QStringLiteral("%1 (%2)").arg(maker, Name);
}

TScanner::TScanner(QObject* parent) : QObject(parent), PageByteCap(TFrameAssembler::kDefaultByteCap) {}

TScanner::~TScanner()
{
    // Close has to come before sane_exit, because the worker it joins and the handle it closes
    // both still need SANE.
    Close();
    if (m_inited) {
        sane_exit();
        g_owner = nullptr;
    }
}

bool TScanner::EnsureInit()
{
    if (m_inited)
        return true;
    TScanner* expected = nullptr;
    // Claims the program-wide slot only when it is empty. A second TScanner gets false here and
    // can neither list nor open a device while the first one holds the slot.
    if (!g_owner.compare_exchange_strong(expected, this))
        return false;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) {
        // Gives the slot back, so that this object or another may try again later.
        g_owner = nullptr;
        return false;
    }
    m_inited = true;
    return true;
}

QList<TScanDevice> TScanner::Devices()
{
    QList<TScanDevice> list;
    if (!EnsureInit())
        return list;
    const SANE_Device** devices = nullptr;
    // SANE_FALSE asks for devices reached over the network as well as local ones.
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return list;
    // The array ends with a null pointer and belongs to SANE, so the texts are copied out of it.
    for (int i = 0; devices[i]; ++i) {
        const SANE_Device* d = devices[i];
        const auto text = [](const char* s) { return s ? QString::fromLocal8Bit(s) : QString(); };
        list << TScanDevice{text(d->name), text(d->vendor), text(d->model), text(d->type)};
    }
    // Kept for DeviceLabel. A failed listing has returned above and leaves the former list in
    // place.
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

// Runs a full device listing on each call, which on success also renews the list DeviceLabel looks
// in.
bool TScanner::SourceManagerAvailable() { return !Devices().isEmpty(); }

bool TScanner::Open(const QString& name, QString* error)
{
    // The old device is closed before the new one is tried, so after a failure no device is open.
    Close();
    if (!EnsureInit()) {
        if (error)
            *error = QStringLiteral("SANE cannot be initialised");
        return false;
    }
    SANE_Handle h = nullptr;
    const SANE_Status status = sane_open(name.toLocal8Bit().constData(), &h);
    if (status != SANE_STATUS_GOOD || !h) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    m_handle = h;
    m_deviceName = name;
    return true;
}

void TScanner::Close()
{
    // The cancel has to precede the join, or Join would wait until the reading ended by itself,
    // with untilEmpty perhaps a whole feeder later.
    if (m_reading)
        Cancel();
    Join();
    // The worker's last posted call, which would clear m_reading, may still be queued, and the
    // raised m_generation makes it do nothing. So the flag is cleared here, and a reading stopped
    // by Close sends no readingEnded.
    m_reading = false;
    ++m_generation;
    if (m_handle) {
        sane_close(Handle(m_handle));
        m_handle = nullptr;
        m_deviceName.clear();
    }
}

void TScanner::Join()
{
    // A thread that was never started or is already joined is not joinable, so repeated calls do
    // nothing.
    if (m_worker.joinable())
        m_worker.join();
}

int TScanner::OptionIndex(const QString& name) const
{
    if (!m_handle)
        return -1;
    const QByteArray wanted = name.toLatin1();
    // Option 0 holds only the number of options, so the search starts at 1. A null descriptor
    // marks the end, while a descriptor without a name, as a group may have, is passed over.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_handle), i);
        if (!d)
            return -1;
        if (d->name && wanted == d->name)
            return i;
    }
}

// Builds a TScanOption from the driver's descriptor and present value. With no device, an unknown
// name, a running reading, a button, a group or a list of several numbers, Kind stays None, which
// Usable rejects.
TScanOption TScanner::Option(const QString& name) const
{
    TScanOption option;
    const int index = OptionIndex(name);
    if (index < 0 || m_reading)
        return option;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_handle), index);
    // SANE gives the size in bytes, so a number option of any size but one word is an array, which
    // a single Value cannot hold.
    const bool scalar = d->size == SANE_Int(sizeof(SANE_Word));
    switch (d->type) {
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
        option.Kind = d->size > 0 ? TScanOption::TKind::String : TScanOption::TKind::None;
        break;
    default:
        break;
    }
    if (option.Kind == TScanOption::TKind::None)
        return option;
    option.Active = SANE_OPTION_IS_ACTIVE(d->cap);
    option.Settable = SANE_OPTION_IS_SETTABLE(d->cap);
    const bool fixed = option.Kind == TScanOption::TKind::Fixed;
    // A fixed-point word has 16 fractional bits: 98304 becomes 1.5, while an integer word is taken
    // as it stands.
    const auto number = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
        for (int i = 0; d->constraint.string_list[i]; ++i)
            option.Choices << QString::fromLocal8Bit(d->constraint.string_list[i]);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The first word of the list is the count; the values follow from index 1.
        const SANE_Word count = d->constraint.word_list[0];
        for (SANE_Word i = 1; i <= count; ++i)
            option.Numbers << number(d->constraint.word_list[i]);
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        option.HasRange = true;
        option.Min = number(d->constraint.range->min);
        option.Max = number(d->constraint.range->max);
        option.Step = number(d->constraint.range->quant);
    }
    if (option.Active) {
        // At least one word long, because the memcpy below reads a word whatever the kind. The
        // extra zero byte ends a string even when the driver fills all of d->size.
        std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(sizeof(SANE_Word)))) + 1, 0);
        if (sane_control_option(Handle(m_handle), index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) ==
            SANE_STATUS_GOOD) {
            SANE_Word w = 0;
            std::memcpy(&w, buffer.data(), sizeof w);
            if (option.Kind == TScanOption::TKind::String)
                option.Value = QString::fromLocal8Bit(buffer.data());
            else if (option.Kind == TScanOption::TKind::Bool)
                option.Value = w != SANE_FALSE;
            else
                option.Value = number(w);
        }
    }
    return option;
}

bool TScanner::SetOption(const QString& name, const QVariant& value, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_reading)
        return fail(QStringLiteral("the scanner is reading"));
    const int index = OptionIndex(name);
    const TScanOption option = Option(name);
    if (index < 0 || !option.Usable())
        return fail(QStringLiteral("the scanner has no option %1 to set").arg(name));
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_handle), index);
    std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(sizeof(SANE_Word)))), 0);
    if (option.Kind == TScanOption::TKind::String) {
        const QByteArray text = value.toString().toLocal8Bit();
        // d->size counts the terminating zero and is compared with encoded bytes, not characters:
        // a size of 8 takes at most 7 bytes. The zeroed buffer supplies the terminator.
        if (text.size() >= d->size)
            return fail(QStringLiteral("the value is too long for the option %1").arg(name));
        std::memcpy(buffer.data(), text.constData(), size_t(text.size()));
    } else {
        // Numbers are passed as one word: an integer option rounds 2.6 to 3, and a fixed one
        // scales 1.5 by 65536 to 98304.
        SANE_Word w = 0;
        if (option.Kind == TScanOption::TKind::Bool)
            w = value.toBool() ? SANE_TRUE : SANE_FALSE;
        else if (option.Kind == TScanOption::TKind::Fixed)
            w = SANE_FIX(value.toDouble());
        else
            w = SANE_Word(qRound(value.toDouble()));
        std::memcpy(buffer.data(), &w, sizeof w);
    }
    // The driver may round the value or change other options along with it. No info word is asked
    // for, so a fresh Option call is the way to see the outcome.
    const SANE_Status status =
        sane_control_option(Handle(m_handle), index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
    if (status != SANE_STATUS_GOOD)
        return fail(StatusText(status));
    return true;
}

void TScanner::Resolution(double& xDpi, double& yDpi) const
{
    // A device that names no resolution, or one below a dot an inch (a value the driver got
    // wrong), reads at the usual default.
    const auto dpi = [this](const char* name) {
        const TScanOption o = Option(QString::fromLatin1(name));
        // 0 stands for no usable resolution, which lets the conditions below test the result
        // directly.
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
    // A missing y follows x, but not the other way round: x alone at 300 gives 300 by 300, y alone
    // at 600 gives 200 by 600.
    yDpi = y > 0 ? y : xDpi;
}

bool TScanner::Start(bool untilEmpty)
{
    if (!m_handle || m_reading)
        return false;
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first.
    Join();
    double xDpi = 0;
    double yDpi = 0;
    // Has to be read before m_reading is set: Option answers nothing during a reading, and the
    // pages would be labelled with the default of 200.
    Resolution(xDpi, yDpi);
    // Cleared before the worker exists, so a Cancel that follows Start at once is not wiped out.
    m_cancel = false;
    m_reading = true;
    const unsigned generation = ++m_generation;
    m_worker = std::thread([this, untilEmpty, xDpi, yDpi, generation] { ReadPages(untilEmpty, xDpi, yDpi, generation); });
    return true;
}

void TScanner::Cancel()
{
    if (!m_reading || !m_handle)
        return;
    // The flag is set before the lock is taken, and the worker tests it after raising
    // m_pageStarted under the same lock. A cancel that falls around sane_start is therefore
    // noticed on one side or the other. Nothing is waited for here: m_reading stays set until the
    // worker's last posted call runs.
    m_cancel = true;
    // SANE allows this while another thread is inside sane_read.
    const std::lock_guard<std::mutex> lock(m_cancelLock);
    if (m_pageStarted)
        sane_cancel(Handle(m_handle));
}

// Runs on the worker. One round of the outer loop reads one frame, not one page: a frame that
// leaves the page incomplete goes round again with more still true. Every break out of that loop
// has set end first; only running out of the loop leaves it at Done.
void TScanner::ReadPages(bool untilEmpty, double xDpi, double yDpi, unsigned generation)
{
    SANE_Handle h = Handle(m_handle);
    TFrameAssembler assembler(PageByteCap);
    std::vector<SANE_Byte> buffer(size_t(1) << 16);
    TScanEnd end = TScanEnd::Done;
    QString error;
    int pages = 0;
    // Runs on the object's thread, after everything posted before it.
    const auto post = [this](auto&& call) {
        QMetaObject::invokeMethod(this, std::forward<decltype(call)>(call), Qt::QueuedConnection);
    };

    const auto failed = [&](SANE_Status status) {
        // A requested cancel outweighs the status that came with it, so a read broken off by the
        // user is not reported as a device error.
        if (status == SANE_STATUS_CANCELLED || m_cancel) {
            end = TScanEnd::Cancelled;
        } else if (status == SANE_STATUS_NO_DOCS) {
            end = TScanEnd::NoDocuments;
        } else {
            end = TScanEnd::Error;
            error = StatusText(status);
        }
    };

    for (bool more = true; more;) {
        if (m_cancel) {
            end = TScanEnd::Cancelled;
            break;
        }
        SANE_Status status = sane_start(h);
        if (status != SANE_STATUS_GOOD) {
            failed(status);
            break;
        }
        {
            const std::lock_guard<std::mutex> lock(m_cancelLock);
            m_pageStarted = true;
        }
        if (m_cancel) {
            end = TScanEnd::Cancelled; // asked before the page began
            break;
        }
        SANE_Parameters p{};
        status = sane_get_parameters(h, &p);
        if (status != SANE_STATUS_GOOD) {
            failed(status);
            break;
        }
        const TFrameParams params{int(p.format), p.last_frame != SANE_FALSE, p.bytes_per_line, p.pixels_per_line,
                                  p.lines, p.depth};
        if (!assembler.BeginFrame(params, &error)) {
            end = TScanEnd::Error;
            break;
        }
        bool frameOk = true;
        // sane_read may deliver fewer bytes than asked for, so it is repeated until
        // SANE_STATUS_EOF, which ends the frame and not necessarily the page.
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD) {
                failed(status);
                frameOk = false;
                break;
            }
            // The length is checked before Append may use it. When that check fails Append has not
            // run and left no text, so the message below is filled in.
            if (length < 0 || size_t(length) > buffer.size() ||
                !assembler.Append(reinterpret_cast<const char*>(buffer.data()), size_t(length), &error)) {
                if (error.isEmpty())
                    error = QStringLiteral("the scanner delivered more bytes than asked for");
                end = TScanEnd::Error;
                frameOk = false;
                break;
            }
        }
        if (!frameOk)
            break;
        if (!assembler.EndFrame(&error)) {
            end = TScanEnd::Error;
            break;
        }
        if (m_cancel) {
            end = TScanEnd::Cancelled; // the page cut short by the cancel is no page
            break;
        }
        if (!assembler.PageComplete())
            continue; // the next colour frame of a three-pass page
        QImage page = assembler.TakePage(&error);
        if (page.isNull()) {
            end = TScanEnd::Error;
            break;
        }
        ++pages;
        // The image is moved into the queued call. The number is compared when the call runs on
        // the object's thread, where m_generation is also raised, so the comparison needs no lock.
        post([this, page = std::move(page), xDpi, yDpi, generation] {
            if (generation == m_generation)
                emit pageReceived(page, xDpi, yDpi);
        });
        // A single page leaves the loop as Done. With untilEmpty only a break ends it, so a feeder
        // that runs empty after five pages ends as NoDocuments with pages at 5.
        more = untilEmpty;
    }
    {
        // SANE wants sane_cancel after a normal end too, to finish the scan. Holding the lock
        // while m_pageStarted is cleared keeps Cancel from calling the driver at the same moment
        // or after it.
        const std::lock_guard<std::mutex> lock(m_cancelLock);
        m_pageStarted = false;
        sane_cancel(h);
    }
    if (m_cancel && end == TScanEnd::Error)
        end = TScanEnd::Cancelled; // what the driver reports after a cancel follows from it
    // Queued behind the pages, so it runs after them. Posting it is the worker's last step, which
    // keeps the Join short. m_reading is cleared before the signal, so a slot of readingEnded can
    // call Start again.
    post([this, end, error, pages, generation] {
        if (generation != m_generation)
            return;
        Join();
        m_reading = false;
        emit readingEnded(end, error, pages);
    });
}
