#pragma once
// The data module of a portable database (kinds 3 and 4): a file that travels with its
// documents. It is opened read-only, never upgraded, held by one module of the program at a
// time, and finds every document beside the database file, whatever folder its rows name.

#include "database/KRTDM_ACCESS.h"

#include <QString>

// Holds the claim of one open portable database file for the whole program; the first base of
// the module, so the claim is taken before the file is opened and released if opening fails.
class TSinglePlaceClaim {
public:
    // Raises EFehler (Message51) without the engine, EFehler (Message36) when the file is
    // missing, and the engine's busy error when another module of the program holds the file.
    TSinglePlaceClaim(const QString& dbFile);
    ~TSinglePlaceClaim();
    TSinglePlaceClaim(const TSinglePlaceClaim&) = delete;
    TSinglePlaceClaim& operator=(const TSinglePlaceClaim&) = delete;

private:
    QString m_canonical;
};

class TKRTDaten_AccessSinglePlace : private TSinglePlaceClaim, public TKRTDaten_Access {
public:
    // Opens the database of info read-only and exclusively (immutable on a CD); password is
    // the database key. ServerInfo.ReadOnly is true.
    TKRTDaten_AccessSinglePlace(const TServerInfo& info, const QString& password);

    // The document's path is the database's own folder followed by its stored name.
    TFileInfo ReadFileInfo(const TDataRow& dataSet) override;

private:
    static TOpenAs OpenAsFor(const QString& dbFile);
};
