#pragma once
// The table of run settings: every key with its id, name and start value, in the order of
// the entries of a fresh store. The rows are those of config/RunSettings.def, which also
// gives ZandorSettings::Key its enumerators; ZandorSettings registers the key names and
// fills the fixed entries and the defaults from it. Constant; any thread.
#include <string>
#include <vector>

struct RunSetting {
    enum Start {
        Fixed,   // fixed entries with the values
        Default, // the user default
        None,    // no start value
        Older    // an older key name of the flag whose name is the value
    };

    int key;
    const char* name;
    Start start;
    std::vector<std::string> values;
};

// Every row, in the stored order: the fixed entries, the defaults, the keys without a start
// value, the older names.
const std::vector<RunSetting>& runSettingTable();
