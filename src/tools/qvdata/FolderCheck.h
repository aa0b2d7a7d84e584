#pragma once
// `qvdata check`: what a data folder or server database lacks for the program to run -
// tables, fields, and the fixed rows of the seed - one line each, in plain words.

#include "engine/Connection.h"

#include <QStringList>

namespace tools {

class FolderCheck {
public:
    // Throws ToolError when the folder or its database is not there at all.
    static QStringList problems(const QString& target);
    static QStringList problems(engine::Connection& c);
};

}  // namespace tools
