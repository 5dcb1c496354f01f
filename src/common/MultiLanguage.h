#pragma once
// The window translation component: applies one section of a language script to the object
// that owns it (normally a window). Each line "Component.Property=value" names components by
// their objectName, then properties that hold objects, last the property to set.

#include "common/Typen.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TMultiLanguage;
using TNotifyEvent = std::function<void(TMultiLanguage* sender)>;

// A script value that cannot be turned into its property's type (an unknown enumeration
// identifier, a malformed set, a non-numeric float). It ends the translation of the window.
class EConvertError : public EKartovia {
public:
    using EKartovia::EKartovia;
};

class TMultiLanguage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Script READ Script WRITE SetScript)
    Q_PROPERTY(QString Language READ Language WRITE SetLanguage)

public:
    // owner is the root every line is applied to; onCreate runs at the end of construction.
    explicit TMultiLanguage(QObject* owner, TNotifyEvent onCreate = {});
    ~TMultiLanguage() override;

    const QStringList& Script() const { return m_script; }
    // Copies the lines, then translates.
    void SetScript(const QStringList& script);

    const QString& Language() const { return m_language; }
    // Stores the section name, then translates.
    void SetLanguage(const QString& language);

    const TNotifyEvent& OnCreate() const { return m_onCreate; }
    const TNotifyEvent& OnTranslate() const { return m_onTranslate; }
    void SetOnTranslate(TNotifyEvent handler) { m_onTranslate = std::move(handler); }

    // Extracts section Language from Script, applies it to the owner, then fires OnTranslate.
    void Translate();

private:
    QStringList m_script;
    QStringList m_lines; // the extracted section
    QString m_language;
    TNotifyEvent m_onCreate;
    TNotifyEvent m_onTranslate;
};

// One section line split into path and value, with the value's escapes resolved.
struct TScriptAssignment {
    QString Path;  // empty for a line without "="
    QString Value;
};
TScriptAssignment ParseScriptLine(const QString& line);

// Removes leading and trailing characters with codes up to 32.
QString TrimControls(const QString& s);

// Clears lines, then fills them with the trimmed, non-comment lines of section (letter case
// ignored); lines before the first header belong to the section with the empty name.
void ExtractSection(const QStringList& script, QStringList& lines, const QString& section);
// Applies every line, in order, to root.
void ApplySection(QObject* root, const QStringList& lines);
// Resolves components, then object properties, then sets the last property.
void SetPropertyPath(QObject* root, QString path, const QString& value);
// Sets the property propName (a form-layout name such as Caption or Hint) of instance.
void SetPropertyText(QObject* instance, const QString& propName, const QString& value);
// A number in decimal, "$" hex, as a cursor/colour/character-set constant, or "#" hex.
bool StrToIntValue(const QString& text, int32_t& n);

// The first descendant of owner whose objectName equals name, letter case ignored; nearer
// levels are searched before deeper ones. nullptr when there is none or name is empty.
QObject* FindOwnedComponent(const QObject* owner, const QString& name);
