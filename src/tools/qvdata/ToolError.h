#pragma once
// What qvdata reports when it cannot do what it was asked: a message in plain words for
// the person at the command line (the folder exists, the server database is not empty).

#include <QString>
#include <stdexcept>

namespace tools {

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace tools
