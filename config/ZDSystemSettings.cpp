/*
 * Registers the program's own settings and their defaults in the WymSettings store. It also works
 * out the shared application-data folder from environment variables and decides which
 * sites-configuration file to use. The default sites file sits in appDataPath("Zandor"), or is the
 * bare file name in the working folder when no data folder is known. checkSitesConfigFile compares
 * the stored choice with that default and with what exists on disk.
 */
#include "config/ZDSystemSettings.h"

#include "config/ProgramVersion.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace {

// The bare name serves both as the file inside the data folder and as the last fallback, relative
// to the working folder.
const char* const sitesConfigName = "sites_config.txt";

QString defaultSitesConfigFile() {
    const QString folder = ZDSystemSettings::appDataPath(QStringLiteral("Zandor"));
    if (folder.isEmpty())
        return QString::fromLatin1(sitesConfigName);
    return folder + QDir::separator() + QString::fromLatin1(sitesConfigName);
}

} // namespace

ZDSystemSettings::ZDSystemSettings() {
    addSetting(AltConfigFile, QStringLiteral("alt_config_file"), false);
    // The folder is worked out once, when the settings object is built.
    addSetting(AppDataPath, QStringLiteral("app_data_path"), appDataPath(QStringLiteral("Zandor")));
    addSetting(Configfile, QStringLiteral("configfile"));
    addSetting(Datadir, QStringLiteral("datadir"));
    addSetting(EstPrecision, QStringLiteral("est_precision"), 4);
    addSetting(ErrPrecision, QStringLiteral("err_precision"), 4);
    addSetting(Lastdir, QStringLiteral("lastdir"), false);
    addSetting(OneTableCjs, QStringLiteral("one_table_cjs"), false);
    addSetting(Prefix, QStringLiteral("prefix"));
    addSetting(ShowLambda, QStringLiteral("show_lambda"), true);
    addSetting(ShowTrackerDetails, QStringLiteral("show_tracker_details"), false);
    addSetting(SitesConfigFile, QStringLiteral("sites_config_file"), defaultSitesConfigFile());
    addSetting(TrackedPits, QStringLiteral("tracked_pits"));
    addSetting(Version, QStringLiteral("version"), QString::fromLatin1(programVersion));
    // The store always names the version of the program that ran last.
    setValue(Version, defaultValue(Version));
}

ZDSystemSettings& ZDSystemSettings::instance() {
    static ZDSystemSettings settings;
    return settings;
}

QString ZDSystemSettings::getEnvironmentVariable(const QString& name) {
    // Variable names are passed to qgetenv as Latin-1 bytes; decodeName converts the value from
    // the local 8-bit file-name encoding.
    const QByteArray variable = name.toLatin1();
    if (!qEnvironmentVariableIsSet(variable.constData()))
        return QString();
    // The variables name folders.
    return QFile::decodeName(qgetenv(variable.constData()));
}

QString ZDSystemSettings::appDataPath(const QString& subfolder) {
    const QChar separator = QDir::separator();
    // Example: with ProgramData set to "D:\Data" on Windows, the result is "D:\Data\WYM\Zandor";
    // QDir::separator gives '\' there and '/' elsewhere.
    QString path = getEnvironmentVariable(QStringLiteral("ProgramData"));
    if (path.isEmpty()) {
        path = getEnvironmentVariable(QStringLiteral("ALLUSERSPROFILE"));
        if (!path.isEmpty())
            path += separator + QStringLiteral("Application Data");
    }
    if (path.isEmpty())
        return QString();
    path += separator + QStringLiteral("WYM");
    if (!subfolder.isEmpty())
        path += separator + subfolder;
    return path;
}

void ZDSystemSettings::checkSitesConfigFile() {
    const QString defaultFile = defaultValue(SitesConfigFile).toString();
    // When the user has not chosen a file, the default overrides whatever was stored.
    if (!value(AltConfigFile).toBool())
        setValue(SitesConfigFile, defaultFile);
    if (QFile::exists(value(SitesConfigFile).toString()))
        return;
    // Once the chosen file is found missing, the choice flag is dropped, so later calls follow the
    // default. If neither fallback exists, the stored name stays as it is, naming a missing file.
    setValue(AltConfigFile, false);
    if (QFile::exists(defaultFile))
        setValue(SitesConfigFile, defaultFile);
    else if (QFile::exists(QString::fromLatin1(sitesConfigName)))
        setValue(SitesConfigFile, QString::fromLatin1(sitesConfigName));
}
