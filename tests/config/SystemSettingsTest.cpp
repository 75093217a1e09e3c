/*
 * Checks ZDSystemSettings against the real QSettings store and the process environment. The
 * application-data folder comes from ProgramData or, failing that, from ALLUSERSPROFILE plus
 * "Application Data", and the default sites file lies under it. Values read without being stored
 * come from defaults, and construction writes only the version. EnvironmentGuard and the fixture
 * restore the environment, the store and the default sites folder after each test, since all tests
 * share them. The last case walks checkSitesConfigFile through its choice between a chosen file,
 * the default file and one in the working folder.
 */
#include "config/ProgramVersion.h"
#include "config/ZDSystemSettings.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets the two application-data variables and puts them back afterwards.
class EnvironmentGuard {
public:
    EnvironmentGuard() : programData(get("ProgramData")), allUsers(get("ALLUSERSPROFILE")) {}
    ~EnvironmentGuard() {
        put("ProgramData", programData);
        put("ALLUSERSPROFILE", allUsers);
    }
    // A nullopt value unsets the variable, so cases can tell an unset variable from an empty one.
    static void put(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // The value is copied at once, because the pointer getenv returns may not stay valid after a
    // later setenv or unsetenv.
    static std::optional<std::string> get(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::optional<std::string> programData;
    std::optional<std::string> allUsers;
};

// A default-constructed QSettings opens the same store ZDSystemSettings writes, as the version
// checks below rely on; sync pushes the cleared state to storage so no key leaks into the next
// test.
void clearStore() {
    QSettings store;
    store.clear();
    store.sync();
}

// The tests expect ProgramData to name this folder when a test starts, since the default paths
// checked below are built from it.
QString programDataFolder() {
    return zandor_test::scratchFolder() + "/programdata";
}
QString defaultSitesFile() {
    return programDataFolder() + "/WYM/Zandor/sites_config.txt";
}

bool touch(const QString& path) {
    // Parent folders are made first because open does not create them; WriteOnly truncates,
    // leaving an empty file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

class SystemSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clearStore(); }
    // The WYM folder is removed so that a default sites file made by one test is not seen by the
    // next. The environment member is destroyed after TearDown, so it restores the variables last.
    void TearDown() override {
        clearStore();
        QDir(programDataFolder() + "/WYM").removeRecursively();
    }
    EnvironmentGuard environment;
};

struct AppDataCase {
    std::optional<std::string> programData;
    std::optional<std::string> allUsers;
    const char* subfolder;
    const char* expected;
};

TEST_F(SystemSettingsTest, AppDataFolderFromTheEnvironment) {
    // An empty ProgramData counts as unset and falls back to ALLUSERSPROFILE with "Application
    // Data" added, and ProgramData wins when both are set. An empty subfolder adds nothing, and
    // with neither variable the result is empty.
    const AppDataCase cases[] = {
        {"/pd", std::nullopt, "Zandor", "/pd/WYM/Zandor"},
        {"/pd", "/au", "Zandor", "/pd/WYM/Zandor"},
        {std::nullopt, "/au", "Zandor", "/au/Application Data/WYM/Zandor"},
        {"", "/au", "Zandor", "/au/Application Data/WYM/Zandor"},
        {"/pd", std::nullopt, "", "/pd/WYM"},
        {std::nullopt, "/au", "", "/au/Application Data/WYM"},
        {std::nullopt, std::nullopt, "Zandor", ""},
        {"", "", "Zandor", ""},
    };
    for (const AppDataCase& c : cases) {
        EnvironmentGuard::put("ProgramData", c.programData);
        EnvironmentGuard::put("ALLUSERSPROFILE", c.allUsers);
        EXPECT_EQ(ZDSystemSettings::appDataPath(c.subfolder), QString(c.expected))
            << "ProgramData " << c.programData.value_or("(unset)") << ", ALLUSERSPROFILE "
            << c.allUsers.value_or("(unset)") << ", subfolder \"" << c.subfolder << "\"";
    }
}

TEST_F(SystemSettingsTest, AppDataFolderKeepsNonAsciiFolderNames) {
    // The variable holds UTF-8 bytes and must come back as the same Unicode characters.
    EnvironmentGuard::put("ProgramData", std::string("/data/M\xc3\xbcller"));
    EXPECT_EQ(ZDSystemSettings::appDataPath("Zandor"),
              QStringLiteral("/data/M\u00fcller/WYM/Zandor"));
}

TEST_F(SystemSettingsTest, EnvironmentVariableIsNullWhenUnset) {
    unsetenv("ALLUSERSPROFILE");
    // An unset variable gives a null QString and one set to empty gives an empty QString; any
    // other value comes back unchanged.
    EXPECT_TRUE(ZDSystemSettings::getEnvironmentVariable("ALLUSERSPROFILE").isNull());
    setenv("ALLUSERSPROFILE", "", 1);
    EXPECT_TRUE(ZDSystemSettings::getEnvironmentVariable("ALLUSERSPROFILE").isEmpty());
    setenv("ALLUSERSPROFILE", "/all users", 1);
    EXPECT_EQ(ZDSystemSettings::getEnvironmentVariable("ALLUSERSPROFILE"), "/all users");
}

TEST_F(SystemSettingsTest, FirstStartStoresOnlyTheVersion) {
    // Construction writes only "version"; every other value below comes from a default without
    // being stored.
    ZDSystemSettings settings;
    EXPECT_EQ(QSettings().allKeys(), QStringList{"version"});
    EXPECT_EQ(QSettings().value("version").toString(), QLatin1String(programVersion));

    EXPECT_FALSE(settings.value(ZDSystemSettings::AltConfigFile).toBool());
    EXPECT_EQ(settings.value(ZDSystemSettings::AppDataPath).toString(),
              programDataFolder() + "/WYM/Zandor");
    EXPECT_FALSE(settings.value(ZDSystemSettings::Configfile).isValid());
    EXPECT_FALSE(settings.value(ZDSystemSettings::Datadir).isValid());
    // The defaults are 4 for both precisions, true for ShowLambda and the text "false" for
    // Lastdir; Configfile, Datadir and Prefix have no value.
    EXPECT_EQ(settings.value(ZDSystemSettings::EstPrecision).toInt(), 4);
    EXPECT_EQ(settings.value(ZDSystemSettings::ErrPrecision).toInt(), 4);
    EXPECT_EQ(settings.value(ZDSystemSettings::Lastdir).toString(), "false");
    EXPECT_FALSE(settings.value(ZDSystemSettings::OneTableCjs).toBool());
    EXPECT_FALSE(settings.value(ZDSystemSettings::Prefix).isValid());
    EXPECT_TRUE(settings.value(ZDSystemSettings::ShowLambda).toBool());
    EXPECT_FALSE(settings.value(ZDSystemSettings::ShowTrackerDetails).toBool());
    EXPECT_EQ(settings.value(ZDSystemSettings::SitesConfigFile).toString(), defaultSitesFile());
    EXPECT_TRUE(settings.arrayValues(ZDSystemSettings::TrackedPits).isEmpty());
    EXPECT_EQ(settings.value(ZDSystemSettings::Version).toString(), QLatin1String(programVersion));

    // reset(true) removes every key, the version included.
    settings.reset(true);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(SystemSettingsTest, EveryStartRewritesTheVersion) {
    // A stored older version is overwritten as soon as a settings object is built.
    QSettings().setValue("version", "4.0.1");
    ZDSystemSettings settings;
    EXPECT_EQ(QSettings().value("version").toString(), QLatin1String(programVersion));
}

TEST_F(SystemSettingsTest, SettingsAreStoredUnderTheirKeys) {
    // keys lists the stored names in id order, so it must follow the enum: id 0 is alt_config_file
    // and Version is the last id.
    const char* const keys[] = {
        "alt_config_file",      "app_data_path",     "configfile",    "datadir", "est_precision",
        "err_precision",        "lastdir",           "one_table_cjs", "prefix",  "show_lambda",
        "show_tracker_details", "sites_config_file", "tracked_pits",  "version"};
    ZDSystemSettings settings;
    QSettings store;
    for (int id = 0; id <= ZDSystemSettings::Version; ++id) {
        settings.setValue(id, QString("value %1").arg(id));
        // A fresh QSettings sees the value at once, so setValue writes straight into the store.
        EXPECT_EQ(store.value(keys[id]).toString(), QString("value %1").arg(id)) << keys[id];
    }
}

TEST_F(SystemSettingsTest, WithoutAppDataFolderTheSitesFileIsInTheWorkingFolder) {
    unsetenv("ProgramData");
    unsetenv("ALLUSERSPROFILE");
    ZDSystemSettings settings;
    // With no application-data folder, the default is the bare file name, which resolves against
    // the working folder.
    EXPECT_EQ(settings.value(ZDSystemSettings::SitesConfigFile).toString(), "sites_config.txt");
    // An empty folder is no default: nothing reads it and nothing stores it.
    EXPECT_FALSE(settings.defaultValue(ZDSystemSettings::AppDataPath).isValid());
    EXPECT_FALSE(settings.value(ZDSystemSettings::AppDataPath).isValid());
    // storeMissingDefaults skips the invalid folder default, so version stays the only stored key.
    settings.storeMissingDefaults();
    EXPECT_EQ(QSettings().allKeys(), QStringList{"version"});
}

TEST_F(SystemSettingsTest, AllUsersProfileGivesTheSitesFileUnderApplicationData) {
    unsetenv("ProgramData");
    setenv("ALLUSERSPROFILE", "/shared", 1);
    ZDSystemSettings settings;
    EXPECT_EQ(settings.value(ZDSystemSettings::SitesConfigFile).toString(),
              "/shared/Application Data/WYM/Zandor/sites_config.txt");
}

TEST_F(SystemSettingsTest, ValuesSurviveANewSettingsObject) {
    {
        // The inner scope destroys the first object before a second one reads the values back.
        ZDSystemSettings settings;
        settings.setValue(ZDSystemSettings::EstPrecision, 6);
        settings.setValue(ZDSystemSettings::ShowLambda, false);
        settings.setValue(ZDSystemSettings::Prefix, "spring_chinook");
        settings.setValue(ZDSystemSettings::Lastdir, "/data/2009");
        settings.setArrayValues(ZDSystemSettings::TrackedPits,
                                {QString("3D9.1BF1A2B3C4"), QString("3D9.1BF1A2B3C5")});
    }
    ZDSystemSettings settings;
    EXPECT_EQ(settings.value(ZDSystemSettings::EstPrecision).toInt(), 6);
    EXPECT_FALSE(settings.value(ZDSystemSettings::ShowLambda).toBool());
    EXPECT_EQ(settings.value(ZDSystemSettings::Prefix).toString(), "spring_chinook");
    EXPECT_EQ(settings.value(ZDSystemSettings::Lastdir).toString(), "/data/2009");
    // Array values come back in the order they were stored.
    EXPECT_EQ(settings.arrayValues(ZDSystemSettings::TrackedPits),
              QVariantList({QString("3D9.1BF1A2B3C4"), QString("3D9.1BF1A2B3C5")}));
}

TEST_F(SystemSettingsTest, InstanceIsOneObject) {
    // instance() returns the same object on each call, and that object reports the current program
    // version.
    EXPECT_EQ(&ZDSystemSettings::instance(), &ZDSystemSettings::instance());
    EXPECT_EQ(ZDSystemSettings::instance().value(ZDSystemSettings::Version).toString(),
              QLatin1String(programVersion));
}

// Names the file a case stores or expects; WorkingFolder stands for the bare relative name
// "sites_config.txt".
enum class File { Default, Chosen, ChosenMissing, WorkingFolder };

struct SitesFileCase {
    // alt and stored are set before the check, defaultExists and workingFolderExists decide which
    // files are present, and expected and expectedAlt are the outcome.
    const char* name;
    bool alt;
    File stored;
    bool defaultExists;
    bool workingFolderExists;
    File expected;
    bool expectedAlt;
};

TEST_F(SystemSettingsTest, CheckSitesConfigFileSettlesTheActiveFile) {
    const QString root = zandor_test::scratchFolder() + "/check_sites";
    const QString chosen = root + "/mine.txt";
    const QString workingFolder = root + "/work";
    const auto path = [&](File file) {
        switch (file) {
        case File::Default:
            return defaultSitesFile();
        case File::Chosen:
            return chosen;
        case File::ChosenMissing:
            return root + "/gone.txt";
        case File::WorkingFolder:
            break;
        }
        return QString("sites_config.txt");
    };
    // With alt false, the default file is used if it exists, otherwise a file in the working
    // folder, otherwise the default path anyway. With alt true, an existing chosen file is kept. A
    // missing one gives way to the default or the working-folder file, and it is kept only when
    // neither exists. AltConfigFile ends true only when the chosen file is kept.
    const SitesFileCase cases[] = {
        {"default unless chosen", false, File::Chosen, true, true, File::Default, false},
        {"chosen file kept", true, File::Chosen, true, true, File::Chosen, true},
        {"chosen gone, default", true, File::ChosenMissing, true, true, File::Default, false},
        {"chosen gone, working folder", true, File::ChosenMissing, false, true, File::WorkingFolder,
         false},
        {"chosen gone, nothing", true, File::ChosenMissing, false, false, File::ChosenMissing,
         false},
        {"default gone, working folder", false, File::Chosen, false, true, File::WorkingFolder,
         false},
        {"default gone, nothing", false, File::Chosen, false, false, File::Default, false},
    };

    // The chosen file is made once and never removed inside the loop. The working folder becomes
    // current so the bare name resolves into it.
    ASSERT_TRUE(touch(chosen));
    QDir().mkpath(workingFolder);
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder));
    for (const SitesFileCase& c : cases) {
        // Both candidate files are removed first, so each case starts with only the files it asks
        // for.
        QFile::remove(defaultSitesFile());
        QFile::remove(workingFolder + "/sites_config.txt");
        if (c.defaultExists) {
            ASSERT_TRUE(touch(defaultSitesFile()));
        }
        if (c.workingFolderExists) {
            ASSERT_TRUE(touch(workingFolder + "/sites_config.txt"));
        }

        ZDSystemSettings settings;
        settings.setValue(ZDSystemSettings::AltConfigFile, c.alt);
        settings.setValue(ZDSystemSettings::SitesConfigFile, path(c.stored));
        settings.checkSitesConfigFile();
        EXPECT_EQ(settings.value(ZDSystemSettings::SitesConfigFile).toString(), path(c.expected))
            << c.name;
        EXPECT_EQ(settings.value(ZDSystemSettings::AltConfigFile).toBool(), c.expectedAlt)
            << c.name;
    }
    // The previous working folder is restored before the scratch tree is removed.
    QDir::setCurrent(previousFolder);
    QDir(root).removeRecursively();
}

} // namespace
