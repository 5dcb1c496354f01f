#pragma once
// The program's scanner over SANE: the device list, the options of the open device, and the
// reading of pages on a worker thread. SANE runs in a scan host process of its own (see
// ScanHost.h), started on first use and ended with the object; one such object drives it per
// program. Pages are assembled from the driver's frames by TFrameAssembler and reach
// pageReceived on the object's own (GUI) thread, in order, followed by one readingEnded.
//
// A cancel ends the reading within kCancelBoundMs, whatever the driver does: a host that does
// not end its reading in time is ended by force. A reading that was cancelled or failed also
// ends its host, since the driver's threads may have died with a lock held; the next use
// starts a new one and opens the device again with the options set since Open.

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

class TScanHostProcess;
struct TSaneOptionInfo;

struct TScanDevice {
    QString Name;
    QString Vendor;
    QString Model;
    QString Type;
    // What a list shows: vendor, model and the device name.
    QString Label() const;
};

// One option of the open device, as the acquire dialog needs it.
struct TScanOption {
    enum class TKind { None, Bool, Int, Fixed, String };
    TKind Kind = TKind::None; // None: no such option, or one of a kind the dialogs do not set
    bool Active = false;
    bool Settable = false;
    QStringList Choices;   // a string option's allowed values
    QList<double> Numbers; // a number option's allowed values, when it lists them
    bool HasRange = false; // a number option's range
    double Min = 0;
    double Max = 0;
    double Step = 0;
    QVariant Value; // QString, double or bool
    bool Usable() const { return Kind != TKind::None && Active && Settable; }
};

// How a reading ended: the page or pages asked for came, the feeder is empty, the user
// cancelled, or the device reported an error (readingEnded carries its text).
enum class TScanEnd { Done, NoDocuments, Cancelled, Error };

class TScanner : public QObject {
    Q_OBJECT
public:
    // From a cancel to the reading's end, at most; and what the host has to end when asked.
    static constexpr int kCancelBoundMs = 3000;
    static constexpr int kExitGraceMs = 2000;

    explicit TScanner(QObject* parent = nullptr);
    ~TScanner() override;
    TScanner(const TScanner&) = delete;
    TScanner& operator=(const TScanner&) = delete;

    QString ApplicationName;
    // The raw bytes one page may take (see TFrameAssembler).
    size_t PageByteCap;

    // True when SANE lists at least one device.
    bool SourceManagerAvailable();
    QList<TScanDevice> Devices();

    // Opens a device by its name (closing the one open); false with the driver's reason.
    bool Open(const QString& name, QString* error = nullptr);
    void Close();
    bool IsOpen() const { return m_open; }
    const QString& DeviceName() const { return m_deviceName; }
    // What the device list said of the open device (its name when it was not listed).
    QString DeviceLabel() const;

    // Options of the open device by their SANE names ("mode", "resolution", "source", ...).
    TScanOption Option(const QString& name) const;
    // Not while reading; false with the driver's reason.
    bool SetOption(const QString& name, const QVariant& value, QString* error = nullptr);
    // The resolution the pages are read at: "resolution", else "x-resolution"/"y-resolution".
    void Resolution(double& xDpi, double& yDpi) const;

    // Starts reading on the worker: one page, or with untilEmpty pages until the feeder is
    // empty. False when no device is open or a reading runs.
    bool Start(bool untilEmpty);
    // Stops a running reading (the page being read is dropped).
    void Cancel();
    bool Reading() const { return m_reading; }

signals:
    void pageReceived(const QImage& page, double xDpi, double yDpi);
    void readingEnded(TScanEnd end, const QString& error, int pages);

private:
    bool EnsureInit();
    // The running host with the open device as it was left; a new one when the last ended.
    TScanHostProcess* Host(QString* error = nullptr) const;
    bool Reopen(TScanHostProcess& host, QString* error) const;
    std::optional<TSaneOptionInfo> FindOption(TScanHostProcess& host, const QString& name) const;
    bool SetOptionOn(TScanHostProcess& host, const QString& name, const QVariant& value, QString* error) const;
    void ReadPages(TScanHostProcess* host, double xDpi, double yDpi, unsigned generation);
    void Join();

    bool m_inited = false;
    mutable std::unique_ptr<TScanHostProcess> m_host;
    bool m_open = false;
    QString m_deviceName;
    // The options set since Open, in their order: a new host gets them again.
    QList<std::pair<QString, QVariant>> m_settings;
    QList<TScanDevice> m_listed; // the last device list
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<int64_t> m_cancelAtMs{0};
    bool m_reading = false;
    // Each reading's number: what a closed reading still posts is dropped.
    unsigned m_generation = 0;
};
