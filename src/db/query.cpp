/*
 * Implements a dataset-style query: Param holds a typed statement value, Query owns the SQL text,
 * its parameters and the fetched rows, and Field reads one column of the current row. SetSQL and
 * AddSQL tokenize the text again to rebuild the parameter list. Open or ExecSQL then takes the
 * named database's connection and runs the statement under its lock, handing parameter values to
 * the back end by name as it asks for them. Open keeps every row in memory, and the cursor row_
 * runs from 0 up to the row count, which is the end position. Field accessors read through
 * Query::CurrentValue and convert the stored value on each call.
 */
#include "query.h"

#include "connection.h"
#include "database.h"
#include "datetime.h"
#include "engine/session.h"
#include "engine/tokenizer.h"
#include "format.h"

#include <cmath>

namespace db {

// Every row of an open query, held in memory together with its column names and types.
struct ResultSet {
    Rows rows;
};

// --- Param --------------------------------------------------------------------------------------

void Param::SetAsString(const QString& v) {
    type_ = FieldType::String;
    // An empty text is stored as Null, so a parameter set to "" reaches the statement as Null.
    value_ = v.isEmpty() ? QVariant() : QVariant(v);
}

void Param::SetAsInteger(qint64 v) {
    type_ = FieldType::Integer;
    value_ = QVariant(v);
}

void Param::SetAsFloat(double v) {
    type_ = FieldType::Float;
    value_ = QVariant(v);
}

void Param::SetAsDate(double dateTimeNumber) {
    type_ = FieldType::Date;
    // Only the whole part is kept, so the date loses its time: 45000.75 is stored as 45000;
    // std::trunc rounds toward zero, so -1.5 becomes -1.
    value_ = QVariant(std::trunc(dateTimeNumber));
}

void Param::SetAsDateTime(double dateTimeNumber) {
    type_ = FieldType::DateTime;
    value_ = QVariant(dateTimeNumber);
}

void Param::SetAsDateTime(const QDateTime& v) {
    type_ = FieldType::DateTime;
    // An invalid QDateTime becomes Null rather than a number.
    value_ = v.isValid() ? QVariant(toDateTimeNumber(v)) : QVariant();
}

void Param::SetAsBlob(const QByteArray& v) {
    type_ = FieldType::Blob;
    // An empty byte array is stored as Null, like an empty text.
    value_ = v.isEmpty() ? QVariant() : QVariant(v);
}

void Param::SetValue(FieldType type, const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        // A Null keeps the requested type so the parameter still counts as set; Unknown would make
        // runStatement report it as not found, hence String.
        type_ = type == FieldType::Unknown ? FieldType::String : type;
        value_ = QVariant();
        return;
    }
    switch (type) {
    case FieldType::String:
        SetAsString(v.toString());
        break;
    case FieldType::Integer:
        SetAsInteger(v.toLongLong());
        break;
    case FieldType::Float:
        SetAsFloat(v.toDouble());
        break;
    case FieldType::Date:
        SetAsDate(v.typeId() == QMetaType::QDateTime ? toDateTimeNumber(v.toDateTime())
                  : v.typeId() == QMetaType::QDate   ? toDateTimeNumber(v.toDate())
                                                     : v.toDouble());
        break;
    case FieldType::DateTime:
        SetAsDateTime(v.typeId() == QMetaType::QDateTime ? toDateTimeNumber(v.toDateTime())
                      : v.typeId() == QMetaType::QDate   ? toDateTimeNumber(v.toDate())
                                                         : v.toDouble());
        break;
    case FieldType::Blob:
        SetAsBlob(v.toByteArray());
        break;
    case FieldType::Unknown:
        // Unknown lets the value's own type choose, through the one-argument overload.
        SetValue(v);
        break;
    }
}

void Param::SetValue(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        SetValue(FieldType::String, QVariant());
        return;
    }
    switch (v.typeId()) {
    // Booleans are stored as integers: true becomes 1, false 0.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        SetAsInteger(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        SetAsFloat(v.toDouble());
        break;
    case QMetaType::QDate:
        SetAsDate(toDateTimeNumber(v.toDate()));
        break;
    case QMetaType::QDateTime:
        SetAsDateTime(v.toDateTime());
        break;
    case QMetaType::QByteArray:
        SetAsBlob(v.toByteArray());
        break;
    // Any other type, QString included, is stored as text, so an empty text becomes Null here too.
    default:
        SetAsString(v.toString());
        break;
    }
}

void Param::Clear() {
    // Unknown marks the parameter as unset; runStatement then tells the back end it was not found.
    type_ = FieldType::Unknown;
    value_ = QVariant();
}

// --- Field --------------------------------------------------------------------------------------

bool Field::IsNull() const {
    return query_->CurrentValue(index_).isNull();
}

QVariant Field::Value() const {
    const QVariant raw = query_->CurrentValue(index_);
    if (raw.isNull())
        return QVariant();
    // The declared column type decides the form: numeric and date columns give a double (a stored
    // 7 comes back as 7.0) unless the row holds text, and text columns turn numbers into text with
    // floatToText.
    switch (type_) {
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::DateTime:
        if (raw.typeId() == QMetaType::QString)
            return raw;
        return QVariant(raw.toDouble());
    case FieldType::String:
        if (raw.typeId() == QMetaType::QString)
            return raw;
        if (raw.typeId() == QMetaType::QByteArray)
            return QVariant(QString::fromLatin1(raw.toByteArray()));
        return QVariant(floatToText(raw.toDouble()));
    default:
        return raw;
    }
}

QString Field::AsString() const {
    const QVariant raw = query_->CurrentValue(index_);
    if (raw.isNull())
        return QString();
    // Here the stored value's type decides; the column type only chooses between date-time text
    // and number text.
    switch (raw.typeId()) {
    case QMetaType::QString:
        return raw.toString();
    case QMetaType::QByteArray:
        return QString::fromLatin1(raw.toByteArray());
    default:
        if (type_ == FieldType::DateTime || type_ == FieldType::Date)
            return dateTimeToText(raw.toDouble());
        return floatToText(raw.toDouble());
    }
}

namespace {
double textToNumber(const QString& text, const QString& fieldName) {
    bool ok = false;
    // Trimmed, then tried in QString's locale-independent form; failing that, the locale's decimal
    // separator is swapped for a point, so with ',' as separator "3,5" reads as 3.5.
    QString t = text.trimmed();
    double v = t.toDouble(&ok);
    if (!ok) {
        t.replace(formatSettings().decimalSeparator, QLatin1Char('.'));
        v = t.toDouble(&ok);
    }
    if (!ok)
        throw DatabaseError(
            QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                .arg(text, fieldName));
    return v;
}
} // namespace

double Field::AsFloat() const {
    const QVariant raw = query_->CurrentValue(index_);
    if (raw.isNull())
        return 0.0;
    // Text is parsed and bytes are refused; any other stored value is taken as a double.
    if (raw.typeId() == QMetaType::QString)
        return textToNumber(raw.toString(), name_);
    if (raw.typeId() == QMetaType::QByteArray)
        throw DatabaseError(QStringLiteral("Field '%1' cannot be read as a number").arg(name_));
    return raw.toDouble();
}

int Field::AsInteger() const {
    // Narrows the 64-bit result to int by a plain cast.
    return int(AsLargeInt());
}

qint64 Field::AsLargeInt() const {
    const QVariant raw = query_->CurrentValue(index_);
    if (raw.isNull())
        return 0;
    // A stored 64-bit integer is returned exactly, without passing through a double.
    if (raw.typeId() == QMetaType::LongLong)
        return raw.toLongLong();
    // Whole numbers round to the nearest, halves to even.
    const double whole = std::nearbyint(AsFloat());
    // Accepts -2^63 inclusive up to 2^63 exclusive; a NaN fails both comparisons and so throws as
    // well.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        throw DatabaseError(QStringLiteral("ORA-01455: converting column overflows integer "
                                           "datatype (field '%1')")
                                .arg(name_));
    return qint64(whole);
}

double Field::AsDateTime() const {
    const QVariant raw = query_->CurrentValue(index_);
    if (raw.isNull())
        return 0.0;
    if (raw.typeId() == QMetaType::QString) {
        const FormatSettings f = formatSettings();
        const QString text = raw.toString().trimmed();
        // Text is read first as the short date and long time formats joined by a space, then as a
        // short date alone at midnight; non-text values go through AsFloat.
        QDateTime dt =
            QDateTime::fromString(text, f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, f.shortDateFormat), QTime(0, 0));
        if (!dt.isValid())
            throw DatabaseError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return toDateTimeNumber(dt);
    }
    return AsFloat();
}

QDateTime Field::AsQDateTime() const {
    // Null gives an invalid QDateTime, not the date of number 0 that AsDateTime would return.
    if (IsNull())
        return QDateTime();
    return fromDateTimeNumber(AsDateTime());
}

QByteArray Field::AsBytes() const {
    const QVariant raw = query_->CurrentValue(index_);
    if (raw.isNull())
        return QByteArray();
    if (raw.typeId() == QMetaType::QByteArray)
        return raw.toByteArray();
    if (raw.typeId() == QMetaType::QString)
        return raw.toString().toUtf8();
    // Numbers and dates go through AsString, so the bytes hold their formatted text.
    return AsString().toUtf8();
}

bool Field::AsBoolean() const {
    const QVariant raw = query_->CurrentValue(index_);
    if (raw.isNull())
        return false;
    if (raw.typeId() == QMetaType::QString) {
        // Only TRUE, T, S, Y and 1 count as true after trimming and upper-casing; "yes" or "2"
        // read false. Non-text values are true when nonzero.
        const QString t = raw.toString().trimmed().toUpper();
        return t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") ||
               t == QLatin1String("Y") || t == QLatin1String("1");
    }
    return raw.toDouble() != 0.0;
}

namespace {

// Runs the query's statement with its parameters on the connection, under its lock.
Rows runStatement(Query& query, Connection& connection) {
    // Taken before the closed check and held for the whole run, so other statements on this
    // connection wait.
    std::lock_guard lock(connection.mutex());
    if (connection.closed)
        throw DatabaseError(
            QStringLiteral("Database '%1' is not connected").arg(query.DatabaseName()));
    // The embedded engine keeps dates as date-time numbers; a server takes them as dates.
    const bool datesAsNumbers = connection.backend().ServerKind() == Backend::Kind::Embedded;
    return connection.backend().Run(
        query.SQLText(), [&query, datesAsNumbers](const QString& name, bool* found) {
            const Param* p = query.FindParam(name);
            // A parameter missing from the list or never given a value is reported as not found
            // rather than sent as Null.
            if (!p || p->DataType() == FieldType::Unknown) {
                *found = false;
                return QVariant();
            }
            const QVariant value = p->Value();
            // For server back ends a non-Null date or date-time number is sent as a QDateTime;
            // Null is passed on unchanged.
            if (!datesAsNumbers && !value.isNull() &&
                (p->DataType() == FieldType::Date || p->DataType() == FieldType::DateTime))
                return QVariant(fromDateTimeNumber(value.toDouble()));
            return value;
        });
}

} // namespace

// --- Query --------------------------------------------------------------------------------------

Query::Query(const QString& databaseName) : databaseName_(databaseName) {}

// Defined here, where ResultSet is complete, so result_ can destroy it.
Query::~Query() = default;

void Query::SetDatabaseName(const QString& name) {
    // Closing first drops rows read from the previous database.
    Close();
    databaseName_ = name;
}

void Query::SetSQL(const QStringList& lines) {
    Close();
    sql_ = lines;
    // The lines are kept as given and joined with newlines into the text the back end runs; blank_
    // is true for text of only white space.
    text_ = sql_.join(QLatin1Char('\n'));
    blank_ = text_.trimmed().isEmpty();
    // Rebuilding keeps the values of parameters whose names are still in the text.
    RebuildParams();
}

void Query::SetSQL(const QString& text) {
    SetSQL(text.split(QLatin1Char('\n')));
}

void Query::AddSQL(const QString& line) {
    Close();
    sql_.append(line);
    text_ = sql_.join(QLatin1Char('\n'));
    blank_ = text_.trimmed().isEmpty();
    // Each call tokenizes the whole text again, so a statement built line by line may have no
    // parameters until it tokenizes.
    RebuildParams();
}

void Query::ClearSQL() {
    SetSQL(QStringList());
}

void Query::RebuildParams() {
    QVector<Param> rebuilt;
    QVector<engine::Token> tokens;
    // Text that cannot be tokenized drops every parameter, values included; they return unset once
    // the text tokenizes again.
    try {
        tokens = engine::tokenize(SQLText());
    } catch (const DatabaseError&) {
        // Unfinished text: parameters are known once it is complete.
        params_.clear();
        return;
    }
    for (int i = 0; i < tokens.size(); ++i) {
        if (!engine::isStatementParameter(tokens, i))
            continue;
        const engine::Token& t = tokens.at(i);
        // Each name is listed once, at its first appearance, compared without regard to case, so
        // ":A ... :a" gives one parameter.
        bool known = false;
        for (const Param& p : std::as_const(rebuilt))
            known = known || p.Name().compare(t.text, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        // The name is the token's raw text less its first character; a value already set under the
        // same name, in any case, is carried over with its old spelling.
        Param fresh(t.raw.mid(1));
        for (const Param& old : std::as_const(params_)) {
            if (old.Name().compare(fresh.Name(), Qt::CaseInsensitive) == 0) {
                fresh = old;
                break;
            }
        }
        rebuilt.append(fresh);
    }
    params_ = std::move(rebuilt);
}

// Linear, case-insensitive search; nullptr when the text has no such parameter.
Param* Query::FindParam(const QString& name) {
    for (Param& p : params_) {
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param& Query::ParamByName(const QString& name) {
    Param* p = FindParam(name);
    if (!p)
        throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

void Query::Open() {
    // Closing first means a failed run leaves the query closed rather than showing the old rows.
    Close();
    if (blank_)
        throw DatabaseError(QStringLiteral("No SQL statement available"));
    const std::shared_ptr<Connection> connection = Database::ByName(databaseName_).GetConnection();
    Rows rows = runStatement(*this, *connection);
    // The statement has already run by this point; only its missing result is refused.
    if (!rows.isQuery)
        throw DatabaseError(QStringLiteral("The statement returns no rows"));
    result_ = std::make_unique<ResultSet>();
    result_->rows = std::move(rows);
    fields_.clear();
    for (int c = 0; c < result_->rows.columns.size(); ++c) {
        Field f;
        f.query_ = this;
        f.index_ = c;
        // A name met again is numbered: X1, X1_1, X1_2.
        QString name = result_->rows.columns.at(c);
        const QString base = name;
        // Case-insensitive and against the names made so far, so columns X, x give X and x_1, and
        // the suffix grows until the name is free.
        for (int n = 1; FindField(name); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        f.name_ = name;
        f.type_ = result_->rows.types.at(c);
        fields_.append(f);
    }
    // The cursor starts on the first row; with no rows that is already Eof.
    row_ = 0;
}

int Query::ExecSQL() {
    Close();
    if (blank_)
        throw DatabaseError(QStringLiteral("No SQL statement available"));
    const std::shared_ptr<Connection> connection = Database::ByName(databaseName_).GetConnection();
    // Returns the back end's affected-row count; the query stays closed, since Close ran first and
    // no result is kept.
    return runStatement(*this, *connection).rowsAffected;
}

void Query::Close() {
    result_.reset();
    // Clearing destroys the Field objects, so references from FieldByName or Fields must not be
    // used after Close, Open or a change of SQL.
    fields_.clear();
    row_ = 0;
}

void Query::RequireActive() const {
    if (!result_)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::First() {
    RequireActive();
    row_ = 0;
}

void Query::Next() {
    RequireActive();
    // row_ can reach RecordCount, one past the last row, which is the Eof position; it goes no
    // further.
    if (row_ < RecordCount())
        ++row_;
}

void Query::Prior() {
    RequireActive();
    if (row_ > 0)
        --row_;
}

void Query::Last() {
    RequireActive();
    // On an empty result this is 0, which is also Eof.
    row_ = qMax(0, RecordCount() - 1);
}

bool Query::Eof() const {
    return !result_ || row_ >= RecordCount();
}

bool Query::Bof() const {
    // True on the first row even when more rows follow.
    return !result_ || row_ == 0;
}

int Query::RecordCount() const {
    return result_ ? int(result_->rows.rows.size()) : 0;
}

void Query::SetRecNo(int row) {
    RequireActive();
    // Zero-based and clamped: on three rows, 10 becomes 3 (Eof) and -1 becomes 0.
    row_ = qBound(0, row, RecordCount());
}

bool Query::Locate(const QString& fieldName, const QVariant& value) {
    RequireActive();
    const Field& f = FieldByName(fieldName);
    // Searches from the first row and stops at the first match; when none matches, the cursor
    // stays where it was.
    for (int r = 0; r < RecordCount(); ++r) {
        const QVariant v = result_->rows.rows.at(r).at(f.Index());
        bool equal = false;
        // Null matches only Null. Text against non-text compares as numbers when both convert ("5"
        // matches 5.0), otherwise as text; two texts compare exactly, case included; two non-texts
        // compare as doubles.
        if (v.isNull() || value.isNull()) {
            equal = v.isNull() && value.isNull();
        } else if (v.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString) {
            if (v.typeId() == QMetaType::QString && value.typeId() == QMetaType::QString) {
                equal = v.toString() == value.toString();
            } else {
                bool ok1 = false, ok2 = false;
                const double a = v.toDouble(&ok1), b = value.toDouble(&ok2);
                equal = ok1 && ok2 ? a == b : v.toString() == value.toString();
            }
        } else {
            equal = v.toDouble() == value.toDouble();
        }
        if (equal) {
            row_ = r;
            return true;
        }
    }
    return false;
}

int Query::FieldCount() const {
    return fields_.size();
}

// Unlike FieldByName this works on a closed query and finds nothing there; Open calls it while
// fields_ is still being filled.
Field* Query::FindField(const QString& name) {
    for (Field& f : fields_) {
        if (f.FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

Field& Query::FieldByName(const QString& name) {
    RequireActive();
    Field* f = FindField(name);
    if (!f)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

Field& Query::Fields(int index) {
    RequireActive();
    // Zero-based over the columns as opened.
    if (index < 0 || index >= fields_.size())
        throw DatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fields_[index];
}

QStringList Query::FieldNames() const {
    QStringList names;
    for (const Field& f : fields_)
        names.append(f.FieldName());
    return names;
}

QVariant Query::ValueAt(int row, int column) const {
    // Out of range or closed gives Null instead of an error, unlike CurrentValue.
    if (!result_ || row < 0 || row >= RecordCount() || column < 0 || column >= fields_.size())
        return QVariant();
    return result_->rows.rows.at(row).at(column);
}

QVariant Query::CurrentValue(int column) const {
    if (!result_)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (row_ >= RecordCount())
        return QVariant(); // past the last row fields read as Null
    return result_->rows.rows.at(row_).at(column);
}

} // namespace db
