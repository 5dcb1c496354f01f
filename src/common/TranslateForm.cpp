#include "common/TranslateForm.h"

#include "common/LangScript.h"
#include "common/MultiLanguage.h"
#include "common/Settings.h"

#include <QMetaObject>

namespace {

// The class name without a namespace, as the script's sections name window classes.
QString ClassName(const QObject* obj)
{
    const QString name = QLatin1String(obj->metaObject()->className());
    const qsizetype sep = name.lastIndexOf(QLatin1String("::"));
    return sep < 0 ? name : name.mid(sep + 2);
}

} // namespace

void ReplaceLineMarks(QStringList& lines)
{
    for (QString& line : lines)
        line.replace(QLatin1String("$D$A"), QLatin1String("\n"), Qt::CaseSensitive);
}

void TranslateFormFrom(QObject* form, QString lang, const TSectionSource& source)
{
    if (!form)
        return;
    if (lang.isEmpty())
        lang = Optionen.Language;
    QStringList lines;
    source(QLatin1Char('[') + form->objectName() + QLatin1Char('-') + lang + QLatin1Char(']'), lines);
    if (lines.isEmpty())
        source(QLatin1Char('[') + ClassName(form) + QLatin1Char('-') + lang + QLatin1Char(']'), lines);
    if (lines.isEmpty())
        return;
    ReplaceLineMarks(lines);
    // The lines hold no header, so with the empty Language they all form the applied section.
    TMultiLanguage translator(form);
    translator.SetScript(lines);
}

void TranslateForm(QObject* form, QString lang)
{
    TranslateFormFrom(form, std::move(lang), &GetSectionLines);
}
