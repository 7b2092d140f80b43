#pragma once

// Short names for the values the dialect's functions take and give, for tables of cases.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace {

[[maybe_unused]] const QVariant N; // Null

[[maybe_unused]] QVariant i(qint64 v) {
    return QVariant(v);
}

[[maybe_unused]] QVariant r(double v) {
    return QVariant(v);
}

[[maybe_unused]] QVariant t(const char* s) {
    return QString::fromUtf8(s);
}

[[maybe_unused]] QVariant bytes(const char* s, int size) {
    return QByteArray(s, size);
}

} // namespace
