#pragma once
// zandor-shots, a development tool: draws every window of the program on the example
// study, one PNG per picture, so that a developer can look at them. Each window adds its
// pictures in a file of its own (shots/<Window>Shots.cpp):
//
//   ZANDOR_SHOTS(ResultsManager) {
//       ResultsManagerImpl window(nullptr, nullptr, {});
//       ...
//       shots.save(&window, "results-summary");
//   }
//
// The functions run in the order of their names, in the GUI thread, with the working
// folder a copy of the example study whose sites configuration and run configuration are
// loaded and whose outputs are written (output/). Modal prompts answer "cancel".
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class Shots {
public:
    explicit Shots(const QString& outDir) : outDir(outDir) {}
    // Lays the widget out, lets pending events through and writes OUTDIR/<name>.png.
    void save(QWidget* widget, const QString& name);
    // The example study's folder (the working folder) and a path in it.
    QString studyPath(const QString& relative) const;
    // Lets events through until the condition holds or the time is up.
    static void waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    QStringList written;
    QStringList failed;

private:
    QString outDir;
};

using ShotFunction = std::function<void(Shots&)>;

struct ShotRegistrar {
    ShotRegistrar(const char* name, ShotFunction function);
};

#define ZANDOR_SHOTS(name)                                                                         \
    static void name##Shots(Shots& shots);                                                         \
    static const ShotRegistrar name##Registrar(#name, name##Shots);                                \
    static void name##Shots(Shots& shots)
