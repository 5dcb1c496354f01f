// Desktop entries in the menu and desktop folders: the text read as the desktops read it, for
// the key that marks our own entries.
#include "support/DesktopEntry.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The key is found only where its name and a group header stand in the text.
    if (DesktopEntryHasOurKey(bytes) && (!bytes.contains(InstallDirKey) || !bytes.contains("[Desktop Entry]")))
        __builtin_trap();
    return 0;
}
