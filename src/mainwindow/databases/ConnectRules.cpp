/*
 * Picks one of three steps; the null test comes first because the later test reads the open
 * database.
 */
#include "mainwindow/databases/ConnectRules.h"

#include "common/PathServices.h"

TConnectStep DecideConnect(const TServerInfo* open, const TServerInfo& info)
{
    if (!open)
        return TConnectStep::OpenNew;
    if (open->ReadOnly || ExpandPath(open->DBFile) == ExpandPath(info.DBFile))
        return TConnectStep::Reopen;
    return TConnectStep::RefuseCopy;
}
