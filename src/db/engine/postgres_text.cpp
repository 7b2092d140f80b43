/*
 * Rewrites the embedded engine's statement text for a PostgreSQL server in one left-to-right scan
 * inside postgresText. Single-quoted literals are copied byte for byte. Double-quoted names go
 * through postgresName. `?` before a digit becomes `$`. A word directly followed by `(` is
 * checked, in order, as a sequence call, a support function or a stored unit. postgresName and
 * postgresUnitName also stand alone. supportFunctions is a set built once and shared by every
 * call.
 */
#include "postgres_text.h"

#include "oracle_functions.h"
#include "translator.h"

#include <QSet>

namespace db::engine {

namespace {

// Embedded double quotes are doubled so any name survives quoting: a"b becomes "a""b".
QString quoted(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A name the dialect folded to upper case is the server's lower-case name; one the statement
// wrote in mixed case keeps it.
QString folded(const QString& name) {
    // Only names equal to their own upper case are lowered, and that includes names with no
    // letters: "ID_LOTE" gives "id_lote", while "Data" stays "Data".
    return name == name.toUpper() ? name.toLower() : name;
}

// Functions of the support schema: the dialect's own and the engine's helpers that the
// translator writes.
const QSet<QString>& supportFunctions() {
    // The function-local static is filled once, on first use, from oracleFunctions() plus the
    // helper names below; every later call returns the same set.
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const OracleFunction& f : oracleFunctions())
            s.insert(QString::fromLatin1(f.name));
        for (const char* helper : {"ORA_AS_DATE", "ORA_AS_NUMBER", "ORA_STORE_NUMBER",
                                   "ORA_STORE_TEXT", "ORA_RAISE", "ORA_SYSDATE", "ORA_USER",
                                   "ORA_PKGVAR", "ORA_PKGVAR_NUMBER", "ORA_TEXT", "ORA_DATE_DIFF"})
            s.insert(QString::fromLatin1(helper));
        return s;
    }();
    return names;
}

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The text between the quote at `i` and its closing one (a doubled quote inside stands for
// one); `end` is set past the closing quote. Literals are in single quotes, names in double.
QString quotedAt(const QString& sql, qsizetype i, qsizetype* end) {
    // The caller must point `i` at the opening quote. If no closing quote follows, the loop runs
    // to the end, `end` becomes sql.size() and the rest of the text is returned.
    const QChar quote = sql.at(i);
    QString text;
    qsizetype k = i + 1;
    while (k < sql.size()) {
        if (sql.at(k) == quote) {
            if (k + 1 < sql.size() && sql.at(k + 1) == quote) {
                text += quote;
                k += 2;
                continue;
            }
            ++k;
            break;
        }
        text += sql.at(k++);
    }
    *end = k;
    return text;
}

} // namespace

QString postgresName(const QString& stored) {
    // Only the first "__" splits the name, and only when the part before it is a known schema:
    // "KORVA_PCP__A__B" gives "korva_pcp"."a__b". A leading "__" (split 0) or an unknown prefix
    // quotes the whole name as one.
    const qsizetype split = stored.indexOf(QLatin1String("__"));
    if (split > 0 && Translator::schemas().contains(stored.left(split)))
        return quoted(folded(stored.left(split))) + QLatin1Char('.') +
               quoted(folded(stored.mid(split + 2)));
    return quoted(folded(stored));
}

QString postgresUnitName(const QString& unit) {
    // The name is lowered before splitting. The first part is the schema and the remaining parts
    // are rejoined with "__". A name without a dot is quoted alone.
    const QStringList parts = unit.toLower().split(QLatin1Char('.'));
    if (parts.size() < 2)
        return quoted(parts.value(0));
    return quoted(parts.first()) + QLatin1Char('.') +
           quoted(parts.mid(1).join(QLatin1String("__")));
}

QString postgresPackageSetting(const QString& variable) {
    // The variable is lowered and its dots become "__", so each variable maps to one setting name
    // under the pa_pkg prefix.
    return QStringLiteral("pa_pkg.") +
           variable.toLower().replace(QLatin1Char('.'), QLatin1String("__"));
}

QString postgresText(const QString& engineSql, QHash<QString, QString>* headings) {
    const QString& sql = engineSql;
    QString out;
    // A quarter is reserved on top because quoting and schema prefixes make the output longer than
    // the input.
    out.reserve(sql.size() + sql.size() / 4);
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype end = 0;
            // Only the end position matters here; the literal, quotes included, is copied
            // unchanged.
            quotedAt(sql, i, &end);
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('"')) {
            qsizetype end = 0;
            const QString name = quotedAt(sql, i, &end);
            const QString server = postgresName(name);
            // Only unqualified names are recorded, keyed by the server's spelling: "ID_LOTE"
            // stores id_lote -> ID_LOTE, and "Data" maps to itself.
            if (headings && !server.contains(QLatin1Char('.')))
                headings->insert(folded(name), name);
            out += server;
            i = end;
        } else if (c == QLatin1Char('?') && i + 1 < sql.size() && sql.at(i + 1).isDigit()) {
            out += QLatin1Char('$');
            ++i;
        } else if (isWordStart(c) && (i == 0 || !isWordChar(sql.at(i - 1)))) {
            qsizetype k = i;
            while (k < sql.size() && isWordChar(sql.at(k)))
                ++k;
            const QString word = sql.mid(i, k - i);
            qsizetype next = k;
            // Only spaces are skipped when deciding whether a call follows; a tab or newline
            // before `(` makes the word a plain word.
            while (next < sql.size() && sql.at(next) == QLatin1Char(' '))
                ++next;
            const bool call = next < sql.size() && sql.at(next) == QLatin1Char('(');
            const QString upper = word.toUpper();
            if (call &&
                (upper == QLatin1String("ORA_NEXTVAL") || upper == QLatin1String("ORA_CURRVAL"))) {
                // ORA_NEXTVAL('KORVA_PCP__SQ_X'): the sequence's name is a literal.
                qsizetype end = next + 1;
                // Without a literal argument nothing is consumed here, and the word falls through
                // to the general handling below.
                if (end < sql.size() && sql.at(end) == QLatin1Char('\'')) {
                    const QString sequence = quotedAt(sql, end, &end);
                    out += upper == QLatin1String("ORA_NEXTVAL") ? QStringLiteral("nextval(")
                                                                 : QStringLiteral("currval(");
                    QString name = postgresName(sequence);
                    // Quotes inside the server name are doubled so it stays one string literal for
                    // nextval/currval.
                    name.replace(QLatin1Char('\''), QLatin1String("''"));
                    out += QLatin1Char('\'') + name + QLatin1Char('\'');
                    i = end;
                    continue;
                }
            }
            // Matching uses the upper-cased word, so nvl( and NVL( both become pa_dialect."nvl"(.
            if (call && supportFunctions().contains(upper)) {
                out += QLatin1String(kPostgresDialectSchema) + QLatin1Char('.') +
                       quoted(upper.toLower());
            } else if (call && upper.startsWith(QLatin1String("UNIT__"))) {
                // UNIT__KORVA__PKG_KORVA__GET_EMPRESA loses its prefix and becomes
                // KORVA.PKG_KORVA.GET_EMPRESA, which postgresUnitName turns into
                // "korva"."pkg_korva__get_empresa".
                out +=
                    postgresUnitName(upper.mid(6).replace(QLatin1String("__"), QLatin1String(".")));
            } else {
                // Keywords, aliases and unquoted names that are not calls are copied in their
                // original case.
                out += word;
            }
            i = k;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace db::engine
