#pragma once
// The one exception type of the database engine. Its message says what went wrong and
// where (table, field, filter text), in words a user can act on.

#include <QString>
#include <stdexcept>

namespace engine {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A filter text that does not parse, or names a field the view does not have.
class FilterError : public DbError {
public:
    FilterError(const QString& message, QString text, int position)
        : DbError(message), m_text(std::move(text)), m_position(position) {}
    QString filterText() const { return m_text; }
    int position() const { return m_position; }

private:
    QString m_text;
    int m_position;
};

// The database cannot be reached any more: the server went away or the SQLite file
// vanished. What was being done when it happened was not saved (a transaction that was
// open is lost as a whole); the caller's unit of work unwinds, and what the user typed
// stays in the window to be saved again once the database is back.
class ConnectionLostError : public DbError {
public:
    using DbError::DbError;
};

}  // namespace engine
