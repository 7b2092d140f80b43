#pragma once

#include <QString>
#include <stdexcept>

// A failure the library reports in its own words (what() holds the message as UTF-8).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};
