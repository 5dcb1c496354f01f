#include "common/ShowHelp.h"

#include <utility>

namespace {

THelpHandler& Handler()
{
    static THelpHandler handler;
    return handler;
}

} // namespace

void ShowHelp(const QString& page, const QString& anchor)
{
    // A copy: the handler may replace itself while it runs.
    const THelpHandler handler = Handler();
    if (handler)
        handler(page, anchor);
}

THelpHandler SetHelpHandler(THelpHandler handler) { return std::exchange(Handler(), std::move(handler)); }

bool HelpHandlerInstalled() { return bool(Handler()); }
