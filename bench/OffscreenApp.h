#pragma once
// The application object of the benchmark commands that open windows: offscreen unless the
// environment names a platform, with the user's settings store and application-data folder
// kept out of it, in a temporary folder that lives as long as this object. Build it first
// in main; GUI thread.
#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class OffscreenApp {
public:
    OffscreenApp(int& argc, char** argv);
    ~OffscreenApp();

    // False when the temporary folder could not be made (nothing else is built then).
    bool isValid() const { return app != nullptr; }
    QString scratchPath() const { return scratch.path(); }

private:
    QTemporaryDir scratch;
    std::unique_ptr<QApplication> app;
};

// The peak resident memory of the process so far, in megabytes.
double peakResidentMegabytes();
