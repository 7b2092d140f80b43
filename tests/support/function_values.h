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

// A value as a failing comparison shows it: its kind and its exact digits or bytes.
[[maybe_unused]] QString describe(const QVariant& v) {
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return QStringLiteral("double %1").arg(v.toDouble(), 0, 'g', 17);
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("bytes %1").arg(QString::fromLatin1(v.toByteArray().toHex()));
    return QStringLiteral("%1 [%2]").arg(QString::fromLatin1(v.typeName()), v.toString());
}

} // namespace
