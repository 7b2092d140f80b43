#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data access layer: the engine's own message, unchanged.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace db
