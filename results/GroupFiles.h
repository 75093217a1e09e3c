#pragma once
// The names and output files of a group (or of one run of it) as the Results Manager's
// pages find them: the name as the window shows it, made into the setting text that the
// engine named the files with. Plain functions; GUI thread (they read the run settings).
#include <QString>

#include <string>

// The setting text of a group or run name as the window shows it; "" for a name that no
// run setting can hold, which names no file.
std::string groupText(const QString& group);

// The path, as setting text, of the output file of one kind (a suffix key such as
// ZandorSettings::DravoSuffix) of a group or run in the output folder; "" for a name that
// no run setting can hold. Opened through nativeFileName or fileNameOf.
std::string groupFilePath(const QString& group, int suffixKey);
