#pragma once
// The program's scanner over SANE: the device list, the options of the open device, and the
// reading of pages on a worker thread. SANE is initialised on first use and ended with the
// object; the library allows one such object per program. Pages are assembled from the
// driver's frames by TFrameAssembler and reach pageReceived on the object's own (GUI) thread,
// in order, followed by one readingEnded.

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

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
    bool IsOpen() const { return m_handle != nullptr; }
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
    int OptionIndex(const QString& name) const;
    void ReadPages(bool untilEmpty, double xDpi, double yDpi, unsigned generation);
    void Join();

    bool m_inited = false;
    void* m_handle = nullptr; // SANE_Handle
    QString m_deviceName;
    QList<TScanDevice> m_listed; // the last device list
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    // The driver is told to cancel only while a page is being read (some drivers stop threads
    // of their own then, and must not be asked between pages); guarded by m_cancelLock.
    std::mutex m_cancelLock;
    bool m_pageStarted = false;
    bool m_reading = false;
    // Each reading's number: what a closed reading still posts is dropped.
    unsigned m_generation = 0;
};
