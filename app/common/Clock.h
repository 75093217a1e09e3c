#pragma once
// The time the shell prints or puts into file names (the backup date of a replaced sites
// configuration, for instance). Tests set a fixed time; the program reads the system clock.
// GUI thread only.
#include <QDateTime>

#include <functional>

class Clock {
public:
    static QDateTime now();
    // Replaces the source of the time; an empty function restores the system clock.
    static void set(std::function<QDateTime()> source);
};
