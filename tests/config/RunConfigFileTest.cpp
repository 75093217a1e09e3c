// The run-configuration file (XML form, older text form, save and load): bytes above 127
// round-trip, saving is atomic and a failed save is reported.
#include "config/ZandorSettings.h"

#include "common/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {
// Same conversion as zandor_test::encodedPath: a QString path to the native bytes that the
// std::string loads and saves take.
std::string encodePath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string readBytes(const std::string& path) {
    // Opened through Qt with the path decoded from native bytes, so names above ASCII are found;
    // "<missing>" tells an unopenable file apart from an empty one.
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// Lists the entries a file carries as name=value in entry order; fixed entries are left out
// because they are not written.
std::vector<std::string> unfixed(const Settings& s) {
    std::vector<std::string> out;
    for (const auto& e : s.entries)
        if (!e.fixed)
            out.push_back(e.name + "=" + e.value);
    return out;
}

// All bytes from 128 to 255, plus the characters that XML must escape.
std::string highBytes() {
    // The ASCII head holds each character XML escapes, so one value tests escaping and raw high
    // bytes together.
    std::string text = "a<b>&c\"d'e ";
    for (int b = 128; b < 256; ++b)
        text += static_cast<char>(b);
    return text;
}

class RunConfigFile : public ::testing::Test {
protected:
    // instance() returns the same object in every test, so each test starts from defaults with no
    // current file or error, and TearDown repeats this so no test passes state to the next.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ZandorSettings& s = ZandorSettings::instance();
        s.clearUnfixed();
        s.setDefaults(true);
        s.currentFile.clear();
        s.lastError.clear();
    }
    void TearDown() override { SetUp(); }

    std::string path(const QString& name) const { return encodePath(dir.filePath(name)); }

    // A fresh temporary folder per test, removed with the fixture; path() turns a name in it into
    // native bytes.
    QTemporaryDir dir;
};
} // namespace

TEST_F(RunConfigFile, OnlyFixedEntriesGiveAnEmptyRoot) {
    ZandorSettings& s = ZandorSettings::instance();
    s.clearUnfixed();
    // With only fixed entries left the root element is self-closed, and save writes exactly what
    // toXml returns.
    EXPECT_EQ(s.toXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zandor/>\n");
    const std::string file = path("fixed_only.zdc");
    ASSERT_TRUE(s.save(file));
    EXPECT_EQ(readBytes(file), s.toXml());
}

TEST_F(RunConfigFile, XmlLayout) {
    Settings s;
    // The third argument marks tagSuffix fixed, so it is absent from the XML; repeated names keep
    // their order and an empty value still gets an element.
    s.add("tagSuffix", "tag", true);
    s.add("outPrefix", "composite");
    s.add("histField", "mc");
    s.add("histField", "jd");
    s.add("groupPrefix", "");
    EXPECT_EQ(s.toXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<zandor>\n"
                         " <outPrefix>composite</outPrefix>\n"
                         " <histField>mc</histField>\n"
                         " <histField>jd</histField>\n"
                         " <groupPrefix></groupPrefix>\n"
                         "</zandor>\n");
}

TEST_F(RunConfigFile, SaveThenLoadGivesTheSameEntries) {
    ZandorSettings& s = ZandorSettings::instance();
    s.set(ZandorSettings::GroupRuns, "1");
    s.add(ZandorSettings::RunsTable, "run one");
    s.add(ZandorSettings::RunsTable, "a.tag");
    // highBytes makes OutPrefix carry escaped characters and bytes 128 to 255 through the whole
    // file round trip.
    s.set(ZandorSettings::OutPrefix, highBytes());
    s.set(ZandorSettings::DataDir, "C:/data with blanks");
    s.set(ZandorSettings::MigrationYear, "2003");
    const std::vector<std::string> before = unfixed(s);

    const std::string file = path("round_trip.zdc");
    ASSERT_TRUE(s.save(file));
    EXPECT_EQ(s.currentFile, file);

    s.clearUnfixed();
    s.currentFile.clear();
    ASSERT_TRUE(s.load(file));
    EXPECT_EQ(s.currentFile, file);
    // Every entry back in order, but the empty groupPrefix value is not read back.
    std::vector<std::string> expected;
    // groupPrefix is empty in the defaults; its element has no text, so loading adds no entry for
    // it.
    for (const auto& e : before)
        if (e != "groupPrefix=")
            expected.push_back(e);
    EXPECT_EQ(unfixed(s), expected);
    EXPECT_EQ(s.getString(ZandorSettings::OutPrefix), highBytes());

    // setDefaults(false) adds groupPrefix back, which restores the count, while getList gives no
    // values for its empty value.
    s.setDefaults(false);
    EXPECT_EQ(unfixed(s).size(), before.size());
    EXPECT_TRUE(s.getList(ZandorSettings::GroupPrefix).empty());
}

// Each byte is written as it is held; the declaration names the encoding those bytes are
// in, so that any XML reader takes the file as written.
TEST_F(RunConfigFile, TheDeclarationNamesTheEncodingOfTheBytesWritten) {
    struct Case {
        std::string name, value;
        const char* declared;
        QString read; // the value as an XML reader of the file's bytes sees it
    };
    // The declared encoding follows the bytes: UTF-8 while every byte is ASCII, ISO-8859-1 once a
    // byte above 127 appears, in a value or in a name.
    const Case cases[] = {
        {"outPrefix", "plain ascii", "UTF-8", QStringLiteral("plain ascii")},
        {"outPrefix", "caf\xe9", "ISO-8859-1", QString::fromUtf8("caf\xc3\xa9")},
        {"caf\xe9", "x", "ISO-8859-1", QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "=" + c.value);
        Settings s;
        s.add("tagSuffix", "t\xe4g", true); // fixed entries are not written
        s.add(c.name, c.value);
        const std::string file = path("declared.zdc");
        ASSERT_TRUE(s.save(file)) << s.lastError;
        const std::string text = readBytes(file);
        EXPECT_EQ(
            text.rfind(std::string("<?xml version=\"1.0\" encoding=\"") + c.declared + "\"?>\n", 0),
            0u)
            << text;
        EXPECT_NE(text.find("<" + c.name + ">" + c.value + "</" + c.name + ">"), std::string::npos)
            << text;
        // The bytes above 127 are written as held, not converted to UTF-8.
        EXPECT_EQ(text.find("\xc3"), std::string::npos); // not UTF-8

        // An independent XML reader decodes the bytes by the declaration; c.read is what it must
        // see, and load must still give back the original bytes.
        QXmlStreamReader reader(QByteArray::fromStdString(text));
        QString value;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::Characters && !reader.isWhitespace())
                value = reader.text().toString();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_EQ(value, c.read);
        Settings back;
        ASSERT_TRUE(back.load(file));
        EXPECT_EQ(back.getString(c.name), c.value);
    }
}

TEST_F(RunConfigFile, ReadsRawLatin1BytesWhateverTheDeclarationSays) {
    Settings s;
    s.add("tagSuffix", "tag", true);
    ASSERT_TRUE(s.load(zandor_test::dataPath("zdc/latin1_bytes.zdc")));
    EXPECT_EQ(s.getString("outPrefix"), "M\xfcller \xa9 \x80\xff");
    EXPECT_EQ(s.getString("dataDir"), "/data/\xe9t\xe9");
    EXPECT_EQ(s.getList("histField"), std::vector<std::string>{"mc"});
    EXPECT_FALSE(s.isDefined("groupPrefix")); // an element with no text adds nothing
    // A file naming a fixed key adds an unfixed entry behind the fixed one.
    EXPECT_EQ(s.getString("tagSuffix"), "tag");
    // Index 1 reads the second entry named tagSuffix, the one the file added after the fixed one.
    EXPECT_EQ(s.getString("tagSuffix", 1), "xyz");
    EXPECT_NE(s.toXml().find(" <tagSuffix>xyz</tagSuffix>"), std::string::npos);
    // toXml writes the loaded unfixed tagSuffix but not the fixed value.
    EXPECT_EQ(s.toXml().find(">tag<"), std::string::npos);
}

TEST_F(RunConfigFile, OlderTextFormRoundTripsBytes) {
    ZandorSettings& s = ZandorSettings::instance();
    s.clearUnfixed();
    const std::string fixture = zandor_test::dataPath("zdc/older_text_form.zdc");
    ASSERT_TRUE(s.load(fixture));
    EXPECT_EQ(s.currentFile, fixture);
    // Text-form names and values keep their blanks, and a last line without a line end is still
    // read.
    EXPECT_EQ(unfixed(s), (std::vector<std::string>{
                              "outPrefix=caf\xe9", "dataDir=C:/data", "histField=mc",
                              "histField=jd", " spaced = value ", "last=line without line end"}));
    // A name that is no XML name cannot be saved: the save says so and writes nothing.
    const std::string file = path("from_text.zdc");
    EXPECT_FALSE(s.save(file));
    EXPECT_NE(s.lastError.find("\" spaced \""), std::string::npos) << s.lastError;
    EXPECT_FALSE(QFile::exists(dir.filePath("from_text.zdc")));
    EXPECT_EQ(s.currentFile, fixture);
    // Removing the one entry whose name is no XML name lets the same save succeed.
    s.remove(" spaced ");
    // Saved as XML and read back: the same bytes.
    ASSERT_TRUE(s.save(file)) << s.lastError;
    s.clearUnfixed();
    ASSERT_TRUE(s.load(file));
    EXPECT_EQ(s.getString(ZandorSettings::OutPrefix), "caf\xe9");
    EXPECT_EQ(s.getString(ZandorSettings::DataDir), "C:/data");
}

TEST_F(RunConfigFile, TextFormLines) {
    Settings s;
    std::istringstream in("dataDir:C:/data\n:x\nx:\nnothing\na:b:c\r\nname:\r\r\n");
    in >> s;
    // Lines split at the first colon; a line with no colon, an empty name or an empty value adds
    // nothing, and one carriage return is stripped from a line's end, so "name:\r\r\n" keeps "\r".
    EXPECT_EQ(unfixed(s), (std::vector<std::string>{"dataDir=C:/data", "a=b:c", "name=\r"}));
}

TEST_F(RunConfigFile, BrokenXmlChangesNothing) {
    Settings s;
    s.add("keep", "me");
    // A cut-off document, a wrong root and empty input are each refused before any entry is added.
    EXPECT_FALSE(s.fromXml("<zandor><a>1</a>"));
    EXPECT_FALSE(s.fromXml("<other><a>1</a></other>"));
    EXPECT_FALSE(s.fromXml(""));
    EXPECT_EQ(unfixed(s), std::vector<std::string>{"keep=me"});
    EXPECT_TRUE(s.fromXml("<zandor/>"));
    // Only child elements of the root become entries: root text, comments and the empty b add
    // nothing, and a value gathers all text inside its element, nested ones included, so c is
    // "xy".
    EXPECT_TRUE(s.fromXml("<zandor>text<a>1</a><!-- c --><b/><c>x<d>y</d></c></zandor>"));
    EXPECT_EQ(unfixed(s), (std::vector<std::string>{"keep=me", "a=1", "c=xy"}));
}

// A file that is no run configuration is refused with what was expected and what was found,
// and leaves the entries and the current file as they were.
TEST_F(RunConfigFile, AFileThatIsNoRunConfigurationIsRefusedWithItsReason) {
    const std::string expected = "Expected a run configuration: XML with the root element "
                                 "\"zandor\".";
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {zandor_test::dataPath("zdc/empty.zdc"), "The file is empty."},
        {zandor_test::dataPath("zdc/utf16.zdc"),
         "The file is UTF-16 text; a run configuration is 8-bit text."},
        {zandor_test::dataPath("zdc/binary.zdc"),
         "Line 3 holds a NUL byte: the file is binary or UTF-16, not the 8-bit text of a run "
         "configuration."},
        {zandor_test::dataPath("zdc/cut_off.zdc"),
         expected + " The XML breaks at line 4: Premature end of document."},
        {zandor_test::dataPath("zdc/broken_xml.zdc"),
         expected + " The XML breaks at line 4: Opening and ending tag mismatch."},
        {zandor_test::dataPath("zdc/run_info_file.zdc"),
         expected + " Its root element is \"zandor_run_info\"."},
        {zandor_test::dataPath("zdc/text_without_entries.zdc"),
         expected + " Nor is it the older text form: no line holds a name, a colon and a value."},
        {zandor_test::dataPath("zdc/notes_with_colons.txt"),
         expected + " Nor is it the older text form: no line names a run setting (such as "
                    "\"dataDir:data\"); line 3 names \"# sites\"."},
        {path("no_such_file.zdc"), "The file does not exist."},
        {encodePath(dir.path()), "It is a folder, not a file."},
        {"/dev/zero", "It is not a regular file."},
    };
    ZandorSettings& s = ZandorSettings::instance();
    // A marker current file and the unfixed entries are taken once; every refused load and
    // readXmlFile must leave both as they were.
    s.currentFile = "previous.zdc";
    const auto before = unfixed(s);
    for (const Case& c : cases) {
        s.lastError.clear();
        EXPECT_FALSE(s.load(c.path)) << c.path;
        EXPECT_EQ(s.lastError, c.reason) << c.path;
        EXPECT_EQ(s.currentFile, "previous.zdc") << c.path;
        EXPECT_EQ(unfixed(s), before) << c.path;
        EXPECT_FALSE(s.readXmlFile(c.path)) << c.path;
        EXPECT_EQ(unfixed(s), before) << c.path;
    }
}

// The older text form needs one line that names a run setting; its other lines come along.
TEST_F(RunConfigFile, TextFormWithOneRunSettingLoadsEveryLine) {
    ZandorSettings& s = ZandorSettings::instance();
    s.clearUnfixed();
    const std::string fixture = zandor_test::dataPath("zdc/text_form_one_known_key.zdc");
    ASSERT_TRUE(s.load(fixture)) << s.lastError;
    // The dataDir line qualifies the file, and the author line then loads with its leading blank
    // kept.
    EXPECT_EQ(unfixed(s), (std::vector<std::string>{"author= J. Smith", "dataDir=data"}));
    EXPECT_EQ(s.currentFile, fixture);
    // A store that knows no key names accepts no text form.
    Settings bare;
    // A plain Settings knows no run setting names, so the same file is refused and nothing is
    // added.
    EXPECT_FALSE(bare.load(fixture));
    EXPECT_TRUE(bare.entries.empty());
}

TEST_F(RunConfigFile, SaveWithoutAnyPathDoesNothing) {
    ZandorSettings& s = ZandorSettings::instance();
    // With an empty path and no current file there is nowhere to write: both calls fail, set an
    // error and leave no current file.
    EXPECT_FALSE(s.save(""));
    EXPECT_FALSE(s.save());
    EXPECT_EQ(s.currentFile, "");
    EXPECT_FALSE(s.lastError.empty());
}

TEST_F(RunConfigFile, SaveUsesTheCurrentFile) {
    ZandorSettings& s = ZandorSettings::instance();
    const std::string file = path("current.zdc");
    ASSERT_TRUE(s.save(file));
    s.set(ZandorSettings::OutPrefix, "second");
    // save() without a path writes to currentFile, set by the previous successful save.
    ASSERT_TRUE(s.save());
    EXPECT_EQ(s.currentFile, file);
    EXPECT_NE(readBytes(file).find("<outPrefix>second</outPrefix>"), std::string::npos);
    // The temporary file was renamed over the old one: nothing else is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"current.zdc"});
}

TEST_F(RunConfigFile, FailedSaveIsReportedAndLeavesEverythingAsItWas) {
    ZandorSettings& s = ZandorSettings::instance();
    const std::string good = path("good.zdc");
    ASSERT_TRUE(s.save(good));
    const std::string oldText = readBytes(good);
    s.set(ZandorSettings::OutPrefix, "changed");

    // A folder that does not exist, and a "folder" that is a file.
    for (const std::string& bad :
         {path("missing_folder/x.zdc"), encodePath(dir.filePath("good.zdc") + "/x.zdc")}) {
        s.lastError.clear();
        // The second path puts a name under good.zdc, which is a file, so no folder can hold it.
        EXPECT_FALSE(s.save(bad)) << bad;
        EXPECT_FALSE(s.lastError.empty());
        // The error names the path that failed, and currentFile stays on the last good save.
        EXPECT_NE(s.lastError.find(bad), std::string::npos) << s.lastError;
        EXPECT_EQ(s.currentFile, good);
        // writeFile, called directly, fails the same way.
        EXPECT_FALSE(s.writeFile(bad));
    }
    // None of the failures touched good.zdc, although OutPrefix was changed in memory.
    EXPECT_EQ(readBytes(good), oldText);

    // A folder without write permission (only effective when not running as root).
    if (geteuid() != 0) {
        ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
        const QString locked = dir.filePath("locked");
        // Read and execute only: the folder can be entered but no file created in it.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        s.lastError.clear();
        EXPECT_FALSE(s.save(encodePath(locked + "/x.zdc")));
        EXPECT_FALSE(s.lastError.empty());
        EXPECT_EQ(s.currentFile, good);
        // Write permission is restored so the temporary folder can be removed at teardown.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
}

TEST_F(RunConfigFile, ValueThatXmlCannotHoldIsReported) {
    ZandorSettings& s = ZandorSettings::instance();
    const std::string file = path("control.zdc");
    ASSERT_TRUE(s.save(file));
    const std::string oldText = readBytes(file);
    // A control byte other than tab, line feed and carriage return has no XML 1.0 form: the save
    // fails naming the entry, and the existing file keeps its old bytes.
    s.set(ZandorSettings::OutPrefix, "a\x01b");
    EXPECT_FALSE(s.save(file));
    EXPECT_NE(s.lastError.find("outPrefix"), std::string::npos) << s.lastError;
    EXPECT_EQ(readBytes(file), oldText);
    // Tab, line feed and carriage return are fine.
    s.set(ZandorSettings::OutPrefix, "a\tb\r\nc");
    ASSERT_TRUE(s.save(file));
    s.clearUnfixed();
    ASSERT_TRUE(s.load(file));
    // The whole value comes back byte for byte, carriage return included.
    EXPECT_EQ(s.getString(ZandorSettings::OutPrefix), "a\tb\r\nc");
}

// A value is all the text inside its element: one made only of blanks is not empty and
// comes back as it was saved.
TEST_F(RunConfigFile, ValuesOfOnlyBlanksRoundTrip) {
    ZandorSettings& s = ZandorSettings::instance();
    const std::vector<std::string> values = {" ", "   ", "\t", "\n", "\r", " \r\n ", "\t a "};
    // Species is emptied first so its list holds exactly the values below, in order.
    s.remove(ZandorSettings::Species);
    for (const auto& v : values)
        s.add(ZandorSettings::Species, v);
    s.set(ZandorSettings::OutPrefix, " ");
    const std::vector<std::string> before = unfixed(s);
    const std::string file = path("blanks.zdc");
    ASSERT_TRUE(s.save(file)) << s.lastError;
    s.clearUnfixed();
    ASSERT_TRUE(s.load(file));
    std::vector<std::string> expected;
    for (const auto& e : before)
        if (e != "groupPrefix=")
            expected.push_back(e);
    EXPECT_EQ(unfixed(s), expected);
    EXPECT_EQ(s.getList(ZandorSettings::Species), values);

    Settings t;
    // Blanks inside an element, in CDATA or around a nested element count as value text: c is "x",
    // a blank, then d's blank; the empty e adds no entry.
    EXPECT_TRUE(t.fromXml("<zandor>\n <a> </a>\n <b><![CDATA[ ]]></b>\n <c>x <d> </d></c>\n"
                          " <e/>\n</zandor>\n"));
    EXPECT_EQ(unfixed(t), (std::vector<std::string>{"a= ", "b= ", "c=x  "}));
}

TEST_F(RunConfigFile, PathsWithBytesAboveAscii) {
    ZandorSettings& s = ZandorSettings::instance();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8("M\xc3\xbcller")));
    // Both the folder and file names hold characters above ASCII, passed as native bytes through
    // encodePath.
    const std::string file =
        encodePath(dir.filePath(QString::fromUtf8("M\xc3\xbcller/r\xc3\xa9sum\xc3\xa9.zdc")));
    s.set(ZandorSettings::OutPrefix, "m\xfc");
    ASSERT_TRUE(s.save(file)) << s.lastError;
    EXPECT_TRUE(
        QFile::exists(dir.filePath(QString::fromUtf8("M\xc3\xbcller/r\xc3\xa9sum\xc3\xa9.zdc"))));
    s.clearUnfixed();
    ASSERT_TRUE(s.load(file));
    // The value's byte above 127 survives the round trip as well.
    EXPECT_EQ(s.getString(ZandorSettings::OutPrefix), "m\xfc");
}

TEST_F(RunConfigFile, DefaultsSavedWithoutEditsKeepTheirOrder) {
    ZandorSettings& s = ZandorSettings::instance();
    const auto before = unfixed(s);
    const std::string file = path("defaults.zdc");
    ASSERT_TRUE(s.save(file));
    s.clearUnfixed();
    ASSERT_TRUE(s.load(file));
    s.setDefaults(false);
    // The same entries in the same order, but the empty groupPrefix value, which is not
    // read back, is given again by setDefaults at the end.
    std::vector<std::string> expected;
    for (const auto& e : before)
        if (e != "groupPrefix=")
            expected.push_back(e);
    expected.push_back("groupPrefix=");
    EXPECT_EQ(unfixed(s), expected);
}

TEST_F(RunConfigFile, ByteOrderMarkBeforeTheDeclarationIsSkipped) {
    const std::string file = path("bom.zdc");
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Writes the bytes directly so the file starts with a UTF-8 byte order mark ahead of the
    // declaration.
    out.write("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<zandor>\n <outPrefix>spring</outPrefix>\n</zandor>\n");
    out.close();
    Settings s;
    ASSERT_TRUE(s.load(file));
    EXPECT_EQ(s.getString("outPrefix"), "spring");
    // The mark adds no stray entry: outPrefix is the only one.
    EXPECT_EQ(unfixed(s), std::vector<std::string>{"outPrefix=spring"});
}
