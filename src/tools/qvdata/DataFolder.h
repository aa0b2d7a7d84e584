#pragma once
// `qvdata create` and `qvdata demo`: a new data folder (or an empty server database) with
// every table and the fixed rows, and for the demo a whole workshop. It is all one
// transaction: on failure nothing stays, and a folder made for it is removed again.

#include "tools/qvdata/DemoData.h"

#include <QString>
#include <optional>

namespace tools {

class DataFolder {
public:
    struct Result {
        QString where;  // "data folder ./Data" or the server database
        int tables = 0;
        std::optional<DemoData::Volumes> demo;
    };

    // `target` is a folder path or a postgresql:// address. Without `demo` only the
    // tables and the fixed rows are made. Throws ToolError (an existing folder, a
    // non-empty database) or engine::DbError.
    static Result create(const QString& target, const std::optional<DemoData::Settings>& demo = std::nullopt);
};

}  // namespace tools
