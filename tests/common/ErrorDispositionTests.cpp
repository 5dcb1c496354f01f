/*
 * Checks how ClassifyError turns an exception into a show flag and a text. Rows built by Make go
 * through it first, then a thrown value that is no std::exception. Range and list errors come back
 * with Show false but keep their text, while the other rows are shown.
 */
#include "common/ErrorDisposition.h"
#include "common/Typen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Wraps an exception without a try block in the test, so rows of unrelated types fit one table
// while each pointer keeps the exact type E.
template <typename E, typename... Args>
std::exception_ptr Make(Args&&... args)
{
    return std::make_exception_ptr(E(std::forward<Args>(args)...));
}

struct Case {
    const char* name;
    std::exception_ptr error;
    bool shown;
    QString text;
};

TEST(ErrorDisposition, RangeAndListErrorsAreDroppedOthersShown)
{
    const Case cases[] = {
        {"EFehler", Make<EFehler>(QStringLiteral("Datei fehlt")), true, QStringLiteral("Datei fehlt")},
        {"EAbbruch", Make<EAbbruch>(QStringLiteral("Abbruch durch Anwender!")), true,
         QStringLiteral("Abbruch durch Anwender!")},
        {"ERangeError", Make<ERangeError>(QStringLiteral("range")), false, QStringLiteral("range")},
        {"EListError", Make<EListError>(QStringLiteral("List index out of bounds (3)")), false,
         QStringLiteral("List index out of bounds (3)")},
        {"std::out_of_range", Make<std::out_of_range>("vector"), false, QStringLiteral("vector")},
        {"std::runtime_error", Make<std::runtime_error>("disk full"), true, QStringLiteral("disk full")},
        {"umlauts survive", Make<EFehler>(QStringLiteral("Größe ungültig")), true,
         QStringLiteral("Größe ungültig")},
    };
    for (const Case& c : cases) {
        const TErrorDisposition d = ClassifyError(c.error);
        EXPECT_EQ(d.Show, c.shown) << c.name;
        EXPECT_EQ(d.Text, c.text) << c.name;
    }
}

TEST(ErrorDisposition, NonStandardExceptionIsShownWithAText)
{
    // An int has no what(), so the test asks for some text without fixing its wording.
    const TErrorDisposition d = ClassifyError(std::make_exception_ptr(42));
    EXPECT_TRUE(d.Show);
    EXPECT_FALSE(d.Text.isEmpty());
}

} // namespace
