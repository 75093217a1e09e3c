// The one crossing between run-setting text (Latin-1) and file names (UTF-8 on Linux).
#include "config/FileNameEncoding.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fstream>

TEST(FileNameEncoding, SettingTextMapsToTheFileSystemsNameAndBack) {
    struct Case {
        std::string text;   // as a run setting holds it
        std::string native; // as the file system names it
    };
    const Case cases[] = {
        {"plain/run1.tag", "plain/run1.tag"},
        {"donn\xe9"
         "es",
         "donn\xc3\xa9"
         "es"},
        {"\xc9tudes/Rivi\xe8re Ouelle", "\xc3\x89tudes/Rivi\xc3\xa8re Ouelle"},
        {"M\xfcller", "M\xc3\xbcller"},
        {"\xff", "\xc3\xbf"},
    };
    for (const Case& c : cases) {
        // Each case checks four routes: setting text to native bytes, to a QString that Qt encodes
        // to the same bytes, native bytes decoded back to the same setting text, and no character
        // outside Latin-1 in the QString.
        EXPECT_EQ(nativeFileName(c.text), c.native) << c.text;
        const QString qt = fileNameOf(c.text);
        EXPECT_EQ(QFile::encodeName(qt).toStdString(), c.native) << c.text;
        std::string back = "unchanged";
        EXPECT_TRUE(settingTextOf(QFile::decodeName(QByteArray::fromStdString(c.native)), back));
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(firstNonLatin1(qt), -1);
    }
}

TEST(FileNameEncoding, ANameLatin1CannotHoldHasNoSettingText) {
    struct Case {
        QString name;
        qsizetype at;
    };
    const Case cases[] = {
        {QString::fromUtf8("\xce\xa9mega"), 0},                 // Greek capital omega
        {QString::fromUtf8("data/\xc5\x93uvre"), 5},            // oe ligature, in cp1252 only
        {QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x90\x9f"), 5}, // a fish beyond the BMP
    };
    for (const Case& c : cases) {
        // The index counts QString code units before the first character Latin-1 lacks.
        EXPECT_EQ(firstNonLatin1(c.name), c.at) << c.name.toStdString();
        std::string text = "unchanged";
        EXPECT_FALSE(settingTextOf(c.name, text)) << c.name.toStdString();
        // A refused name leaves the output string as it was, which the "unchanged" marker shows.
        EXPECT_EQ(text, "unchanged");
    }
}

TEST(FileNameEncoding, AFileNamedFromSettingTextIsTheFileQtFindsByItsName) {
    const std::string folder = zandor_test::makeTestFolder("encoding");
    const std::string text = "Rivi\xe8re.tag";
    {
        // The file is made through the standard library with native bytes, then found by Qt under
        // the UTF-8 spelling and through the setting-text route.
        std::ofstream out(nativeFileName(folder + "/" + text));
        out << "x\n";
    }
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder) + "/" +
                                  QString::fromUtf8("Rivi\xc3\xa8re.tag")));
    EXPECT_TRUE(QFileInfo(fileNameOf(folder + "/" + text)).isFile());
    const QStringList listed = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
    // The per-test folder is fresh, so the single entry is the file just written.
    ASSERT_EQ(listed.size(), 1);
    std::string back;
    // Qt lists the name as a QString; converting it to setting text must give back the original
    // bytes.
    ASSERT_TRUE(settingTextOf(listed.front(), back));
    EXPECT_EQ(back, text);
}
