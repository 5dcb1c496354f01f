#pragma once
// Gives a window (or frame) its texts in a language: its section of the language script,
// found by its objectName, else by its class name, applied through a TMultiLanguage.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Where the section lines come from: appends the lines of the section whose header is given.
using TSectionSource = std::function<void(const QString& header, QStringList& lines)>;

// Translates form into lang, or into the Language setting when lang is empty, from the
// language script. An unconvertible value raises EConvertError; later lines stay unapplied.
void TranslateForm(QObject* form, QString lang = {});
// The same, with the section lines taken from source.
void TranslateFormFrom(QObject* form, QString lang, const TSectionSource& source);

// Every "$D$A" (exactly so written) becomes a line break.
void ReplaceLineMarks(QStringList& lines);
