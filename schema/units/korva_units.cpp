// Schema KORVA: the session's company, its language settings and the users' wording of
// database errors.

#include "unit_support.h"

#include <QRegularExpression>

namespace db::engine::units {

namespace {

// Session-value key that SET_EMPRESA writes and GET_EMPRESA reads, so both units share one slot
// for the session's company.
const QString kEmpresa = QStringLiteral("EMPRESA");

// KORVA.PKG_KORVA.GET_EMPRESA: the company set for the session; before any SET_EMPRESA, the
// lowest company the session's user may work with (Null when none).
QVariant getEmpresa(Session& s, const QVariantList&) {
    // A company stored by SET_EMPRESA wins over the fallback query below.
    const QVariant company = s.sessionValue(kEmpresa);
    if (!company.isNull())
        return company;
    // An aggregate MIN over no rows yields Null, so a user with no permitted company gets Null
    // rather than an error.
    return s.scalar(
        QStringLiteral("SELECT MIN(x.codigo_empresa) FROM korva.empresas_permitidas x"));
}

// KORVA.PKG_KORVA.SET_EMPRESA(company): keeps the company for the rest of the session.
QVariant setEmpresa(Session& s, const QVariantList& args) {
    // number() gives nullopt for Null or blank text, which raises ORA-20000 here. Non-numeric text
    // throws ORA-01722 from inside number() instead.
    const std::optional<double> company = number(arg(args, 0));
    if (!company)
        raiseApplicationError(20000, QStringLiteral("Empresa não informada."));
    // numberResult stores a whole value as qint64 (for example 3.0 becomes 3), so GET_EMPRESA
    // later returns an integer.
    s.setSessionValue(kEmpresa, numberResult(*company));
    return {};
}

// KORVA.SET_NLS_PARAMETERS: the plant's language settings (decimal comma, point as the group
// separator, dates as DD/MM/RRRR).
QVariant setNlsParameters(Session& s, const QVariantList&) {
    // Oracle's convention: the first character is the decimal separator and the second is the
    // group separator.
    s.setSessionValue(QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",."));
    s.setSessionValue(QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/RRRR"));
    return {};
}

// One known engine error. The pattern is tested against the raw message, and text is what the user
// sees.
struct Wording {
    QRegularExpression pattern;
    QString text;
    QString keyLabel; // when not empty: a second line naming the constraint or column
};

// Built once on first use as a function-local static. Order matters because userErrorWording
// returns the first entry whose pattern matches. For example, an "ORA-02291" message takes the
// third entry even if it also mentioned a foreign key.
const QVector<Wording>& wordings() {
    static const QVector<Wording> list = [] {
        // Case-insensitive matching lets "unique constraint failed" match as well as "UNIQUE
        // constraint failed".
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        return QVector<Wording>{
            {QRegularExpression(
                 QStringLiteral("ORA-00001|UNIQUE constraint failed|PRIMARY KEY must be unique"),
                 ci),
             QStringLiteral(
                 "Registro já cadastrado. Não é permitido gravar informações duplicadas."),
             QStringLiteral("Restrição")},
            {QRegularExpression(QStringLiteral("ORA-01400|ORA-01407|NOT NULL constraint failed"),
                                ci),
             QStringLiteral("Campo obrigatório não informado."), QStringLiteral("Campo")},
            {QRegularExpression(QStringLiteral("ORA-02291"), ci),
             QStringLiteral("Registro relacionado não encontrado."), QStringLiteral("Restrição")},
            {QRegularExpression(QStringLiteral("ORA-02292"), ci),
             QStringLiteral("Existem registros dependentes deste. Exclusão não permitida."),
             QStringLiteral("Restrição")},
            {QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed"), ci),
             QStringLiteral("Registro relacionado não encontrado ou com registros dependentes."),
             {}},
            {QRegularExpression(QStringLiteral("ORA-02290|CHECK constraint failed"), ci),
             QStringLiteral("Valor não permitido para o campo."), QStringLiteral("Restrição")},
            {QRegularExpression(QStringLiteral("ORA-01427"), ci),
             QStringLiteral("A consulta retornou mais de um registro onde apenas um era esperado."),
             {}},
            {QRegularExpression(QStringLiteral("ORA-01403"), ci),
             QStringLiteral("Nenhum registro encontrado."),
             {}},
            {QRegularExpression(QStringLiteral("ORA-01722|ORA-06502"), ci),
             QStringLiteral("Número inválido."),
             {}},
            {QRegularExpression(QStringLiteral("ORA-018(30|40|43|47|58|61)"), ci),
             QStringLiteral("Data inválida."),
             {}},
            {QRegularExpression(QStringLiteral("ORA-12899|ORA-01401|string or blob too big"), ci),
             QStringLiteral("Valor maior que o tamanho permitido para o campo."),
             {}},
            {QRegularExpression(
                 QStringLiteral("ORA-00054|ORA-00060|database is locked|database table is locked"),
                 ci),
             QStringLiteral("Registro em uso por outro usuário. Tente novamente em instantes."),
             {}},
            {QRegularExpression(QStringLiteral("ORA-00942|no such table"), ci),
             QStringLiteral("Tabela ou visão inexistente no banco de dados."),
             {}},
            {QRegularExpression(QStringLiteral("ORA-00904|no such column"), ci),
             QStringLiteral("Coluna inexistente no banco de dados."),
             {}},
            {QRegularExpression(
                 QStringLiteral(
                     "ORA-0311[34]|ORA-12541|ORA-12170|disk I/O error|unable to open database"),
                 ci),
             QStringLiteral("Falha de comunicação com o banco de dados."),
             {}},
        };
    }();
    return list;
}

// KORVA.PKG_ERRO.MENSAGEM_ERRO(error text): the wording shown to the user.
QVariant mensagemErro(Session& s, const QVariantList& args) {
    // A blank message returns Null, so callers never get an empty wording for an empty error.
    const QString message = text(arg(args, 0));
    if (message.trimmed().isEmpty())
        return {};
    QString registered;
    // Keys come in a fixed order: constraint name, then TABLE.COLUMN from ORA-01400, then the
    // engine's "constraint failed" form. The first key with a registered wording wins.
    const QStringList keys = errorWordingKeys(message);
    if (!keys.isEmpty()) {
        try {
            for (const QString& key : keys) {
                // A missing row gives Null, and text() turns that into an empty string, so the
                // loop moves on to the next key.
                registered = text(s.scalar(
                    QStringLiteral(
                        "SELECT m.mensagem FROM korva.mensagem_erro m WHERE m.chave = :chave"),
                    {{QStringLiteral("chave"), key}}));
                if (!registered.isEmpty())
                    break;
            }
        } catch (const DatabaseError&) {
            // Any query failure discards a wording already found and falls back to the built-in
            // wordings.
            registered.clear(); // no wording table: the generic wording applies
        }
    }
    // An empty registered text makes userErrorWording use its own rules.
    return userErrorWording(message, registered);
}

} // namespace

// The names a message refers to, as keys of KORVA.MENSAGEM_ERRO: a constraint "(SCHEMA.NAME)"
// gives NAME; the engine's "... constraint failed: SCHEMA__TABLE.COLUMN" gives TABLE.COLUMN.
QStringList errorWordingKeys(const QString& engineMessage) {
    QStringList keys;
    // Capture 1 is the ORA code alternation, so the schema is capture 2 and the constraint name
    // capture 3. For example, "ORA-00001: unique constraint (KORVA_PCP.UK_X) violated" gives UK_X.
    static const QRegularExpression constraint(
        QStringLiteral("ORA-0(0001|2290|2291|2292)[^(]*\\(\\s*\"?([A-Za-z0-9_$#]+)\"?\\s*\\.\\s*\"?"
                       "([A-Za-z0-9_$#]+)\"?\\s*\\)"));
    const QRegularExpressionMatch m = constraint.match(engineMessage);
    if (m.hasMatch())
        keys << m.captured(3).toUpper();
    // Three dotted names inside the parentheses. For example, ("KORVA_PCP"."CAIXA"."PESO") gives
    // CAIXA.PESO, and the schema is dropped.
    static const QRegularExpression column(
        QStringLiteral("ORA-01400[^(]*\\(\\s*\"?[A-Za-z0-9_$#]+\"?\\s*\\.\\s*\"?([A-Za-z0-9_$#]+)"
                       "\"?\\s*\\.\\s*\"?([A-Za-z0-9_$#]+)\"?\\s*\\)"));
    const QRegularExpressionMatch c = column.match(engineMessage);
    if (c.hasMatch())
        keys << (c.captured(1) + QLatin1Char('.') + c.captured(2)).toUpper();
    // For example, "NOT NULL constraint failed: KORVA_PCP__CAIXA.PESO" captures KORVA_PCP__CAIXA
    // and PESO.
    static const QRegularExpression failed(
        QStringLiteral("constraint failed:\\s*([A-Za-z0-9_$#]+)\\.([A-Za-z0-9_$#]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch f = failed.match(engineMessage);
    if (f.hasMatch()) {
        QString table = f.captured(1).toUpper();
        // Only the text after the first "__" is kept, so KORVA_PCP__CAIXA becomes CAIXA. A name
        // without "__" is kept whole.
        const qsizetype sep = table.indexOf(QStringLiteral("__"));
        if (sep >= 0)
            table = table.mid(sep + 2);
        keys << table + QLatin1Char('.') + f.captured(2).toUpper();
    }
    // match() finds only the first occurrence of each pattern, so one message yields at most three
    // keys.
    return keys;
}

QString userErrorWording(const QString& engineMessage, const QString& registeredWording) {
    if (!registeredWording.isEmpty())
        return registeredWording;
    // A business rule raised by a stored unit carries its own wording.
    static const QRegularExpression application(QStringLiteral("ORA-20\\d\\d\\d:\\s*([^\\n]*)"));
    const QRegularExpressionMatch app = application.match(engineMessage);
    // A blank application text falls through to the table of wordings.
    if (app.hasMatch() && !app.captured(1).trimmed().isEmpty())
        return app.captured(1).trimmed();
    for (const Wording& w : wordings()) {
        if (!w.pattern.match(engineMessage).hasMatch())
            continue;
        if (w.keyLabel.isEmpty())
            return w.text;
        // Entries with a key label add a second line naming the object. For example, "Registro já
        // cadastrado. …\nRestrição: UK_X" uses the first key found.
        const QStringList keys = errorWordingKeys(engineMessage);
        if (keys.isEmpty())
            return w.text;
        return w.text + QLatin1Char('\n') + w.keyLabel + QStringLiteral(": ") + keys.first();
    }
    // Unknown: the server's text without its trace lines.
    QStringList lines;
    for (const QString& line : engineMessage.split(QLatin1Char('\n'))) {
        // Leading spaces are ignored, so indented ORA-06512 trace lines are dropped too.
        if (!line.trimmed().startsWith(QStringLiteral("ORA-06512")))
            lines << line;
    }
    // The result may be empty when the message held nothing but trace lines.
    return lines.join(QLatin1Char('\n')).trimmed();
}

void registerKorvaUnits(UnitRegistry& r) {
    // Among these registrations, only the units that return a value (GET_EMPRESA, MENSAGEM_ERRO)
    // pass true. GET_EMPRESA alone declares a Number result.
    r.add({QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA"), true, 0, 0, getEmpresa,
           StoredUnit::Result::Number});
    r.add({QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA"), false, 1, 1, setEmpresa});
    r.add({QStringLiteral("KORVA.SET_NLS_PARAMETERS"), false, 0, 0, setNlsParameters});
    r.add({QStringLiteral("KORVA.PKG_ERRO.MENSAGEM_ERRO"), true, 1, 1, mensagemErro});
}

} // namespace db::engine::units
