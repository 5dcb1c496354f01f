#pragma once
// Fixture for the language-script suites: the program folder points at a fresh temporary
// folder, and the message table, the chosen language and the loaded script are put back
// after every test so each case starts from the German defaults.

#include "TestEnvironment.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

class LangScriptFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const TMessageEntry& e : MessageTable)
            m_texts.push_back(*e.Text);
        m_appDir = AppDir;
        m_language = Optionen.Language;
        m_available = AvailableLanguages;
        AppDir = m_dir.path() + u'/';
        FreeLangScript();
    }

    void TearDown() override
    {
        FreeLangScript();
        for (size_t i = 0; i < MessageTable.size(); ++i)
            *MessageTable[i].Text = m_texts[i];
        AppDir = m_appDir;
        Optionen.Language = m_language;
        AvailableLanguages = m_available;
    }

    // Writes Lang.txt into the program folder.
    void WriteLangFile(const QByteArray& bytes)
    {
        ASSERT_TRUE(kvtest::WriteTextFile(AppDir + QLatin1String(LangFileName), bytes));
    }

    static QStringList Section(const QString& header)
    {
        QStringList lines;
        GetSectionLines(header, lines);
        return lines;
    }

    static void SwitchLanguage(const QString& code)
    {
        Optionen.Language = code;
        LoadMessages();
    }

private:
    QTemporaryDir m_dir;
    std::vector<QString> m_texts;
    QString m_appDir;
    QString m_language;
    QString m_available;
};
