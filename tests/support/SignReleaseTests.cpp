// The publisher's release signing tool, run as a real program: the key it makes, the entries it
// writes into the version file and the signatures the program checks.
#include "TestEnvironment.h"
#include "UpdateServerFixture.h"
#include "support/LiveUpdateVersions.h"
#include "support/SignatureCheck.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the signing tool through its keygen and sign commands and judges it by exit code, output
// and the files it leaves. The public key that keygen prints is what the later signature checks
// need, so a key is made before anything is signed. The entries and signatures are read back with
// FileEntry, VerifyFileSignature and VerifySignature rather than with code of the tests' own. Each
// test works in its own temporary folder, which goes when the test ends.
TEST(SignReleaseTest, MakesAKeyForTheOwnerAloneAndNeverOverwritesIt)
{
    QTemporaryDir dir;
    const QString key = dir.path() + QStringLiteral("/publisher.key");
    QByteArray out;
    ASSERT_EQ(kvtest::RunSignTool({QStringLiteral("keygen"), key}, &out), 0) << out.toStdString();
    // The output is the public key as hex, 64 digits for 32 bytes, with the line end trimmed.
    EXPECT_EQ(QByteArray::fromHex(out.trimmed()).size(), 32) << out.toStdString();
    const QFileDevice::Permissions mode = QFileInfo(key).permissions();
    // testFlags wants both owner bits set, while the mask below fails on a single group or other
    // bit.
    EXPECT_TRUE(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QByteArray first = kvtest::ReadTextFile(key);
    EXPECT_NE(kvtest::RunSignTool({QStringLiteral("keygen"), key}), 0);
    // The exit code alone would not show a key file that was emptied before the refusal, so the
    // content is compared too.
    EXPECT_EQ(kvtest::ReadTextFile(key), first);
}

TEST(SignReleaseTest, NamesAndSignsEveryDownloadAndThenTheVersionFile)
{
    QTemporaryDir dir;
    const QString key = dir.path() + QStringLiteral("/publisher.key");
    QByteArray out;
    ASSERT_EQ(kvtest::RunSignTool({QStringLiteral("keygen"), key}, &out), 0);
    // Decoded now because out is handed to the sign calls below as well.
    const QByteArray publicKey = QByteArray::fromHex(out.trimmed());
    const QString version = dir.path() + QStringLiteral("/version.txt");
    const QString program = dir.path() + QStringLiteral("/kartovia");
    const QString help = dir.path() + QStringLiteral("/Help_DEU.zip");
    // A stale entry of an earlier release is replaced; every other line stays.
    ASSERT_TRUE(kvtest::WriteTextFile(version, "program=4.1\r\nHelp_DEU=3\r\nKARTOVIA.SIZE=1\r\nnote=kept\r\n"));
    ASSERT_TRUE(kvtest::WriteTextFile(program, "#!/bin/sh\nexit 0\n"));
    ASSERT_TRUE(kvtest::WriteTextFile(help, QByteArray(100000, 'h')));
    // The second round signs a version file that already holds the entries of the first. They must
    // be replaced, not added again, or the count below would grow from 7 to 11.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(kvtest::RunSignTool({QStringLiteral("sign"), key, version, program, help}, &out), 0)
            << out.toStdString();
        const QByteArray text = kvtest::ReadTextFile(version);
        EXPECT_FALSE(text.contains("\r\n\r\n"));
        EXPECT_EQ(text.count("\r\n"), text.count('\n')); // its line ends are kept
        const QStringList lines = VersionFileLines(text);
        // The stale size line stood third and in upper case; with it gone, note=kept moves up, and
        // the order of the other lines is unchanged.
        EXPECT_EQ(lines.mid(0, 3), QStringList({"program=4.1", "Help_DEU=3", "note=kept"}));
        // Three kept lines plus a size and a hash for each of the two downloads.
        EXPECT_EQ(lines.size(), 7);
        for (const QString& file : {program, help}) {
            SCOPED_TRACE(file.toStdString());
            const QByteArray bytes = kvtest::ReadTextFile(file);
            // The tool was given full paths, but the entries go by the bare file name.
            const std::optional<TFileEntry> entry = FileEntry(lines, QFileInfo(file).fileName());
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(entry->Size, bytes.size());
            EXPECT_EQ(entry->Sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
            EXPECT_TRUE(VerifyFileSignature(file, kvtest::ReadTextFile(file + QStringLiteral(".sig")), publicKey));
        }
        // The text read back already holds the new entries, so this passes only if the version
        // file was signed after they were written.
        EXPECT_TRUE(VerifySignature(text, kvtest::ReadTextFile(version + QStringLiteral(".sig")), publicKey));
        // The signature is of the file as it stands, not of any other text.
        EXPECT_FALSE(VerifySignature(text + "Help_DEU=9\r\n", kvtest::ReadTextFile(version + QStringLiteral(".sig")),
                                     publicKey));
    }
}

TEST(SignReleaseTest, SignsNothingWithoutAKey)
{
    QTemporaryDir dir;
    const QString version = dir.path() + QStringLiteral("/version.txt");
    ASSERT_TRUE(kvtest::WriteTextFile(version, "program=5\n"));
    // The last text is valid hex but decodes to just two bytes, so being hex is not enough for a
    // key.
    const char* const keys[] = {"", "not hex at all", "abcd"};
    for (const char* text : keys) {
        SCOPED_TRACE(text);
        const QString key = dir.path() + QStringLiteral("/bad.key");
        ASSERT_TRUE(kvtest::WriteTextFile(key, text));
        EXPECT_NE(kvtest::RunSignTool({QStringLiteral("sign"), key, version}), 0);
        EXPECT_FALSE(QFileInfo::exists(version + QStringLiteral(".sig")));
        // A refused run must leave the version file as it was, without entries; the next round
        // also starts from this same file.
        EXPECT_EQ(kvtest::ReadTextFile(version), "program=5\n");
    }
    // A key file that does not exist and an unknown command must both end with an exit code other
    // than 0.
    EXPECT_NE(kvtest::RunSignTool({QStringLiteral("sign"), dir.path() + QStringLiteral("/missing.key"), version}), 0);
    EXPECT_NE(kvtest::RunSignTool({QStringLiteral("unknown")}), 0);
}

} // namespace
