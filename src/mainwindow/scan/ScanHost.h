#pragma once
// The scan host: the program started again as a small process of its own that runs the
// scanner's driver library, from its start to its end. Drivers read in threads of their own
// and stop them by force on a cancel, which can leave a lock of the process held for ever;
// a driver may also hang or crash inside a read. In a process of its own that harms no one:
// the program waits for it only within a bound, and ends it when it does not answer.
//
// The program speaks to the host over a socket at descriptor kHostFd (see ScanWire.h).

namespace kv::scanhost {

constexpr int kHostFd = 3;
// The argument that starts the program as the host.
constexpr const char* kHostArgument = "--scan-host";

// Serves the program on fd until it says Exit or goes away; returns the exit code.
int RunScanHost(int fd);

// Called first in main(): runs the host and gives its exit code when argv asks for it, else
// notes the running program as the one to start as host and gives -1.
int RunScanHostIfAsked(int argc, char** argv);

} // namespace kv::scanhost
