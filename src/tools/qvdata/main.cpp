// qvdata: make, check and copy the data of the order system (see Cli::help()).

#include "tools/qvdata/Cli.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvdata"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return tools::Cli::run(app.arguments().mid(1), out, err);
}
