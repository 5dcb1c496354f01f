// A second program start for the single-instance tests: it runs the start-up unit and the
// instance check as the program does, in the environment (HOME, XDG_*) of the test.
//   instance_probe second  hand over to the running instance; exit 0 when delivered,
//                          2 when no other instance holds the lock, 3 when not delivered
//   instance_probe crash   take the lock and vanish without releasing it (exit 0),
//                          2 when another instance holds it
#include "common/ProgramUnits.h"
#include "common/SingleInstance.h"

#include <QCoreApplication>

#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool crash = argc > 1 && std::strcmp(argv[1], "crash") == 0;
    int code = 0;
    {
        ProgramUnits units;
        if (crash) {
            if (IsAlreadyRunning())
                return 2;
            ::_exit(0); // no finalisation: the lock file stays behind
        }
        if (!IsAlreadyRunning())
            code = 2;
        else
            code = PostActivateToRunningInstance() ? 0 : 3;
    }
    return code;
}
