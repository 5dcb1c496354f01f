#pragma once
// The description of a database file as the manager registers it: kind, number, identity,
// folders and the read-only rule.

#include "common/Typen.h"

#include <QString>

#include <functional>

class TDBManager;

// Shows an error text to the user (a plain message box in the windows).
using TErrorPrompt = std::function<void(const QString& text)>;

// Fills info for the database file fileName and answers true. False (and a cleared info) when
// the file does not exist or its INI table has no row. An error on the way (a drive of no
// known kind, an engine error) goes to prompt with its own text and gives false; without a
// prompt it passes up to the caller, whose error display shows it. The number is the next
// free one of manager.
bool BuildServerInfo(const QString& fileName, TServerInfo& info, const TErrorPrompt& prompt = {});
bool BuildServerInfo(const QString& fileName, TServerInfo& info, const TErrorPrompt& prompt,
                     const TDBManager& manager);
