#include "common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The catalogues of one language as one translator: the first that knows a text gives it.
class TQtTranslator : public QTranslator {
public:
    explicit TQtTranslator(QObject* parent) : QTranslator(parent) {}

    void Load(const QStringList& localeNames, const QString& folder)
    {
        for (const QString& name : localeNames) {
            // The catalogue of Qt's base module, else the older whole catalogue that some
            // languages still ship alone.
            for (const QString& file : {QStringLiteral("qtbase_") + name, QStringLiteral("qt_") + name}) {
                auto catalogue = std::make_unique<QTranslator>();
                if (catalogue->load(file, folder) && !catalogue->isEmpty()) {
                    m_catalogues.push_back(std::move(catalogue));
                    break;
                }
            }
        }
    }

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        for (const auto& catalogue : m_catalogues) {
            const QString text = catalogue->translate(context, source, disambiguation, n);
            if (!text.isEmpty())
                return text;
        }
        // The older catalogues keep the standard buttons' texts (the plain ones and the
        // GNOME desktop's) under the button box.
        if (std::strcmp(context, "QPlatformTheme") == 0 || std::strcmp(context, "QGnomeTheme") == 0) {
            for (const auto& catalogue : m_catalogues) {
                const QString text = catalogue->translate("QDialogButtonBox", source, disambiguation, n);
                if (!text.isEmpty())
                    return text;
            }
        }
        return QString();
    }

    bool isEmpty() const override { return m_catalogues.empty(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_catalogues;
};

QPointer<TQtTranslator> g_installed;
QString g_language;

} // namespace

QStringList QtLocaleNames(const QString& language)
{
    // Qt ships Norwegian as Nynorsk only, whose button words are Bokmål's too; Portuguese from
    // Portugal first, Brazil's where Portugal's has no text.
    static const struct {
        const char* code;
        const char* names;
    } kNames[] = {
        {"DEU", "de"}, {"FRA", "fr"}, {"ITL", "it"}, {"NED", "nl"}, {"DAN", "da"}, {"POR", "pt_PT pt pt_BR"},
        {"NOR", "nb no nn"}, {"SWE", "sv"}, {"FIN", "fi"}, {"ESP", "es"},
    };
    for (const auto& entry : kNames)
        if (language == QLatin1String(entry.code))
            return QString::fromLatin1(entry.names).split(u' ');
    return {};
}

void UseQtTranslations(const QString& language)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || (g_installed && g_language == language))
        return;
    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed.data();
    }
    g_language = language;
    auto* translator = new TQtTranslator(app);
    translator->Load(QtLocaleNames(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    g_installed = translator;
    // Installing tells every widget of the change, so open dialogs retranslate their buttons.
    if (!translator->isEmpty())
        QCoreApplication::installTranslator(translator);
}
