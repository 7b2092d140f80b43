/*
 * Shows the rows of korva_fis.inconsistencia_contabilizacao in a read-only grid with a total, and
 * prints them as an A4 list. The constructor builds the widgets and opens Q_Inconsistencia through
 * Reabrir, which loads DS_Inconsistencia and total_. It then calls retranslate, which sets every
 * text and lays out Relatorio. Before each print, relatorioBeforePrint fills the two header labels
 * that buildReport named and hands the report the query's fetched rows.
 */
#include "dialogs/accounting_inconsistency_form.h"

#include "common/exception_guard.h"
#include "common/u_korva.h"
#include "db/datetime.h"
#include "db/format.h"
#include "dialogs/query_table_model.h"
#include "report/query_data_source.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Keeps only the date part of a plant date-time number, in the library's short date format.
QString shortDate(double dateTime) {
    return db::fromDateTimeNumber(dateTime).date().toString(db::formatSettings().shortDateFormat);
}

QString dateText(const QVariant& v) {
    // A Null DATA becomes empty text rather than being converted as the number 0.
    return v.isNull() ? QString() : shortDate(v.toDouble());
}

// The count with thousands separators.
QString groupedCount(int rows) {
    // Inserts the separator every three digits from the right; working leftwards keeps the earlier
    // positions valid. Example with separator s: 1234567 has 7 digits, i=4 gives 1234s567, i=1
    // gives 1s234s567; 999 starts at i=0 and gets none.
    QString digits = QString::number(rows);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, db::formatSettings().thousandSeparator);
    return digits;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    // Adds the maximize button to the flags TF_Single_Form5 set, which leave it out.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolBar1->addSeparator();
    B_Imprime = AddToolButton(QStringLiteral("B_Imprime"), QString(), QString());
    connect(B_Imprime, &QToolButton::clicked, this, guard([this] { B_ImprimeClick(); }));

    DS_Inconsistencia = new QueryTableModel(this);
    // Headings in retranslate().
    DS_Inconsistencia->SetColumns({{QStringLiteral("CODIGO_EMPRESA"), {}, {}},
                                   {QStringLiteral("DATA"), {}, dateText},
                                   {QStringLiteral("CHAVE"), {}, {}},
                                   {QStringLiteral("ESPECIE"), {}, {}},
                                   {QStringLiteral("DOCUMENTO"), {}, {}},
                                   {QStringLiteral("DESCRICAO"), {}, {}}});
    Grid = new QTableView(Client);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(DS_Inconsistencia);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setWordWrap(false);
    QFont gridFont = Grid->font();
    gridFont.setPointSize(8);
    Grid->setFont(gridFont);
    // Row height follows the 8-point font plus 6 pixels of padding.
    Grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);
    // Widths for the first five columns only; the sixth, Descrição, stretches to fill the rest.
    const int widths[] = {76, 74, 69, 126, 146};
    for (int c = 0; c < 5; ++c)
        Grid->setColumnWidth(c, widths[c]);
    ClientLayout->addWidget(Grid, 1);

    auto* footer = new QFrame(Client);
    footer->setObjectName(QStringLiteral("Footer"));
    footer->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* footerLayout = new QHBoxLayout(footer);
    // The left margin equals the row header's width so the total lines up with the first grid
    // column.
    footerLayout->setContentsMargins(Grid->verticalHeader()->sizeHint().width(), 2, 2, 2);
    L_Total = new QLabel(footer);
    L_Total->setObjectName(QStringLiteral("L_Total"));
    footerLayout->addWidget(L_Total);
    footerLayout->addStretch(1);
    ClientLayout->addWidget(footer);

    // The grid's DESCRICAO holds the first 250 characters of descricao_erro; i.* keeps the full
    // column for the report's memo.
    Q_Inconsistencia.SetSQL(
        {QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"),
         QStringLiteral("  from korva_fis.inconsistencia_contabilizacao i"),
         QStringLiteral(" order by i.data, i.especie")});
    Reabrir();

    // Header texts: the current company, and the server's date twice.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    sPeriodoContabil =
        shortDate(DataHoraServidor()) + QStringLiteral(" a ") + shortDate(DataHoraServidor());
    // The report calls this before printing, so the header texts and rows are taken at print time,
    // not when the form opens.
    Relatorio.setBeforePrint([this](report::Report&) { relatorioBeforePrint(); });
    // Runs last because it writes B_Imprime, the model's titles and L_Total, all created above.
    retranslate();
}

void TF_ProcessarContabilizacaoInconsistencia::retranslate() {
    setWindowTitle(tr("Inconsistências Contábeis"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    DS_Inconsistencia->SetColumnTitles(
        {tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"), tr("Descrição")});
    showTotal();
    buildReport();
}

void TF_ProcessarContabilizacaoInconsistencia::changeEvent(QEvent* e) {
    TF_Single_Form5::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

void TF_ProcessarContabilizacaoInconsistencia::showTotal() {
    L_Total->setText(tr("Total:") + groupedCount(total_));
}

void TF_ProcessarContabilizacaoInconsistencia::Reabrir() {
    Q_Inconsistencia.Close();
    Q_Inconsistencia.Open();
    DS_Inconsistencia->Load(Q_Inconsistencia);
    // total_ keeps the count so showTotal can redraw the label after a language change without
    // touching the query.
    total_ = Q_Inconsistencia.RecordCount();
    showTotal();
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    using report::TextStyle;
    Relatorio.setDocumentName(tr("Relação Inconsistências Contabilização"));
    Relatorio.setPageSize(QPageSize(QPageSize::A4));
    Relatorio.setMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    // Printable width: A4's 210 mm less 6.35 mm on each side, 197.3 mm; the description column,
    // starting at 134 mm, gets 63.3 mm.
    const qreal width = 210 - 2 * 6.35;

    TextStyle title;
    title.pointSize = 14;
    title.bold = true;
    title.alignment = Qt::AlignRight | Qt::AlignVCenter;
    TextStyle italic;
    italic.pointSize = 9;
    italic.italic = true;
    TextStyle heading;
    heading.pointSize = 9;
    heading.bold = true;
    TextStyle cell;
    cell.pointSize = 8;
    TextStyle right = cell;
    right.alignment = Qt::AlignRight | Qt::AlignVCenter;
    TextStyle rightHeading = heading;
    rightHeading.alignment = Qt::AlignRight | Qt::AlignVCenter;

    // Columns: x and width in millimetres.
    struct Col {
        qreal x, w;
    };
    // Each column starts 2 mm after the previous one ends; for example empresa ends at 16 and data
    // starts at 18.
    const Col empresa{0, 16}, data{18, 20}, chave{40, 20}, especie{62, 32}, documento{96, 36},
        descricao{134, width - 134};

    report::Band& header = Relatorio.header();
    // Assigning a new Band replaces the one built by an earlier call, so rebuilding on a language
    // change does not stack a second set of labels.
    header = report::Band(27);
    header.addLabel(QRectF(0, 0, width, 8), tr("Relação Inconsistências Contabilização"), title);
    header.addLine(QPointF(0, 9), QPointF(width, 9), 0.3);
    header.addLabel(QRectF(0, 10.5, 18, 5), tr("Empresa:"), italic);
    // The "-" is a placeholder; relatorioBeforePrint finds this label by the name pplbEmpresa and
    // puts the company in.
    header.addLabel(QRectF(18, 10.5, 110, 5), QStringLiteral("-"), italic).name =
        QStringLiteral("pplbEmpresa");
    header.addLabel(QRectF(130, 10.5, 18, 5), tr("Período:"), italic);
    header.addLabel(QRectF(148, 10.5, width - 148, 5), QStringLiteral("-"), italic).name =
        QStringLiteral("pplbPeriodo");
    header.addLine(QPointF(0, 17), QPointF(width, 17), 0.3);
    header.addLabel(QRectF(empresa.x, 18.5, empresa.w, 5), tr("Empresa"), rightHeading);
    header.addLabel(QRectF(data.x, 18.5, data.w, 5), tr("Data"), heading);
    header.addLabel(QRectF(chave.x, 18.5, chave.w, 5), tr("Chave"), rightHeading);
    header.addLabel(QRectF(especie.x, 18.5, especie.w, 5), tr("Espécie"), heading);
    header.addLabel(QRectF(documento.x, 18.5, documento.w, 5), tr("Documento"), heading);
    header.addLabel(QRectF(descricao.x, 18.5, descricao.w, 5), tr("Descrição"), heading);
    header.addLine(QPointF(0, 24.5), QPointF(width, 24.5), 0.3);

    report::Band& detail = Relatorio.detail();
    detail = report::Band(5);
    detail.addField(QRectF(empresa.x, 0.5, empresa.w, 4), QStringLiteral("CODIGO_EMPRESA"), right);
    // Dates go through dateText, the same formatter as the grid's DATA column.
    detail.addField(QRectF(data.x, 0.5, data.w, 4), QStringLiteral("DATA"), cell).format = dateText;
    detail.addField(QRectF(chave.x, 0.5, chave.w, 4), QStringLiteral("CHAVE"), right);
    detail.addField(QRectF(especie.x, 0.5, especie.w, 4), QStringLiteral("ESPECIE"), cell);
    detail.addField(QRectF(documento.x, 0.5, documento.w, 4), QStringLiteral("DOCUMENTO"), cell);
    // A memo over the whole DESCRICAO_ERRO, not the 250-character DESCRICAO the grid shows.
    detail.addMemo(QRectF(descricao.x, 0.5, descricao.w, 4), QStringLiteral("DESCRICAO_ERRO"),
                   cell);

    report::Band& footer = Relatorio.footer();
    footer = report::Band(8);
    TextStyle small;
    small.pointSize = 8;
    TextStyle smallRight = small;
    smallRight.alignment = Qt::AlignRight | Qt::AlignVCenter;
    footer.addLine(QPointF(0, 1), QPointF(width, 1), 0.3);
    footer.addLabel(QRectF(0, 2, 80, 5), QStringLiteral("Korva - Sistemas Corporativos - RB"),
                    small);
    footer.addSystemText(QRectF(95, 2, 50, 5), tr("Emissão:") + QStringLiteral(" {date}"), small);
    footer.addSystemText(QRectF(width - 40, 2, 40, 5), tr("Pag.:") + QStringLiteral(" {page}"),
                         smallRight);
}

void TF_ProcessarContabilizacaoInconsistencia::relatorioBeforePrint() {
    // Relies on the names given in buildReport, which retranslate runs in the constructor.
    Relatorio.findElement(QStringLiteral("pplbEmpresa"))->text = sEmpresaContabil;
    Relatorio.findElement(QStringLiteral("pplbPeriodo"))->text = sPeriodoContabil;
    // The rows as the query holds them now, descriptions whole.
    Relatorio.setDataSource(std::make_shared<report::QueryDataSource>(Q_Inconsistencia));
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    QPrinter printer(QPrinter::HighResolution);
    Relatorio.configurePrinter(&printer);
    QPrintDialog dialog(&printer, this);
    // Prints only if the user accepts the dialog; cancelling sends nothing.
    if (dialog.exec() == QDialog::Accepted)
        Relatorio.print(&printer);
}
