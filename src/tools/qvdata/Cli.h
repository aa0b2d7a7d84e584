#pragma once
// The qvdata command line: reads the arguments, runs the command, and says what happened
// in plain words. Exit code 0 on success, 1 on any failure (the reason on the error stream).

#include <QStringList>
#include <QTextStream>

namespace tools {

class Cli {
public:
    // `args` without the program name.
    static int run(const QStringList& args, QTextStream& out, QTextStream& err);
    static QString help();
};

}  // namespace tools
