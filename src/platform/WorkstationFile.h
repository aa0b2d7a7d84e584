#pragma once

#include <QString>

#include <optional>

namespace platform {

// The workstation file "TID.txt" in the working directory: one line, the workstation's
// number written with at least three digits ("007"). Every function takes the folder so
// tests can use a temporary one; by default it is the working directory.
class WorkstationFile {
public:
    static constexpr const char* FileName = "TID.txt";

    static QString path(const QString& folder = {});
    static bool exists(const QString& folder = {});

    // The first line of the file without its line end, or nothing when the file is missing
    // or cannot be read. An empty file gives an empty text.
    static std::optional<QString> readFirstLine(const QString& folder = {});

    // The number in decimal with "0" put in front until it has three characters:
    // 7 -> "007", 42 -> "042", 1234 -> "1234".
    static QString padded(qint64 number);

    // Creates or replaces the file with the padded number as its single line. The old file
    // is only replaced once the new one is completely written. On failure returns false and
    // puts the reason in *error when given.
    static bool write(qint64 number, const QString& folder = {}, QString* error = nullptr);
};

} // namespace platform
