// The suites play on the GStreamer backend unless told otherwise; chosen before main() makes
// the application object.
#include "media/MediaDevice.h"

namespace {
const bool kBackendChosen = (ChooseMediaBackend(), true);
}
