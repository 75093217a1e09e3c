// zandor-bench: development tools for the engine's speed work, not part of the program.
//   zandor-bench generate --fish N --rows R --seed S --out DIR [--tag-order release|tagid]
//                         [--runs N] [--combine] [--unknown-coil]
//   zandor-bench run CONFIG.zdc [--sites FILE]
//   zandor-bench cjs FILE.ch
//   zandor-bench results OUTPUT_FOLDER GROUP [--export DIR] [--sites FILE] [--tag CODE]
//   zandor-bench window CONFIG.zdc [--sites FILE] [--cancel-at F,...]
//                       [--cancel-by button,menu,close|none]
#include "bench/CjsCommand.h"
#include "bench/ResultsCommand.h"
#include "bench/RunCommand.h"
#include "bench/StudyGenerator.h"
#include "bench/WindowCommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Prints the command forms to standard error and returns 2, the exit status that every malformed
// command line in this file ends with.
int usage() {
    std::fputs("usage: zandor-bench generate --fish N --rows R --seed S --out DIR\n"
               "                           [--tag-order release|tagid] [--runs N] [--combine]\n"
               "                           [--unknown-coil]\n"
               "       zandor-bench run CONFIG.zdc [--sites FILE]\n"
               "       zandor-bench cjs FILE.ch\n"
               "       zandor-bench results OUTPUT_FOLDER GROUP [--export DIR] [--sites FILE]\n"
               "                            [--tag CODE]\n"
               "       zandor-bench window CONFIG.zdc [--sites FILE] [--cancel-at F,...]\n"
               "                           [--cancel-by button,menu,close|none]\n",
               stderr);
    return 2;
}

// The whole text must be a number of T: std::from_chars has to accept it and stop exactly at its
// end, so "12x" and "" are rejected, and so is "-3" for the unsigned seed. A value outside T's
// range fails with an error code instead of wrapping.
template <typename T> bool readNumber(const QString& text, T& value) {
    const QByteArray digits = text.toLatin1();
    const char* end = digits.constData() + digits.size();
    const auto result = std::from_chars(digits.constData(), end, value);
    return result.ec == std::errc() && result.ptr == end && !digits.isEmpty();
}

int generate(const QStringList& arguments) {
    // -1 marks an option not given; the check after the loop sends such a command to usage.
    long long fish = -1, rows = -1;
    unsigned long long seed = 0;
    // A separate flag is needed because every seed, 0 included, is a valid value, so the seed
    // cannot mark its own absence.
    bool seeded = false;
    StudyGenerator::TagOrder order = StudyGenerator::TagOrder::Release;
    int runs = 1;
    bool combine = false;
    bool unknownCoil = false;
    QString folder;
    // Two options are bare flags. Every other option takes the next argument as its value, so an
    // option in last place without a value is a usage error. A repeated option keeps its last
    // value.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == QLatin1String("--combine")) {
            combine = true;
            continue;
        }
        if (option == QLatin1String("--unknown-coil")) {
            unknownCoil = true;
            continue;
        }
        if (i + 1 == arguments.size())
            return usage();
        const QString& value = arguments[++i];
        bool ok = true;
        // An unknown option, or --tag-order with a value other than release or tagid, reaches the
        // final else and fails.
        if (option == QLatin1String("--fish"))
            ok = readNumber(value, fish) && fish >= 0;
        else if (option == QLatin1String("--rows"))
            ok = readNumber(value, rows) && rows >= 0;
        else if (option == QLatin1String("--seed"))
            ok = seeded = readNumber(value, seed);
        else if (option == QLatin1String("--out"))
            folder = value;
        else if (option == QLatin1String("--tag-order") && value == QLatin1String("release"))
            order = StudyGenerator::TagOrder::Release;
        else if (option == QLatin1String("--tag-order") && value == QLatin1String("tagid"))
            order = StudyGenerator::TagOrder::TagId;
        else if (option == QLatin1String("--runs"))
            ok = readNumber(value, runs) && runs >= 1 && runs <= StudyGenerator::maxRuns;
        else
            ok = false;
        if (!ok)
            return usage();
    }
    // --fish, --rows, --seed and --out are required; --runs defaults to 1 and --tag-order to
    // release.
    if (fish < 0 || rows < 0 || !seeded || folder.isEmpty())
        return usage();

    StudyGenerator generator(fish, rows, seed, order, runs, combine);
    generator.setUnknownCoilRows(unknownCoil);
    if (!generator.write(folder)) {
        std::fprintf(stderr, "%s\n", generator.errorText().toLatin1().constData());
        return 1;
    }
    // The fish figure printed is --fish times --runs, e.g. --fish 100 --runs 3 prints fish=300.
    std::printf("fish=%lld rows=%lld detected=%lld sampled=%lld\n", fish * runs,
                generator.rowsWritten(), generator.fishDetected(), generator.fishSampled());
    return 0;
}

// Only two shapes are accepted: the configuration path alone (an empty sites path is passed) or
// followed by exactly --sites and a file.
int run(const QStringList& arguments) {
    if (arguments.size() == 1)
        return RunCommand(arguments[0], QString()).execute();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--sites"))
        return RunCommand(arguments[0], arguments[2]).execute();
    return usage();
}

int cjs(const QStringList& arguments) {
    if (arguments.size() == 1)
        return CjsCommand(arguments[0]).execute();
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    // The results pages and the main window are windows: those commands build an
    // application object of their own.
    if (argc > 1 && std::string(argv[1]) == "results")
        return ResultsCommand::main(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "window")
        return WindowCommand::main(argc, argv);
    QCoreApplication app(argc, argv);
    // The list's first entry is the program name; dropping it leaves the command word first.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();

    if (command == QLatin1String("generate"))
        return generate(arguments);
    if (command == QLatin1String("run"))
        return run(arguments);
    if (command == QLatin1String("cjs"))
        return cjs(arguments);
    return usage();
}
