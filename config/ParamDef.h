#pragma once
// One entry of the run settings store: a key name, its text value and the
// fixed flag. Fixed entries are never written to a file, survive Settings::clearUnfixed
// and are never overwritten by Settings::set.
#include <string>
#include <utility>

class ParamDef {
public:
    ParamDef() = default;
    ParamDef(std::string name, std::string value, bool fixed = false)
        : name(std::move(name)), value(std::move(value)), fixed(fixed) {}
    ParamDef(const ParamDef&) = default;
    ParamDef(ParamDef&&) = default;
    ParamDef& operator=(const ParamDef&) = default;
    ParamDef& operator=(ParamDef&&) = default;
    virtual ~ParamDef() = default;

    std::string name;   // key name; case-sensitive
    std::string value;  // may be empty
    bool fixed = false; // never saved, never cleared, never overwritten
};
