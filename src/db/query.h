#pragma once

#include "database_error.h"
#include "field_type.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

struct ResultSet;
class Query;

// A named statement parameter (`:name` in the text; one value however often the name occurs).
class Param {
public:
    explicit Param(const QString& name = {}) : name_(name) {}

    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    const QVariant& Value() const { return value_; }
    bool IsNull() const { return value_.isNull(); }

    void SetAsString(const QString& v);
    void SetAsInteger(qint64 v);
    void SetAsFloat(double v);
    void SetAsDate(double dateTimeNumber);
    void SetAsDateTime(double dateTimeNumber);
    void SetAsDateTime(const QDateTime& v);
    void SetAsBlob(const QByteArray& v);
    // Declares the type and sets the value; a Null value binds NULL.
    void SetValue(FieldType type, const QVariant& v);
    // Takes the type from the variant (text, integer, double, date-time, bytes, Null).
    void SetValue(const QVariant& v);
    void Clear();

private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
};

// One column of an open query, read at the query's current row.
class Field {
public:
    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Index() const { return index_; }

    bool IsNull() const;
    // Null, a double (numbers), a QString (text) or a QByteArray (binary); dates are numbers.
    QVariant Value() const;
    // Text in the library's format: numbers with the decimal comma, dates dd/mm/yyyy hh:mm:ss.
    QString AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsDateTime() const;
    QDateTime AsQDateTime() const;
    QByteArray AsBytes() const;
    bool AsBoolean() const;

private:
    friend class Query;
    const Query* query_ = nullptr;
    int index_ = 0;
    QString name_;
    FieldType type_ = FieldType::Unknown;
};

// A statement of the plant's SQL dialect on a named database. Open() runs it and fetches every
// row into memory, so the connection is free again at once; ExecSQL() returns rows affected.
class Query {
public:
    explicit Query(const QString& databaseName = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);

    // SQL text as lines. Changing it closes the query and rebuilds the parameter list (values
    // of parameters whose names remain are kept).
    const QStringList& SQL() const { return sql_; }
    const QString& SQLText() const { return text_; }
    void SetSQL(const QStringList& lines);
    void SetSQL(const QString& text);
    void AddSQL(const QString& line);
    void ClearSQL();

    // Parameters by name, without regard to case. An unknown name is a DatabaseError.
    Param& ParamByName(const QString& name);
    Param* FindParam(const QString& name);
    QVector<Param>& Params() { return params_; }
    const QVector<Param>& Params() const { return params_; }

    void Open();
    int ExecSQL();
    void Close();
    bool Active() const { return result_ != nullptr; }

    // Navigation over the fetched rows.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const { return row_; }
    void SetRecNo(int row);
    // Moves to the first row whose field equals the value (text exactly, numbers numerically);
    // returns false and stays put when there is none.
    bool Locate(const QString& fieldName, const QVariant& value);

    int FieldCount() const;
    Field& FieldByName(const QString& name);
    Field* FindField(const QString& name);
    Field& Fields(int index);
    QStringList FieldNames() const;

    // A fetched value by row and column, for models over the rows.
    QVariant ValueAt(int row, int column) const;

private:
    friend class Field;
    void RebuildParams();
    QVariant CurrentValue(int column) const;
    void RequireActive() const;

    QString databaseName_;
    QStringList sql_;
    QString text_; // the lines joined
    bool blank_ = true;
    QVector<Param> params_;
    std::unique_ptr<ResultSet> result_;
    QVector<Field> fields_;
    int row_ = 0;
};

} // namespace db
