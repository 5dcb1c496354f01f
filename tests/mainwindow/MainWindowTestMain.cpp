// The window tests run under the program's own application class, so its event-loop
// safety net is part of what they test.
#include "TestEnvironment.h"
#include "mainwindow/ApplicationEvents.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kvtest::ScopedHome home;
    KvApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
