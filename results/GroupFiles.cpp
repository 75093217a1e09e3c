/*
 * Turns a group name from the window into setting text, and from that into an output-file path
 * whose suffix comes from the run settings by key.
 */
#include "results/GroupFiles.h"

#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"

std::string groupText(const QString& group) {
    std::string text;
    return settingTextOf(group, text) ? text : std::string();
}

std::string groupFilePath(const QString& group, int suffixKey) {
    const std::string name = groupText(group);
    if (name.empty())
        return std::string();
    const ZandorSettings& settings = ZandorSettings::instance();
    return settings.outputPath(name + "." + settings.getString(suffixKey));
}
