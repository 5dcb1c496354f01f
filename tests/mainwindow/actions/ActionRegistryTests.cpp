// Running actions of the main window: every road (a call from code, the triggered signal) first
// updates the action and then does nothing while it is disabled; errors of handlers reach the
// error display and never the event loop.
#include "common/Messages.h"
#include "common/Typen.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/ApplicationEvents.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ErrorRecorder {
public:
    ErrorRecorder()
    {
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { shown.push_back(text); });
    }
    ~ErrorRecorder() { SetErrorSink({}); }
    std::vector<QString> shown;
};

// A writable category is focused; tests switch single facts.
TActionInputs WritableCategory()
{
    TActionInputs in;
    in.HasNode = true;
    in.Kind = 2;
    in.InstallDir = QStringLiteral("/opt/kartovia");
    return in;
}

struct Fixture {
    TActionInputs inputs = WritableCategory();
    int inputReads = 0;
    TActionRegistry registry{[this] {
        ++inputReads;
        return inputs;
    }};
};

TEST(ActionRegistry, ExecuteUpdatesFirstAndRunsOnlyAnEnabledAction)
{
    struct Case {
        const char* label;
        bool enabledInForm;
        bool busy;
        bool runs;
    };
    const Case cases[] = {
        {"allowed and enabled", true, false, true},
        {"allowed though the form left it disabled", false, false, true},
        {"forbidden though the form left it enabled", true, true, false},
        {"forbidden and disabled", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture f;
        QAction action;
        action.setEnabled(c.enabledInForm);
        int runs = 0;
        f.registry.Register(QStringLiteral("KatNeuAction"), &action, [&runs] { ++runs; });
        f.inputs.Busy = c.busy;

        EXPECT_EQ(f.registry.Execute(QStringLiteral("KatNeuAction")), c.runs);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_EQ(action.isEnabled(), c.runs);
    }
}

TEST(ActionRegistry, TriggeredTakesTheSameRoad)
{
    Fixture f;
    QAction action;
    int runs = 0;
    f.registry.Register(QStringLiteral("DokLoeschenAction"), &action, [&runs] { ++runs; });

    // The list has a selection but not the input focus: the stale enabled state must not count.
    f.inputs.ResultSelectedCount = 1;
    action.setEnabled(true);
    action.trigger();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(action.isEnabled());

    f.inputs.ResultListFocused = true;
    f.registry.Update(QStringLiteral("DokLoeschenAction"));
    ASSERT_TRUE(action.isEnabled());
    action.trigger();
    EXPECT_EQ(runs, 1);
}

TEST(ActionRegistry, ErrorsOfHandlersAndInputsGoToTheErrorDisplay)
{
    ErrorRecorder errors;
    Fixture f;
    QAction action;
    f.registry.Register(QStringLiteral("KatNeuAction"), &action,
                        [] { throw EFehler(QStringLiteral("Kategorie existiert bereits")); });

    EXPECT_FALSE(f.registry.Execute(QStringLiteral("KatNeuAction")));
    action.trigger(); // must not throw through the signal
    ASSERT_EQ(errors.shown.size(), 2u);
    EXPECT_EQ(errors.shown[0], QStringLiteral("Kategorie existiert bereits"));

    int runs = 0;
    TActionRegistry broken([]() -> TActionInputs { throw EFehler(QStringLiteral("kein Baum")); });
    QAction other;
    broken.Register(QStringLiteral("KatNeuAction"), &other, [&runs] { ++runs; });
    EXPECT_FALSE(broken.Execute(QStringLiteral("KatNeuAction")));
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(errors.shown.size(), 3u);
    EXPECT_EQ(errors.shown[2], QStringLiteral("kein Baum"));
}

// The shared update sets every control it governs, whichever action it runs for, and only the
// properties its rules name.
TEST(ActionRegistry, SharedUpdateSetsEveryRegisteredControl)
{
    Fixture f;
    f.inputs.CDMode = true;
    f.inputs.IsDate = true;
    QAction katNeu, liveUpdate, jahr;
    jahr.setEnabled(false);
    jahr.setVisible(false);
    f.registry.Register(QStringLiteral("KatNeuAction"), &katNeu, [] {});
    f.registry.Register(QStringLiteral("LiveUpdateAction"), &liveUpdate, [] {});
    f.registry.Register(QStringLiteral("JahrGenerierenAction"), &jahr, [] {});
    std::vector<TActionState> button;
    f.registry.RegisterControl(QStringLiteral("VorschauDocDescOKButton"),
                               [&button](const TActionState& s) { button.push_back(s); });

    f.registry.Update(QStringLiteral("KatNeuAction"));
    EXPECT_EQ(f.inputReads, 1);
    EXPECT_FALSE(katNeu.isEnabled()); // a date category
    EXPECT_FALSE(liveUpdate.isEnabled());
    EXPECT_TRUE(jahr.isVisible());
    EXPECT_FALSE(jahr.isEnabled()); // its rule sets the visibility only
    ASSERT_EQ(button.size(), 1u);
    EXPECT_EQ(button[0].Caption, Message73);
}

TEST(ActionRegistry, OwnUpdateHandlerDecidesForItsAction)
{
    Fixture f;
    bool available = false;
    QAction language, katNeu;
    int runs = 0;
    int ownUpdates = 0;
    f.registry.Register(QStringLiteral("FRAAction"), &language, [&runs] { ++runs; },
                        [&available, &ownUpdates](QAction* a) {
                            ++ownUpdates;
                            a->setEnabled(available);
                        });
    f.registry.Register(QStringLiteral("KatNeuAction"), &katNeu, [] {});

    EXPECT_FALSE(f.registry.Execute(QStringLiteral("FRAAction")));
    available = true;
    EXPECT_TRUE(f.registry.Execute(QStringLiteral("FRAAction")));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f.inputReads, 0); // the shared rules were not asked

    // The idle update: shared rules once, every own update handler once.
    available = false;
    f.registry.UpdateAll();
    EXPECT_EQ(f.inputReads, 1);
    EXPECT_EQ(ownUpdates, 3);
    EXPECT_FALSE(language.isEnabled());
    EXPECT_TRUE(katNeu.isEnabled());
}

// An action the rules do not list keeps the state the window gives it.
TEST(ActionRegistry, ActionOutsideTheRulesKeepsItsOwnState)
{
    Fixture f;
    QAction expand;
    int runs = 0;
    f.registry.Register(QStringLiteral("BaumExpandAction"), &expand, [&runs] { ++runs; });
    expand.setEnabled(false);
    EXPECT_FALSE(f.registry.Execute(QStringLiteral("BaumExpandAction")));
    expand.setEnabled(true);
    EXPECT_TRUE(f.registry.Execute(QStringLiteral("BaumExpandAction")));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(f.registry.Execute(QStringLiteral("NoSuchAction")));
}

TEST(ActionRegistry, ActionsOutlivingTheRegistryNoLongerReachIt)
{
    QAction action;
    int runs = 0;
    {
        Fixture f;
        f.registry.Register(QStringLiteral("KatNeuAction"), &action, [&runs] { ++runs; });
        action.trigger();
        EXPECT_EQ(runs, 1);
    }
    action.trigger();
    EXPECT_EQ(runs, 1);

    // And a registry that outlives its action skips it.
    Fixture f;
    auto gone = std::make_unique<QAction>();
    f.registry.Register(QStringLiteral("KatNeuAction"), gone.get(), [&runs] { ++runs; });
    gone.reset();
    f.registry.UpdateAll();
    EXPECT_FALSE(f.registry.Execute(QStringLiteral("KatNeuAction")));
    EXPECT_EQ(runs, 1);
}

} // namespace
