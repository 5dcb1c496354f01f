#pragma once
// The program's one help entry. Every help button and the help command call ShowHelp; the
// help window's unit installs the handler that opens it.

#include <QString>

#include <functional>

using THelpHandler = std::function<void(const QString& page, const QString& anchor)>;

// Opens the help at page (empty: the index page) and jumps to anchor (empty: none). Nothing
// happens while no handler is installed.
void ShowHelp(const QString& page, const QString& anchor);
// Installs the handler (an empty one removes it) and answers the one it replaces.
THelpHandler SetHelpHandler(THelpHandler handler);
bool HelpHandlerInstalled();
