#pragma once
// Base of the errors the capture-history reader throws; callers catch this type and show
// its text.
#include <ostream>
#include <string>

class ErrorObject {
public:
    virtual ~ErrorObject() = default;
    virtual std::string what() const = 0;
};

std::ostream& operator<<(std::ostream& stream, const ErrorObject& error);
