#pragma once
// zandor-bench cjs: reads a capture-history file and estimates every population as the
// Cormack-Jolly-Seber page does. Prints per population
//   population <name>
//   phi <i> <estimate> <standard error>      i = 1 .. k-1
//   lambda <estimate> <standard error>
//   p <j> <estimate> <standard error>        j = 2 .. k
// with 10 significant digits, then seconds=<wall time>. A reader error prints its text and
// exits 1.
#include <QString>

class CjsCommand {
public:
    explicit CjsCommand(const QString& path);

    int execute();

private:
    QString path;
};
