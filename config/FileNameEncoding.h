#pragma once
// The one crossing between the text of a run setting and the name of a file. A setting
// that names a folder, an input file, a run or group, or an output prefix holds Latin-1
// text, byte for byte, as the run-configuration file keeps it; the file system names files
// in its own encoding (UTF-8 on Linux). Every path made from such a text goes through
// fileNameOf or nativeFileName, and every name read back from a folder listing or a file
// dialog through settingTextOf, so that a folder "données" or a run "Rivière" is the same
// file for the engine, the results pages and the editor.
//
// Paths stay setting text while they are built and shown in messages; they cross at the
// call that opens, removes or tests the file. Plain functions, safe in any thread.
#include <QString>

#include <string>

// The path of a setting text as Qt's file classes (QFile, QDir, QFileInfo) take it; they
// encode it as the platform names files.
QString fileNameOf(const std::string& text);

// The path of a setting text as the bytes that standard streams and std::filesystem take.
std::string nativeFileName(const std::string& text);

// The setting text of a name read from a folder listing or chosen in a file dialog. False,
// leaving `text` as it was, when the name holds a character that Latin-1 cannot hold.
bool settingTextOf(const QString& name, std::string& text);

// The index of the first character of the name that Latin-1 cannot hold; -1 when none.
qsizetype firstNonLatin1(const QString& name);
