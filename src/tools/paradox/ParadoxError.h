#pragma once
// The one exception type of the Paradox reader and writer. Its message names the file
// (and, for a bad value, the row and field) so that an import can tell the user which
// table of the old data folder is at fault.

#include <QString>
#include <stdexcept>

namespace paradox {

class ParadoxError : public std::runtime_error {
public:
    ParadoxError(const QString& fileName, const QString& message)
        : std::runtime_error(message.toStdString()), m_fileName(fileName), m_message(message) {}
    QString fileName() const { return m_fileName; }
    QString message() const { return m_message; }

private:
    QString m_fileName;
    QString m_message;
};

}  // namespace paradox
