#pragma once
// The bridge from form-layout property names (Caption, Hint, Items, Font.Style, Color, ...) to
// the Qt properties of widgets and actions. Everything goes through the meta-object system, so
// no widget class is needed here: a button's Caption is its "text", a group box's its "title",
// a window's its "windowTitle", whichever the object has first.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// Sets the property named vclName of obj from its script text. Unknown names and integer
// texts that are no number do nothing; unconvertible enumeration, set, Boolean and float texts
// raise EConvertError.
void SetQtPropertyText(QObject* obj, const QString& vclName, const QString& value);

// True when part names obj's font, the one property holding an object that is a value here.
bool IsFontProperty(const QObject* obj, const QString& part);
// Sets Style, Name, Size, Height, Color or Charset of obj's font.
void SetFontPropertyText(QObject* obj, const QString& vclName, const QString& value);

// The object held by obj's property name (letter case ignored), or nullptr.
QObject* ObjectProperty(const QObject* obj, const QString& name);

// Splits text into lines at CR LF, CR or LF, as a string list takes its whole text: a final
// line break adds no empty line.
QStringList SplitTextLines(const QString& text);

// Parses a set in its text form, "[a,b]" (or without brackets), against the identifiers
// (letter case ignored) and gives the index of each element. Raises EConvertError on an unknown
// or empty element or an unbalanced bracket.
QList<int> ParseSetElements(const QString& text, const QStringList& identifiers);
