// The pump point of long loops: events run at most once per 30 ms, and never wait.
#include "database/Progress.h"

#include <gtest/gtest.h>

namespace {

TEST(EventPump, RunsEventsOnlyWhenTheIntervalHasPassed)
{
    int64_t now = 1000;
    int processed = 0;
    TEventPump pump([&] { return now; }, [&] { ++processed; });

    EXPECT_TRUE(pump.Pump()); // the first pump point always lets events run
    struct Step {
        int64_t at;
        bool runs;
    };
    const Step steps[] = {{1000, false}, {1029, false}, {1030, true}, {1031, false}, {1100, true}, {1129, false}};
    for (const Step& s : steps) {
        now = s.at;
        EXPECT_EQ(pump.Pump(), s.runs) << "at " << s.at;
    }
    EXPECT_EQ(processed, 3);
}

TEST(FlagProgress, FollowsTheCallersFlag)
{
    bool cancel = false;
    TFlagProgress progress(cancel);
    EXPECT_FALSE(progress.Cancelled());
    progress.Pump();
    cancel = true;
    EXPECT_TRUE(progress.Cancelled());
}

} // namespace
