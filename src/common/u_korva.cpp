/*
 * Small database questions and two text conversions. Each query routine opens its own db::Query,
 * runs one statement and returns one value, keeping nothing between calls. variantText gives
 * values the text form that BuscaValor and InsereClausulaIn bind, and HexParaTexto turns
 * hexadecimal pairs into UTF-16 text through ValorDigitoHex.
 */
#include "u_korva.h"

#include "app_error.h"
#include "db/datetime.h"
#include "db/format.h"
#include "db/query.h"

#include <QSysInfo>
#include <QtEndian>

namespace {

const QString kDataBase = QStringLiteral("Data_Base");

// The text form of a value: numbers with the library's decimal separator (integers of every
// width, bytes included, as digits), dates in the library's date format.
QString variantText(const QVariant& value) {
    // Null of any type gives the empty string before the type is looked at; Booleans become the
    // words True and False, not digits.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return db::floatToText(value.toDouble());
    case QMetaType::QDate:
        return db::dateTimeToText(db::toDateTimeNumber(value.toDate()));
    case QMetaType::QDateTime:
        return db::dateTimeToText(db::toDateTimeNumber(value.toDateTime()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Bytes are numbers here, never characters.
        return QString::number(value.toULongLong());
    default:
        return value.toString();
    }
}

// One hexadecimal digit in either case as 0 to 15, and -1 for any other character; 'b' and 'B'
// both give 11.
int ValorDigitoHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QString HexParaTexto(const QByteArray& hex) {
    const qsizetype n = hex.size() / 2;
    QByteArray buffer(n, '\0');
    for (qsizetype i = 0; i < n; ++i) {
        // A pair is exactly two hexadecimal digits; the conversion stops at the first pair
        // that is anything else (a blank, a sign, a prefix).
        const int alto = ValorDigitoHex(hex.at(2 * i));
        const int baixo = ValorDigitoHex(hex.at(2 * i + 1));
        if (alto < 0 || baixo < 0)
            break;
        buffer[i] = char(alto * 16 + baixo);
    }
    // Each two bytes make one code unit, low byte first: the digits 41004200 give bytes 41 00 42
    // 00 and the text "AB". Zero bytes left after a stop still become code units of value 0, and
    // an odd last digit or byte is dropped.
    const qsizetype units = n / 2;
    QString text;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i)
        text.append(QChar(qFromLittleEndian<quint16>(buffer.constData() + 2 * i)));
    return text;
}

QString NomeEmpresa(double empresa) {
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(kDataBase);
    q.SetSQL(QStringLiteral(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.Open();
    return q.FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

std::unique_ptr<QImage> LogotipoEmpresa() {
    // Every failure inside gives a null pointer, as do a missing row, a Null logo and data QImage
    // cannot decode.
    try {
        db::Query q(kDataBase);
        q.SetSQL({QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                  QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
        q.Open();
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(q.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes()))
            return nullptr;
        return image;
    } catch (...) {
        return nullptr;
    }
}

QString UsuarioAtual() {
    db::Query q(kDataBase);
    q.SetSQL(QStringLiteral("select user \"USER\" from dual"));
    q.Open();
    return q.FieldByName(QStringLiteral("USER")).AsString();
}

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QVariant& valorChave, const QString& condicaoExtra) {
    db::Query q(kDataBase);
    QStringList sql{QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                    QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :1")};
    // The extra condition sits in parentheses, so an OR inside it cannot widen the key match.
    if (!condicaoExtra.isEmpty())
        sql.append(QStringLiteral("AND (") + condicaoExtra + QLatin1Char(')'));
    q.SetSQL(sql);
    // The key is always bound as text in variantText's form, whatever its type; a Null key binds
    // the empty string.
    q.ParamByName(QStringLiteral("1")).SetAsString(variantText(valorChave));
    q.Open();
    if (q.IsEmpty())
        return QVariant();
    // The first column of the first row is returned whatever its name, so coluna may be an
    // expression.
    return q.Fields(0).Value();
}

QVariant ValorConfiguracao(const QString& coluna) {
    db::Query q(kDataBase);
    q.SetSQL(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    q.Open();
    if (q.IsEmpty())
        return QVariant();
    // The field is looked up by the same text that was selected, so coluna must be a plain column
    // name.
    return q.FieldByName(coluna).Value();
}

QVariant EmpresaAtual() {
    db::Query q(kDataBase);
    q.SetSQL(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    q.Open();
    return QVariant(q.FieldByName(QStringLiteral("EMPRESA")).AsInteger());
}

double ProximoSequencial(const QString& sequencia) {
    const QString nome = sequencia.trimmed();
    try {
        db::Query q(kDataBase);
        q.SetSQL(QStringLiteral("SELECT ") + nome +
                 QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.Open();
        return q.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (...) {
        throw AppError(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

double DataHoraServidor() {
    db::Query q(kDataBase);
    q.SetSQL(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.Open();
    return q.FieldByName(QStringLiteral("Data")).AsDateTime();
}

void LimpaClausulaIn(qint32 chave) {
    db::Query q(kDataBase);
    // Removes every row of the key; without it, the values of an earlier set under the key stay
    // beside new ones.
    q.SetSQL(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.ParamByName(QStringLiteral("Chave")).SetAsInteger(chave);
    q.ExecSQL();
}

void InsereClausulaIn(qint32 chave, const QVariant& valor) {
    QString coluna;
    // Null is refused whatever its stored type. A qint64 (LongLong) or a bool is refused too,
    // while int, short, float, double and unsigned char go to NUMERO.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default:
        // Null, Boolean, every other integer width (signed byte, unsigned 16-bit and 32-bit,
        // 64-bit) and anything that is neither a number, a date nor a text.
        throw AppError(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q(kDataBase);
    q.SetSQL({QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "), coluna,
              QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    // Byte arrays map each byte to the character of the same code; every other type is bound as
    // variantText's text.
    q.ParamByName(QStringLiteral("DADOS"))
        .SetAsString(valor.typeId() == QMetaType::QByteArray
                         ? QString::fromLatin1(valor.toByteArray())
                         : variantText(valor));
    q.ExecSQL();
}

QString NomeEstacao() {
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString aparado = cliente.trimmed();
    // The client name is kept unless it is blank, one of two fixed names, under four characters,
    // or holds '?' or U+00FF; "PC1" falls back to the computer name. The length and name checks
    // use the untrimmed value.
    const bool usaComputador = aparado.isEmpty() || cliente == QLatin1String("Console") ||
                               cliente == QLatin1String("MS Sans Serif") || cliente.size() < 4 ||
                               cliente.contains(QLatin1Char('?')) ||
                               cliente.contains(QChar(0x00FF));
    if (!usaComputador)
        return cliente.toUpper();
    // The host name is cut to 15 characters, then upper-cased.
    return QSysInfo::machineHostName().left(15).toUpper();
}

void RegistraUsoLayout(const QString& databaseName, double idLayout) {
    // Opens the database named by the caller and runs an anonymous PL/SQL block.
    db::Query q(databaseName);
    q.SetSQL({QStringLiteral(" begin "),
              QStringLiteral("   korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "),
              QStringLiteral(" end; ")});
    q.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(idLayout);
    q.ExecSQL();
}
