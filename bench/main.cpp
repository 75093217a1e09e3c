// zandor-bench: development tools for the engine's speed work, not part of the program.
//   zandor-bench generate --fish N --rows R --seed S --out DIR
//   zandor-bench run CONFIG.zdc [--sites FILE]
//   zandor-bench cjs FILE.ch
//   zandor-bench results OUTPUT_FOLDER GROUP [--export DIR] [--sites FILE]
#include "bench/CjsCommand.h"
#include "bench/ResultsCommand.h"
#include "bench/RunCommand.h"
#include "bench/StudyGenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

int usage() {
    std::fputs("usage: zandor-bench generate --fish N --rows R --seed S --out DIR\n"
               "       zandor-bench run CONFIG.zdc [--sites FILE]\n"
               "       zandor-bench cjs FILE.ch\n"
               "       zandor-bench results OUTPUT_FOLDER GROUP [--export DIR] [--sites FILE]\n",
               stderr);
    return 2;
}

template <typename T> bool readNumber(const QString& text, T& value) {
    const QByteArray digits = text.toLatin1();
    const char* end = digits.constData() + digits.size();
    const auto result = std::from_chars(digits.constData(), end, value);
    return result.ec == std::errc() && result.ptr == end && !digits.isEmpty();
}

int generate(const QStringList& arguments) {
    long long fish = -1, rows = -1;
    unsigned long long seed = 0;
    bool seeded = false;
    QString folder;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        bool ok = true;
        if (option == QLatin1String("--fish"))
            ok = readNumber(value, fish) && fish >= 0;
        else if (option == QLatin1String("--rows"))
            ok = readNumber(value, rows) && rows >= 0;
        else if (option == QLatin1String("--seed"))
            ok = seeded = readNumber(value, seed);
        else if (option == QLatin1String("--out"))
            folder = value;
        else
            ok = false;
        if (!ok)
            return usage();
    }
    if (arguments.size() % 2 != 0 || fish < 0 || rows < 0 || !seeded || folder.isEmpty())
        return usage();

    StudyGenerator generator(fish, rows, seed);
    if (!generator.write(folder)) {
        std::fprintf(stderr, "%s\n", generator.errorText().toLatin1().constData());
        return 1;
    }
    std::printf("fish=%lld rows=%lld detected=%lld sampled=%lld\n", fish, generator.rowsWritten(),
                generator.fishDetected(), generator.fishSampled());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The results pages are windows: that command builds an application object of its own.
    if (argc > 1 && std::string(argv[1]) == "results")
        return ResultsCommand::main(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();

    if (command == QLatin1String("generate"))
        return generate(arguments);
    if (command == QLatin1String("run")) {
        if (arguments.size() == 1)
            return RunCommand(arguments[0], QString()).execute();
        if (arguments.size() == 3 && arguments[1] == QLatin1String("--sites"))
            return RunCommand(arguments[0], arguments[2]).execute();
        return usage();
    }
    if (command == QLatin1String("cjs") && arguments.size() == 1)
        return CjsCommand(arguments[0]).execute();
    return usage();
}
