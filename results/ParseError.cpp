/*
 * Puts the quoted file name before the message when a name is given.
 */
#include "results/ParseError.h"

ParseError::ParseError(const std::string& message, const std::string& fileName)
    : hasFile_(!fileName.empty()) {
    message_ = hasFile_ ? "File \"" + fileName + "\", " + message : message;
}
