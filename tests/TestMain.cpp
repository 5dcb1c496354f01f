// Shared main of every test program: an offscreen QApplication so widget, clipboard and
// event-loop code runs headless, and a private HOME so nothing touches the real user's files.
#include "TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    kvtest::ScopedHome home; // the whole run lives in a throw-away home folder
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
