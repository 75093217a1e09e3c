#pragma once
// The per-user settings of the program itself (as opposed to a run configuration), and the
// shared application-data folder where the sites configuration lives.
#include "config/wym/WymSettings.h"

#include <QString>

class ZDSystemSettings : public wym::WymSettings {
    Q_OBJECT

public:
    enum Key {
        AltConfigFile = 0,
        AppDataPath = 1,
        Configfile = 2,
        Datadir = 3,
        EstPrecision = 4,
        ErrPrecision = 5,
        Lastdir = 6,
        OneTableCjs = 7,
        Prefix = 8,
        ShowLambda = 9,
        ShowTrackerDetails = 10,
        SitesConfigFile = 11,
        TrackedPits = 12,
        Version = 13
    };

    // Registers every setting and stores the running program's version. The program uses
    // instance(); further objects address the same store.
    ZDSystemSettings();

    // The one object, built on first use and destroyed at exit.
    static ZDSystemSettings& instance();

    // The folder shared by all users of the machine: "ProgramData", else "ALLUSERSPROFILE"
    // and "Application Data"; then "WYM" and the subfolder when it is not empty. Empty when
    // neither variable is set.
    static QString appDataPath(const QString& subfolder);
    // A null text when the variable is not set.
    static QString getEnvironmentVariable(const QString& name);

    // Settles sites_config_file before the sites configuration is loaded: the default file
    // unless the user chose one; a chosen file that is gone falls back to the default file,
    // else to "sites_config.txt" in the working folder.
    void checkSitesConfigFile();
};
