// The shared database routines on a demo plant database, their failures, and their use from
// several threads at once.

#include "common/app_error.h"
#include "common/installation_settings.h"
#include "common/u_korva.h"
#include "db/database.h"
#include "db/datetime.h"
#include "db/query.h"
#include "plant_fixture.h"

#include <QSysInfo>
#include <QtTest>
#include <atomic>
#include <thread>

// Each test gets a fresh demo plant and a Data_Base connection on its handle with company 1 set,
// so the routines under test, which take no connection argument, run against it.
class TestUKorva : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hexParaTexto_data();
    void hexParaTexto();
    void nomeEstacao_data();
    void nomeEstacao();
    void companyUserAndServer();
    void buscaValor();
    void proximoSequencial();
    void clausulaIn();
    void clausulaInTipos_data();
    void clausulaInTipos();
    void registraUsoLayout();
    void logotipo();
    void severalThreadsAtOnce();
    void passwordsInASettingsFileOthersCanRead();

private:
    std::unique_ptr<PlantFixture> plant;
    std::unique_ptr<db::Database> database;
};

void TestUKorva::init() {
    plant = std::make_unique<PlantFixture>(true);
    database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database->AdoptHandle(plant->handle());
    // Company 1 is set on the session so the company-dependent routines below have a current
    // company to read.
    plant->session().exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
}

void TestUKorva::cleanup() {
    // The connection is dropped before the fixture whose handle it adopted.
    database.reset();
    plant.reset();
}

void TestUKorva::hexParaTexto_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("text");
    // Every four hex digits make one character, low byte first: 4100 is A and 4200 is B.
    QTest::newRow("two letters") << QByteArray("41004200") << QStringLiteral("AB");
    QTest::newRow("lower-case digits") << QByteArray("e700e300") << QStringLiteral("çã");
    // Three digits hold no whole character, so the text is empty.
    QTest::newRow("three digits") << QByteArray("410") << QString();
    // Six digits give three bytes, and only the first two form a whole character.
    QTest::newRow("odd last byte dropped") << QByteArray("410042") << QStringLiteral("A");
    // The output length follows the input length, twelve digits giving three characters;
    // conversion stops at zz and the characters from there on stay zero.
    QTest::newRow("stops at a bad pair")
        << QByteArray("4100zz004300") << QStringLiteral("A\u0000\u0000");
    QTest::newRow("empty") << QByteArray() << QString();
    // A pair is two hexadecimal digits and nothing else: a blank, a tab, a sign or a prefix
    // inside a pair stops the conversion there.
    QTest::newRow("blank before a digit") << QByteArray("4100 A00") << QStringLiteral("A\u0000");
    QTest::newRow("blank after a digit") << QByteArray("4100A 00") << QStringLiteral("A\u0000");
    QTest::newRow("tab before a digit") << QByteArray("4100\tA00") << QStringLiteral("A\u0000");
    QTest::newRow("plus sign") << QByteArray("4100+A00") << QStringLiteral("A\u0000");
    QTest::newRow("minus sign") << QByteArray("4100-A00") << QStringLiteral("A\u0000");
    // The bad pair is the very first one here, so both characters stay zero.
    QTest::newRow("0x prefix") << QByteArray("0x410042") << QStringLiteral("\u0000\u0000");
    QTest::newRow("two blanks") << QByteArray("  410042") << QStringLiteral("\u0000\u0000");
}

void TestUKorva::hexParaTexto() {
    QFETCH(QByteArray, hex);
    QFETCH(QString, text);
    QCOMPARE(HexParaTexto(hex), text);
}

void TestUKorva::nomeEstacao_data() {
    QTest::addColumn<QByteArray>("clientName");
    QTest::addColumn<bool>("computer");
    QTest::addColumn<QString>("expected");
    // Unset, blank, exactly Console, MS Sans Serif, three letters, or a name holding ? or ÿ are
    // not taken as a station name; the host name, cut to 15 characters and upper-cased, is
    // expected instead.
    QTest::newRow("not set") << QByteArray() << true << QString();
    QTest::newRow("blanks") << QByteArray("    ") << true << QString();
    QTest::newRow("Console") << QByteArray("Console") << true << QString();
    // The Console check is case-sensitive, so console passes and is upper-cased.
    QTest::newRow("console in other case is a name")
        << QByteArray("console") << false << QStringLiteral("CONSOLE");
    QTest::newRow("MS Sans Serif") << QByteArray("MS Sans Serif") << true << QString();
    QTest::newRow("three letters") << QByteArray("abc") << true << QString();
    QTest::newRow("question mark") << QByteArray("est?01") << true << QString();
    QTest::newRow("y with diaeresis") << QByteArray("est\xc3\xbf"
                                                    "01")
                                      << true << QString();
    // Valid names are upper-cased but not trimmed.
    QTest::newRow("valid, trailing blank kept")
        << QByteArray("linha2 ") << false << QStringLiteral("LINHA2 ");
}

void TestUKorva::nomeEstacao() {
    QFETCH(QByteArray, clientName);
    QFETCH(bool, computer);
    QFETCH(QString, expected);
    if (clientName.isNull())
        qunsetenv("ClientName");
    else
        qputenv("ClientName", clientName);
    const QString name = NomeEstacao();
    // The variable is cleared before comparing, since a failed QCOMPARE returns from the test and
    // would leave it set for later cases.
    qunsetenv("ClientName");
    if (computer)
        QCOMPARE(name, QSysInfo::machineHostName().left(15).toUpper());
    else
        QCOMPARE(name, expected);
}

void TestUKorva::companyUserAndServer() {
    // Zero and negative numbers name all companies; an unknown number gives an empty name, not an
    // error.
    QCOMPARE(NomeEmpresa(0), QStringLiteral("<Todas>"));
    QCOMPARE(NomeEmpresa(-1), QStringLiteral("<Todas>"));
    const QString name = NomeEmpresa(1);
    QVERIFY(!name.isEmpty());
    QCOMPARE(name, name.toUpper());
    QCOMPARE(NomeEmpresa(999), QString());
    QCOMPARE(UsuarioAtual(), QStringLiteral("KORVA"));
    QCOMPARE(EmpresaAtual(), QVariant(1));
    // The company comes back as an int variant, neither a double nor a string.
    QCOMPARE(EmpresaAtual().typeId(), QMetaType::Int);
    // Date-time numbers count days, so 3.0 / 86400 allows three seconds of difference.
    QVERIFY(qAbs(DataHoraServidor() - db::nowDateTimeNumber()) < 3.0 / 86400);
    QCOMPARE(ValorConfiguracao(QStringLiteral("utiliza_rendimento")).toDouble(), 0.0);
    // A stored zero is a value, not null; only a missing setting row yields null.
    QVERIFY(!ValorConfiguracao(QStringLiteral("utiliza_rendimento")).isNull());
    plant->session().exec(QStringLiteral("DELETE korva.config_korva"));
    QVERIFY(ValorConfiguracao(QStringLiteral("utiliza_rendimento")).isNull());
}

void TestUKorva::buscaValor() {
    plant->session().exec(QStringLiteral(
        "CREATE TABLE korva.teste_valor (chave NUMBER, nome VARCHAR2(20), ordem NUMBER)"));
    plant->session().exec(
        QStringLiteral("INSERT INTO korva.teste_valor VALUES (1, 'primeiro', 1)"));
    plant->session().exec(QStringLiteral("INSERT INTO korva.teste_valor VALUES (1, 'segundo', 2)"));
    plant->session().exec(QStringLiteral("INSERT INTO korva.teste_valor VALUES (2, NULL, 3)"));
    // No row for key 7 gives a null variant.
    QVERIFY(BuscaValor(QStringLiteral("korva.teste_valor"), QStringLiteral("nome"),
                       QStringLiteral("chave"), 7)
                .isNull());
    // The key may be given as a double; key 1 has two rows and the result is primeiro.
    QCOMPARE(BuscaValor(QStringLiteral("korva.teste_valor"), QStringLiteral("nome"),
                        QStringLiteral("chave"), 1.0)
                 .toString(),
             QStringLiteral("primeiro"));
    // A string key works too, and the extra condition narrows key 1 to the second row.
    QCOMPARE(BuscaValor(QStringLiteral("korva.teste_valor"), QStringLiteral("nome"),
                        QStringLiteral("chave"), QStringLiteral("1"), QStringLiteral("ordem > 1"))
                 .toString(),
             QStringLiteral("segundo"));
    // A row whose column is NULL also gives null, indistinguishable from a missing row.
    QVERIFY(BuscaValor(QStringLiteral("korva.teste_valor"), QStringLiteral("nome"),
                       QStringLiteral("chave"), 2)
                .isNull());
    // A missing table surfaces as db::DatabaseError, not as a null value.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                             BuscaValor(QStringLiteral("korva.nao_existe"), QStringLiteral("x"),
                                        QStringLiteral("y"), 1));
}

void TestUKorva::proximoSequencial() {
    // The sequence name is trimmed and matched regardless of case; two calls in a row on this
    // single connection differ by exactly one.
    const double first = ProximoSequencial(QStringLiteral("  KORVA_PCP.SQ_NUMERO_CAIXA "));
    QCOMPARE(ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_NUMERO_CAIXA")), first + 1);
    try {
        ProximoSequencial(QStringLiteral(" korva_pcp.sq_nada "));
        QFAIL("a missing sequence must fail");
    } catch (const AppError& e) {
        // The message repeats the name trimmed but in the case it was given.
        QCOMPARE(e.message(), QStringLiteral("Sequence korva_pcp.sq_nada não existe!"));
    }
}

void TestUKorva::clausulaIn() {
    const QDateTime when(QDate(2024, 3, 5), QTime(0, 0));
    // Each value lands in the column for its kind: numbers in numero, text in caracter, dates in
    // data.
    InsereClausulaIn(9, 12.0);
    InsereClausulaIn(9, int(13));
    InsereClausulaIn(9, QStringLiteral("texto"));
    InsereClausulaIn(9, when);
    // Booleans, nulls and 64-bit or unsigned integers are refused with AppError before anything is
    // inserted, so only four rows remain.
    for (const QVariant& bad :
         {QVariant(true), QVariant(), QVariant(qint64(5)), QVariant(uint(5))}) {
        try {
            InsereClausulaIn(9, bad);
            QFAIL("an unsupported type must be refused");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    db::Query q;
    q.SetSQL(QStringLiteral("SELECT numero, caracter, data FROM korva.clausula_in WHERE chave = 9 "
                            "ORDER BY numero, caracter"));
    q.Open();
    QCOMPARE(q.RecordCount(), 4);
    QCOMPARE(q.FieldByName(QStringLiteral("numero")).AsFloat(), 12.0);
    q.Next();
    QCOMPARE(q.FieldByName(QStringLiteral("numero")).AsFloat(), 13.0);
    // Ascending order puts the two numeric rows first and the rows with a null numero after them;
    // Locate then finds the text row and the date row, the date compared as a date-time number.
    q.Last();
    QVERIFY(q.Locate(QStringLiteral("caracter"), QStringLiteral("texto")));
    QVERIFY(q.Locate(QStringLiteral("data"), db::toDateTimeNumber(when)));
    QCOMPARE(q.FieldByName(QStringLiteral("data")).DataType(), db::FieldType::DateTime);
    // LimpaClausulaIn removes every row of key 9, seen once the query is reopened.
    LimpaClausulaIn(9);
    q.Open();
    QCOMPARE(q.RecordCount(), 0);
}

void TestUKorva::clausulaInTipos_data() {
    QTest::addColumn<QVariant>("value");
    // The column that receives the value; empty when the type is refused.
    QTest::addColumn<QString>("column");
    // Signed 16- and 32-bit integers, floats, doubles and unsigned bytes all go to NUMERO.
    QTest::newRow("16-bit integer") << QVariant::fromValue(qint16(-7)) << "NUMERO";
    QTest::newRow("32-bit integer") << QVariant(qint32(70000)) << "NUMERO";
    QTest::newRow("single") << QVariant(1.5f) << "NUMERO";
    QTest::newRow("double") << QVariant(2.25) << "NUMERO";
    QTest::newRow("unsigned byte") << QVariant::fromValue(quint8(200)) << "NUMERO";
    // A plain date is stored in DATA.
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "DATA";
    // A date with a time of day goes as "dd/mm/yyyy hh:mm:ss", which the plant's server refuses
    // for a DATE under its date format (DD/MM/RRRR): ORA-01830.
    QTest::newRow("date and time")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(6, 30))) << "ORA-01830";
    QTest::newRow("text") << QVariant(QStringLiteral("ação")) << "CARACTER";
    // A byte array is stored as text, like a QString.
    QTest::newRow("8-bit text") << QVariant(QByteArray("abc")) << "CARACTER";
    // Every other integer width, and whatever is neither number, date nor text.
    QTest::newRow("unsigned 16-bit integer") << QVariant::fromValue(quint16(7)) << QString();
    QTest::newRow("signed byte") << QVariant::fromValue(qint8(-7)) << QString();
    QTest::newRow("plain char") << QVariant::fromValue('a') << QString();
    QTest::newRow("unsigned 32-bit integer") << QVariant(quint32(7)) << QString();
    QTest::newRow("64-bit integer") << QVariant(qint64(7)) << QString();
    QTest::newRow("unsigned 64-bit integer") << QVariant(quint64(7)) << QString();
    QTest::newRow("boolean") << QVariant(true) << QString();
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("time of day") << QVariant(QTime(6, 30)) << QString();
    // A single QChar is refused even though strings are accepted.
    QTest::newRow("one character") << QVariant(QChar(u'a')) << QString();
}

void TestUKorva::clausulaInTipos() {
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    // Refused types must throw AppError and insert nothing.
    if (column.isEmpty()) {
        try {
            InsereClausulaIn(11, value);
            QFAIL("an unsupported type must be refused");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    } else if (column.startsWith(QLatin1String("ORA-"))) {
        try {
            InsereClausulaIn(11, value);
            QFAIL("the server refuses this value");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().startsWith(column), qPrintable(e.message()));
        }
        // After the server's refusal no row may exist, so the column is cleared and the count
        // below expects zero.
        column.clear();
    } else {
        InsereClausulaIn(11, value);
    }
    db::Query q;
    q.SetSQL(
        QStringLiteral("SELECT numero, caracter, data FROM korva.clausula_in WHERE chave = 11"));
    q.Open();
    QCOMPARE(q.RecordCount(), column.isEmpty() ? 0 : 1);
    if (column.isEmpty())
        return;
    // Only the expected column is filled; the other two stay NULL.
    for (const QString& c :
         {QStringLiteral("NUMERO"), QStringLiteral("CARACTER"), QStringLiteral("DATA")})
        QCOMPARE(q.FieldByName(c).IsNull(), c != column);
    // Numbers are stored as numbers, an unsigned byte too (never as a character).
    if (column == QLatin1String("NUMERO"))
        QCOMPARE(q.FieldByName(column).AsFloat(), value.toDouble());
}

void TestUKorva::registraUsoLayout() {
    // A second connection named Thread_Base shares the plant handle; RegistraUsoLayout gets its
    // name in lower case.
    db::Database other(QStringLiteral("Thread_Base"));
    other.AdoptHandle(plant->handle());
    RegistraUsoLayout(QStringLiteral("thread_base"), 1);
    db::Query q;
    q.SetSQL(
        QStringLiteral("SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 1"));
    q.Open();
    // The layout's use time must be the current server time, within three seconds.
    QVERIFY(qAbs(q.FieldByName(QStringLiteral("data_utilizacao")).AsDateTime() -
                 db::nowDateTimeNumber()) < 3.0 / 86400);
}

void TestUKorva::logotipo() {
    std::unique_ptr<QImage> logo = LogotipoEmpresa();
    // The demo company has a readable logo.
    QVERIFY(logo);
    QVERIFY(!logo->isNull());
    plant->session().exec(
        QStringLiteral("UPDATE korva_fis.empresa SET logotipo = HEXTORAW('00112233')"));
    QVERIFY(!LogotipoEmpresa());
    // An unknown company also gives a null pointer.
    plant->session().exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(99); END;"));
    QVERIFY(!LogotipoEmpresa());
    database->Close();
    QVERIFY(!LogotipoEmpresa()); // even without a connection: nil, never a failure
}

void TestUKorva::severalThreadsAtOnce() {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread writes its own key, 100 to 103, so its count of 40 rows is not disturbed by
        // the others.
        threads.emplace_back([&failures, t] {
            try {
                for (int i = 0; i < 40; ++i) {
                    ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_LOTE_ENTRADA"));
                    InsereClausulaIn(100 + t, double(i));
                    // Every thread must see the user and company of the shared session.
                    if (UsuarioAtual() != QLatin1String("KORVA") || EmpresaAtual() != QVariant(1))
                        ++failures;
                }
                db::Query q;
                q.SetSQL(
                    QStringLiteral("SELECT COUNT(*) N FROM korva.clausula_in WHERE chave = :c"));
                q.ParamByName(QStringLiteral("c")).SetAsInteger(100 + t);
                q.Open();
                if (q.FieldByName(QStringLiteral("N")).AsInteger() != 40)
                    ++failures;
            } catch (...) {
                ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Four threads of 40 iterations each share the sequence and the session without a single
    // error.
    QCOMPARE(failures.load(), 0);
}

void TestUKorva::passwordsInASettingsFileOthersCanRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instalacao.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[conexao]\nservidor=plant.db\nusuario=operador\nsenha=s3nh4-secreta\n");
    }
    const QByteArray previous = qgetenv("PRODUCAO_AUTOMATIZADA_CONFIG");
    // connectionSettings reads the file this variable names; its earlier value is kept for
    // restoring at the end.
    qputenv("PRODUCAO_AUTOMATIZADA_CONFIG", QFile::encodeName(path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    {
        // While the file is readable by its owner only, any warning at all fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QCOMPARE(connectionSettings().password, QStringLiteral("s3nh4-secreta"));
    }
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther));
    // One warning, naming the file and never the password; none the second time.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^(?!.*s3nh4).*instalacao\\.ini.*"
                                                           "pode ser lido por outros.*$")));
    // Both reads still return the password; the wider permissions only add the warning.
    QCOMPARE(connectionSettings().password, QStringLiteral("s3nh4-secreta"));
    QCOMPARE(connectionSettings().password, QStringLiteral("s3nh4-secreta"));
    // Restores the variable, unsetting it when it was not set before.
    if (previous.isNull())
        qunsetenv("PRODUCAO_AUTOMATIZADA_CONFIG");
    else
        qputenv("PRODUCAO_AUTOMATIZADA_CONFIG", previous);
}

QTEST_GUILESS_MAIN(TestUKorva)
#include "test_u_korva.moc"
