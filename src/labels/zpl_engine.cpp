/*
 * Fills a ZPL label template from the rows of a query and sends each filled text to a printer
 * port. ImprimeEtiquetaZPL reads the layout's SQL and the template that matches the station's
 * printer resolution, checks that every parameter of the SQL is in the caller's list with a value
 * its type accepts, binds them, and for each result row builds name and value pairs that
 * PreencheModelo puts into the template's <<NAME>> and <<UNICODE NAME>> placeholders. Every query
 * runs on the Data_Base connection, and each problem is thrown as an AppError.
 */
#include "zpl_engine.h"

#include "common/app_error.h"
#include "common/u_korva.h"
#include "common/windows1252.h"
#include "db/format.h"
#include "db/query.h"
#include "printer_output.h"

#include <QLocale>

namespace {

const QString kDataBase = QStringLiteral("Data_Base");

[[noreturn]] void Falha(const QString& mensagem) {
    throw AppError(mensagem);
}

// Reads the resolution code of the current company's station, "1" when the station has no row;
// codes 1, 2 and 3 pick the 203, 300 and 600 dpi templates.
QString ResolucaoDaEstacao() {
    db::Query q(kDataBase);
    q.SetSQL({QStringLiteral("SELECT B.RESOLUCAO_IMPRESSORA_ZEBRA"),
              QStringLiteral("  FROM korva_pcp.parametro_balanca b"),
              QStringLiteral(" WHERE b.codigo_empresa = :codigo_empresa"),
              QStringLiteral("   AND b.estacao = :estacao")});
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(EmpresaAtual().toLongLong());
    q.ParamByName(QStringLiteral("estacao")).SetAsString(NomeEstacao());
    q.Open();
    if (q.IsEmpty())
        return QStringLiteral("1");
    return q.Fields(0).AsString();
}

// A number written as text: digits with either decimal separator.
bool TextoNumerico(const QString& texto, double& numero) {
    bool ok = false;
    numero = texto.trimmed().toDouble(&ok);
    if (!ok)
        numero = QString(texto.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

// A value the parameter's data type can take: Null, or a number, a date or a text that reads
// as one for the numeric and date types.
bool ValorAceito(db::FieldType tipo, const QVariant& valor) {
    // Null or invalid values pass for every type, even Unknown.
    if (valor.isNull() || !valor.isValid())
        return true;
    const int t = valor.typeId();
    const bool numero = t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int ||
                        t == QMetaType::UInt || t == QMetaType::LongLong ||
                        t == QMetaType::ULongLong || t == QMetaType::Short ||
                        t == QMetaType::UShort || t == QMetaType::Bool;
    const bool data = t == QMetaType::QDate || t == QMetaType::QDateTime;
    const bool texto = t == QMetaType::QString || t == QMetaType::QByteArray;
    double n = 0;
    switch (tipo) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return numero || (texto && TextoNumerico(valor.toString(), n));
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return numero || data || (texto && TextoNumerico(valor.toString(), n));
    case db::FieldType::String:
        return numero || data || texto;
    case db::FieldType::Blob:
        return texto;
    case db::FieldType::Unknown:
        return false;
    }
    return false;
}

// Numeric text for a number or date type becomes a double, e.g. "3,5" gives 3.5; any other value
// is passed on as it is.
QVariant ValorParaTipo(db::FieldType tipo, const QVariant& valor) {
    double n = 0;
    if ((tipo == db::FieldType::Integer || tipo == db::FieldType::Float ||
         tipo == db::FieldType::Date || tipo == db::FieldType::DateTime) &&
        (valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray) &&
        TextoNumerico(valor.toString(), n))
        return n;
    return valor;
}

QString ValorComoTexto(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid())
        return QString();
    // Doubles use the library's number format, so the message shows them as elsewhere.
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return db::floatToText(valor.toDouble());
    return valor.toString();
}

// Replaces every occurrence of the placeholder (any letter case) when the text holds it written
// exactly as given.
void Substitui(QString& texto, const QString& marcador, const QString& valor) {
    // For example, with marker <<PESO>> the text "<<PESO>> <<peso>>" has both replaced, while a
    // text holding only "<<peso>>" is left untouched.
    if (texto.contains(marcador, Qt::CaseSensitive))
        texto.replace(marcador, valor, Qt::CaseInsensitive);
}

} // namespace

// Columns are applied in order, so a value inserted earlier can be matched by a later column's
// marker.
QString PreencheModelo(const QString& modelo, const QList<ColunaEtiqueta>& colunas) {
    QString texto = modelo;
    for (const ColunaEtiqueta& coluna : colunas) {
        Substitui(texto, QStringLiteral("<<") + coluna.nome + QStringLiteral(">>"), coluna.valor);
        const QString unicode = QStringLiteral("<<UNICODE ") + coluna.nome + QStringLiteral(">>");
        if (texto.contains(unicode, Qt::CaseSensitive))
            texto.replace(unicode, HexParaTexto(ParaWindows1252(coluna.valor)),
                          Qt::CaseInsensitive);
    }
    return texto;
}

QString TextoIdLayout(double idLayout) {
    return db::floatToText(idLayout);
}

bool ImprimeEtiquetaZPL(const TParametrosEtiquetaList& parametros, const QString& porta,
                        const QString& sql, double idLayout, const QString& resolucao) {
    // An empty resolution argument means the station's own setting.
    const QString codigo = resolucao.isEmpty() ? ResolucaoDaEstacao() : resolucao;
    const QString id = TextoIdLayout(idLayout);
    const QString fimMensagem = QStringLiteral(" do Layout Etiqueta (") + id +
                                QStringLiteral(") está vazio. Por favor verifique.");

    QString modelo, consulta;
    {
        db::Query q(kDataBase);
        q.SetSQL({QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi,"),
                  QStringLiteral("       L.LAYOUT_ETIQUETA_600dpi"),
                  QStringLiteral("  FROM KORVA_VEN.LAYOUT_EXP L"),
                  QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"),
                  QStringLiteral("   AND L.NOVO_LAYOUT = 1")});
        q.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(idLayout);
        q.Open();
        // The layout must exist and be flagged NOVO_LAYOUT = 1.
        if (q.IsEmpty())
            Falha(QStringLiteral("Layout Etiqueta (") + id +
                  QStringLiteral(") não localizado. Por favor verifique."));
        consulta = q.FieldByName(QStringLiteral("SQL")).AsString();
        if (consulta.trimmed().isEmpty())
            Falha(QStringLiteral("O campo Comando SQL") + fimMensagem);
        const struct {
            const char* codigo;
            const char* coluna;
            const char* nome;
        } modelos[] = {{"1", "LAYOUT_ETIQUETA", "203"},
                       {"2", "LAYOUT_ETIQUETA_300dpi", "300"},
                       {"3", "LAYOUT_ETIQUETA_600dpi", "600"}};
        // Only the template of the matching code is read and must not be blank; any other code
        // leaves the template empty without an error.
        for (const auto& m : modelos) {
            if (codigo != QLatin1String(m.codigo))
                continue;
            modelo = q.FieldByName(QLatin1String(m.coluna)).AsString();
            if (modelo.trimmed().isEmpty())
                Falha(QStringLiteral("O campo Código ZPL %1 dpi").arg(QLatin1String(m.nome)) +
                      fimMensagem);
        }
    }
    // A caller's SQL replaces the layout's, though the layout's SQL must still be non-blank.
    if (!sql.isEmpty())
        consulta = sql;

    db::Query q(kDataBase);
    q.SetSQL(consulta);
    // Every parameter is checked before any is bound, so the lookup in the next loop always finds
    // its entry.
    for (const db::Param& p : q.Params()) {
        if (!parametros.GetParam(p.Name()))
            Falha(QStringLiteral("Parâmetro (") + p.Name() +
                  QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                  QStringLiteral(") não previsto na Rotina de Impressão"));
    }
    for (db::Param& p : q.Params()) {
        const TParametrosEtiqueta* registro = parametros.GetParam(p.Name());
        if (!ValorAceito(registro->tipoDados, registro->valor))
            Falha(QStringLiteral("Atenção Problemas no parâmetro %1 com valor %2 e tipo de "
                                 "dados %3")
                      .arg(p.Name(), ValorComoTexto(registro->valor))
                      .arg(OrdinalTipoDados(registro->tipoDados)));
        p.SetValue(registro->tipoDados, ValorParaTipo(registro->tipoDados, registro->valor));
    }
    q.Open();
    QList<ColunaEtiqueta> colunas;
    // One label per row: each row's columns replace the previous ones, and usage is logged for
    // each label sent.
    for (q.First(); !q.Eof(); q.Next()) {
        colunas.clear();
        for (int c = 0; c < q.FieldCount(); ++c)
            colunas.append({q.Fields(c).FieldName(), q.Fields(c).AsString()});
        EnviaImpressora(PreencheModelo(modelo, colunas), porta);
        RegistraUsoLayout(kDataBase, idLayout);
    }
    // Only true is returned; every failure is thrown.
    return true;
}
