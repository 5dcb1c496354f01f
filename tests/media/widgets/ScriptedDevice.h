/*
 * Stands in for a real player: a test presets the public fields, lets the code under test drive
 * the device, then reads Calls. Each command appends to that one log before it acts or throws, so
 * failed attempts show up there too. The const queries only return the fields and leave no entry.
 */
#pragma once
// A player device whose modes, length and failures the test sets, and which logs its calls.

#include "media/MediaDevice.h"

#include <QSet>
#include <QStringList>

class TScriptedDevice : public TMediaDevice {
public:
    QStringList Calls;
    QSet<QString> FailingOpens;
    bool FailPlay = false;
    TMediaMode CurrentMode = TMediaMode::Other;
    qint64 SongLength = 0;
    qint64 SongPosition = 0;
    QString OpenFile;

    void Open(const QString& fileName) override
    {
        Calls << QStringLiteral("Open ") + fileName;
        // A failed Open keeps the earlier OpenFile, so a later Play can still succeed with that
        // file.
        if (FailingOpens.contains(fileName))
            throw EMediaError("cannot open");
        OpenFile = fileName;
    }
    void Close() override
    {
        Calls << QStringLiteral("Close");
        CurrentMode = TMediaMode::Other;
        OpenFile.clear();
    }
    void Play() override
    {
        Calls << QStringLiteral("Play");
        // Play needs a non-empty OpenFile; Close clears it, so Play after Close throws and leaves
        // CurrentMode alone.
        if (FailPlay || OpenFile.isEmpty())
            throw EMediaError("cannot play");
        CurrentMode = TMediaMode::Playing;
    }
    void Pause() override
    {
        Calls << QStringLiteral("Pause");
        // Pause toggles; in mode Other it is only logged.
        if (CurrentMode == TMediaMode::Playing)
            CurrentMode = TMediaMode::Paused;
        else if (CurrentMode == TMediaMode::Paused)
            CurrentMode = TMediaMode::Playing;
    }
    void Stop() override
    {
        Calls << QStringLiteral("Stop");
        CurrentMode = TMediaMode::Other;
    }
    void Rewind() override
    {
        Calls << QStringLiteral("Rewind");
        SongPosition = 0;
    }
    qint64 Length() const override { return SongLength; }
    qint64 Position() const override { return SongPosition; }
    void Seek(qint64 position) override
    {
        Calls << QStringLiteral("Seek %1").arg(position);
        SongPosition = position;
    }
    TMediaMode Mode() const override { return CurrentMode; }
};
