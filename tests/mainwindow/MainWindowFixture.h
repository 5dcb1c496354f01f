#pragma once
// A started main window in a private home with the program's units, for the layout tests.

#include "TestEnvironment.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

// Runs the event loop until the window's deferred start-up has finished.
inline bool WaitForWindowStartup(const TMainForm& form)
{
    QElapsedTimer t;
    t.start();
    while (!form.StartupDone() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return form.StartupDone();
}

// Shows the window and waits for its start-up.
inline bool ShowAndWaitForStartup(TMainForm& form)
{
    form.show();
    return WaitForWindowStartup(form);
}

// Lets posted layout and resize events run.
inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class StartedWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<ScopedHome>();
        Optionen = TOptionen{}; // other tests leave their settings behind
        units = std::make_unique<ProgramUnits>();
    }
    void TearDown() override
    {
        form.reset();
        units.reset();
        home.reset();
    }
    // Creates, shows and starts the window at a known size.
    TMainForm& Start()
    {
        form = std::make_unique<TMainForm>();
        form->resize(1000, 700);
        form->show();
        EXPECT_TRUE(WaitForWindowStartup(*form));
        Settle();
        return *form;
    }

    std::unique_ptr<ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    std::unique_ptr<TMainForm> form;
};

} // namespace kvtest
