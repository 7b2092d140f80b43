// label-preview: draws ZPL labels as a label printer would print them, for installers and
// quality staff.
//   label-preview --db FILE --layout ID [--param NAME=VALUE ...] [--dpi 203|300|600] --out F.png
//       fills the plant's layout with the template engine (numbers given as parameters are
//       bound as numbers, DD/MM/YYYY as dates, anything else - codes with leading zeros too -
//       as text), then draws each label
//   label-preview FILE.zpl [--dpi N] --out F.png
//       draws the labels of a ZPL file
// Several labels are written as F.png, F_2.png, F_3.png ...

#include "db/database.h"
#include "db/datetime.h"
#include "db/engine/plant.h"
#include "labels/label_parameters.h"
#include "labels/zpl_engine.h"
#include "labels/zpl_preview.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

QString NomeDaFigura(const QString& saida, int indice) {
    if (indice == 0)
        return saida;
    const QFileInfo info(saida);
    return info.path() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral("_%1.").arg(indice + 1) + info.suffix();
}

// The ZPL of the layout filled with the parameters (every row's label, one after the other).
// The engine runs on a copy of the plant, so the preview leaves the plant as it was (the
// engine records each use of a layout).
QByteArray PreencheLayout(const QString& banco, double idLayout, const QStringList& parametros,
                          int dpi) {
    QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("plant.db"));
    if (!QFile::copy(banco, copia))
        throw std::runtime_error("cannot read the plant database");
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    TParametrosEtiquetaList lista;
    for (const QString& p : parametros) {
        const qsizetype igual = p.indexOf(QLatin1Char('='));
        if (igual <= 0)
            throw std::runtime_error("--param expects NAME=VALUE");
        const QString valor = p.mid(igual + 1);
        bool numero = false;
        const double n = valor.toDouble(&numero);
        // A code with leading zeros (a box number) stays text.
        if (valor.size() > 1 && valor.startsWith(QLatin1Char('0')) && valor.at(1).isDigit())
            numero = false;
        const QDate data = QDate::fromString(valor, QStringLiteral("dd/MM/yyyy"));
        if (numero)
            lista.Add(p.left(igual), db::FieldType::Float, n);
        else if (data.isValid())
            lista.Add(p.left(igual), db::FieldType::DateTime, db::toDateTimeNumber(data));
        else
            lista.Add(p.left(igual), db::FieldType::String, valor);
    }
    const QString resolucao = dpi >= 600   ? QStringLiteral("3")
                              : dpi >= 300 ? QStringLiteral("2")
                                           : QStringLiteral("1");
    sqlite3* handle = db::engine::openPlantFile(copia);
    try {
        db::Database database(QStringLiteral("Data_Base"));
        database.AdoptHandle(handle);
        // A folder port keeps every label of the layout.
        ImprimeEtiquetaZPL(lista, QStringLiteral("png:") + pasta.filePath(QStringLiteral("previa")),
                           QString(), idLayout, resolucao);
    } catch (...) {
        db::engine::closePlantFile(handle);
        throw;
    }
    db::engine::closePlantFile(handle);
    QByteArray zpl;
    for (int i = 1;; ++i) {
        QFile f(pasta.filePath(
            QStringLiteral("previa/etiqueta_%1.zpl").arg(i, 6, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::ReadOnly))
            break;
        zpl += f.readAll();
    }
    return zpl;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("label-preview"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws ZPL labels as PNG pictures."));
    parser.addHelpOption();
    QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Plant database file."),
                          QStringLiteral("FILE"));
    QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("Label layout id."),
                              QStringLiteral("ID"));
    QCommandLineOption param(QStringLiteral("param"),
                             QStringLiteral("A value of the layout's query."),
                             QStringLiteral("NAME=VALUE"));
    QCommandLineOption dpi(QStringLiteral("dpi"), QStringLiteral("Printer resolution (203)."),
                           QStringLiteral("N"), QStringLiteral("203"));
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG to write."),
                           QStringLiteral("FILE"));
    parser.addOptions({db, layout, param, dpi, out});
    parser.addPositionalArgument(QStringLiteral("zpl"), QStringLiteral("A ZPL file to draw."),
                                 QStringLiteral("[FILE.zpl]"));
    parser.process(app);
    QTextStream err(stderr);
    const QString saida = parser.value(out);
    const int resolucao = parser.value(dpi).toInt();
    if (saida.isEmpty() || resolucao <= 0 ||
        (parser.isSet(db) == !parser.positionalArguments().isEmpty())) {
        err << parser.helpText();
        return 2;
    }
    QByteArray zpl;
    try {
        if (parser.isSet(db)) {
            zpl = PreencheLayout(parser.value(db), parser.value(layout).toDouble(),
                                 parser.values(param), resolucao);
        } else {
            QFile f(parser.positionalArguments().first());
            if (!f.open(QIODevice::ReadOnly)) {
                err << "label-preview: cannot read " << f.fileName() << "\n";
                return 1;
            }
            zpl = f.readAll();
        }
    } catch (const std::exception& e) {
        err << "label-preview: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    const QList<QImage> etiquetas = RenderizaEtiquetasZpl(zpl, resolucao);
    if (etiquetas.isEmpty()) {
        err << "label-preview: no label (^XA ... ^XZ) to draw\n";
        return 1;
    }
    for (int i = 0; i < etiquetas.size(); ++i) {
        if (!etiquetas[i].save(NomeDaFigura(saida, i), "PNG")) {
            err << "label-preview: cannot write " << NomeDaFigura(saida, i) << "\n";
            return 1;
        }
    }
    return 0;
}
