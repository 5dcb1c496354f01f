#include "common/Messages.h"
#include "common/Typen.h"
#include "mainwindow/ApplicationEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QObject>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Shown {
    QString caption;
    QString text;
};

// The sink captures this, so the destructor has to remove it before the recorder's memory goes
// away.
class ErrorSinkRecorder {
public:
    ErrorSinkRecorder()
    {
        SetErrorSink([this](QWidget*, const QString& caption, const QString& text) {
            shown.push_back({caption, text});
        });
    }
    ~ErrorSinkRecorder() { SetErrorSink({}); }
    std::vector<Shown> shown;
};

TEST(ApplicationEvents, GuardShowsEFehlerWithErrorCaptionAndDropsRangeErrors)
{
    ErrorSinkRecorder rec;
    // The result is false whenever the body threw, whether or not the error is shown.
    EXPECT_FALSE(RunGuarded([] { throw EFehler(QStringLiteral("Kein Zugriff")); }));
    EXPECT_FALSE(RunGuarded([] { throw ERangeError(QStringLiteral("Range check error")); }));
    EXPECT_FALSE(RunGuarded([] { throw EListError(QStringLiteral("List index out of bounds")); }));
    EXPECT_TRUE(RunGuarded([] {}));

    // Of the three errors thrown only the EFehler arrives; the range and list errors end silently.
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].caption, MsgDlgError);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("Kein Zugriff"));
}

// An event handler that throws must not take the event loop down with it.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw EFehler(QStringLiteral("aus dem Ereignis"));
        return QObject::event(e);
    }
};

TEST(ApplicationEvents, NotifySafetyNetCatchesExceptionsOfEventHandlers)
{
    // The test program has to run with a KvApplication as its application object; with another
    // class the cast gives null and the test stops here.
    auto* app = dynamic_cast<KvApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ErrorSinkRecorder rec;
    ThrowingObject obj;
    QEvent e(QEvent::User);
    EXPECT_NO_THROW(app->notify(&obj, &e));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("aus dem Ereignis"));
}

TEST(ApplicationEvents, FileIconsHaveADefaultThemeWhereTheDesktopNamesNone)
{
    ASSERT_NE(dynamic_cast<KvApplication*>(QCoreApplication::instance()), nullptr);
    // The offscreen platform names no icon theme, as a bare X server does not.
    EXPECT_EQ(QIcon::fallbackThemeName(), QStringLiteral("Adwaita"));
}

} // namespace
