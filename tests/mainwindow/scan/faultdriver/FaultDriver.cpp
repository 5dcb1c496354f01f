// A scanner driver that fails the way real ones can, for the scanner's tests: the device
// "kvfault:hang" never returns from a read and takes no notice of a cancel; "kvfault:crash"
// crashes in its first read. "kvfault:canceltype" reads one page whose pixels say whether its
// reading thread could be set to be cancelled at any instruction, as drivers set their reader
// threads: black when it could, white when not. Every page is grey, 16 x 16 pixels. Loaded by
// SANE's dll layer from LD_LIBRARY_PATH, named in the dll.conf of the suite's "sane-fault" folder.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <pthread.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

const SANE_Device kHang{"hang", "Kartovia", "stuck reader", "virtual device"};
const SANE_Device kCrash{"crash", "Kartovia", "crashing reader", "virtual device"};
const SANE_Device kCancelType{"canceltype", "Kartovia", "cancel type reader", "virtual device"};
const SANE_Device* kDevices[] = {&kHang, &kCrash, &kCancelType, nullptr};
constexpr int kDeviceCount = 3;

enum class TFault { Hang, Crash, CancelType };
struct TDevice {
    TFault Fault = TFault::Hang;
    bool Delivered = false;
};
TDevice g_devices[kDeviceCount];

SANE_Option_Descriptor g_count{SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS,
                               SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT,
                               SANE_CONSTRAINT_NONE, {nullptr}};

} // namespace

extern "C" {

SANE_Status sane_kvfault_init(SANE_Int* version, SANE_Auth_Callback)
{
    if (version)
        *version = SANE_VERSION_CODE(1, 0, 0);
    return SANE_STATUS_GOOD;
}

void sane_kvfault_exit() {}

SANE_Status sane_kvfault_get_devices(const SANE_Device*** list, SANE_Bool)
{
    *list = kDevices;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_kvfault_open(SANE_String_Const name, SANE_Handle* handle)
{
    for (int i = 0; i < kDeviceCount; ++i) {
        if (std::strcmp(name, kDevices[i]->name) == 0) {
            g_devices[i].Fault = TFault(i);
            *handle = &g_devices[i];
            return SANE_STATUS_GOOD;
        }
    }
    return SANE_STATUS_INVAL;
}

void sane_kvfault_close(SANE_Handle) {}

const SANE_Option_Descriptor* sane_kvfault_get_option_descriptor(SANE_Handle, SANE_Int option)
{
    return option == 0 ? &g_count : nullptr;
}

SANE_Status sane_kvfault_control_option(SANE_Handle, SANE_Int option, SANE_Action action, void* value, SANE_Int* info)
{
    if (info)
        *info = 0;
    if (option != 0 || action != SANE_ACTION_GET_VALUE)
        return SANE_STATUS_INVAL;
    *static_cast<SANE_Word*>(value) = 1;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_kvfault_get_parameters(SANE_Handle, SANE_Parameters* p)
{
    *p = SANE_Parameters{SANE_FRAME_GRAY, SANE_TRUE, 16, 16, 16, 8};
    return SANE_STATUS_GOOD;
}

SANE_Status sane_kvfault_start(SANE_Handle handle)
{
    static_cast<TDevice*>(handle)->Delivered = false;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_kvfault_read(SANE_Handle handle, SANE_Byte* data, SANE_Int size, SANE_Int* length)
{
    *length = 0;
    TDevice& device = *static_cast<TDevice*>(handle);
    switch (device.Fault) {
    case TFault::Crash:
        std::raise(SIGSEGV);
        break;
    case TFault::Hang:
        for (;;)
            pause();
    case TFault::CancelType: {
        if (device.Delivered)
            return SANE_STATUS_EOF;
        int old = 0;
        int taken = 0;
        pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &old);
        pthread_setcanceltype(old, &taken);
        const SANE_Int page = 16 * 16;
        if (size < page)
            return SANE_STATUS_INVAL;
        std::memset(data, taken == PTHREAD_CANCEL_ASYNCHRONOUS ? 0 : 255, page);
        *length = page;
        device.Delivered = true;
        break;
    }
    }
    return SANE_STATUS_GOOD;
}

void sane_kvfault_cancel(SANE_Handle) {}

SANE_Status sane_kvfault_set_io_mode(SANE_Handle, SANE_Bool) { return SANE_STATUS_UNSUPPORTED; }

SANE_Status sane_kvfault_get_select_fd(SANE_Handle, SANE_Int*) { return SANE_STATUS_UNSUPPORTED; }

} // extern "C"
