#pragma once
// A file that cannot be read as it should. With a file name the text starts with it.
#include "results/ErrorObject.h"

#include <string>

class ParseError : public ErrorObject {
public:
    explicit ParseError(const std::string& message, const std::string& fileName = std::string());

    std::string what() const override { return message_; }
    bool hasFile() const { return hasFile_; }

private:
    std::string message_;
    bool hasFile_;
};
