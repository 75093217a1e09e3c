#include "config/RunSetting.h"

#include "config/ZandorSettings.h"

// The values of a row stand in parentheses, so that their commas stay inside one argument.
#define ZANDOR_RUN_SETTING_VALUES(...) __VA_ARGS__

const std::vector<RunSetting>& runSettingTable() {
    static const std::vector<RunSetting> table = {
#define ZANDOR_RUN_SETTING(key, id, name, start, values)                                           \
    {ZandorSettings::key, name, RunSetting::start, {ZANDOR_RUN_SETTING_VALUES values}},
#include "config/RunSettings.def"
#undef ZANDOR_RUN_SETTING
    };
    return table;
}
