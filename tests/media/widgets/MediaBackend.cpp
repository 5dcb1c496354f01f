// The suites play on the GStreamer backend unless told otherwise; chosen before main() makes
// the application object.
#include "media/MediaDevice.h"

namespace {
const bool kBackendChosen = (ChooseMediaBackend(), true);
}

// GStreamer keeps its plugin registry until the process ends, which the leak check reports as
// leaks. The suites' environment setting against that check is lost on the way into the
// discovered tests, so this suite turns it off itself.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
