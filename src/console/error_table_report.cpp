/*
 * Lays out the error-code table on a report::Report: page set-up, then a header band (logo
 * placeholder, title, column headings), a detail band of three bordered columns bound to data
 * fields, and a footer band. All positions are in millimetres. The columns are centred in the
 * Letter width less both margins. The detail fields read CODIGO, DESCRICAO, LABEL1 and LABEL2 from
 * whatever data source the caller attaches, and the logo image starts empty. Each call replaces
 * the bands, so the layout can be built again when the language changes.
 */
#include "error_table_report.h"

#include <QCoreApplication>

namespace {

// The table's texts belong to the console's translations.
struct Textos {
    // Gives the struct a tr() in the console class's translation context, so these titles come
    // from the console's translations.
    Q_DECLARE_TR_FUNCTIONS(TF_ProducaoAutomatizada)
};

// Builds a text style in the report's fixed font family; wrapping stays off unless asked for,
// which only the description column does.
report::TextStyle estilo(qreal pontos, bool negrito, Qt::Alignment alinhamento,
                         bool quebra = false) {
    report::TextStyle s;
    s.family = QStringLiteral("Arial");
    s.pointSize = pontos;
    s.bold = negrito;
    s.alignment = alinhamento;
    s.wordWrap = quebra;
    return s;
}

} // namespace

void MontaRelatorioTabelaErros(report::Report& r) {
    constexpr qreal margem = 6.35;
    const QPageSize carta(QPageSize::Letter); // 215,9 x 279,4 mm
    r.setDocumentName(Textos::tr("Tabela de Erros do PLC / ERP"));
    r.setPageSize(carta, QPageLayout::Portrait);
    r.setMargins(QMarginsF(margem, margem, margem, margem));
    // Usable width: Letter is 215,9 mm wide, so 215,9 − 2 × 6,35 = 203,2 mm.
    const qreal largura = carta.size(QPageSize::Millimeter).width() - 2 * margem;

    // The table's three columns, centred on the page.
    constexpr qreal colCodigo = 25.8, colDescricao = 83.8, colLabel = 87.9;
    // The columns total 25,8 + 83,8 + 87,9 = 197,5 mm, so x0 = (203,2 − 197,5) / 2 = 2,85 mm; x1
    // and x2 are the left edges of the second and third columns.
    const qreal x0 = (largura - (colCodigo + colDescricao + colLabel)) / 2;
    const qreal x1 = x0 + colCodigo, x2 = x1 + colDescricao;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;

    report::Band& cabecalho = r.header();
    // Assigning a fresh Band drops the elements of an earlier layout, so a second call does not
    // stack them.
    cabecalho = report::Band(25.4);
    report::Element& logo = cabecalho.addImage(QRectF(0, 0.5, 48, 16), QImage());
    // The print hook looks this element up by this name to fill in the logo.
    logo.name = QStringLiteral("ppImage2");
    cabecalho.addLabel(QRectF(50, 3, largura - 50, 10), Textos::tr("Tabela de Erros do PLC / ERP"),
                       estilo(18, true, Qt::AlignRight | Qt::AlignVCenter));
    cabecalho.addLine(QPointF(0, 18), QPointF(largura, 18), 0.3);
    // One heading spans both the code and the description columns.
    cabecalho.addLabel(QRectF(x0, 19, x2 - x0, 5), Textos::tr("Descrição do Erro"),
                       estilo(8, true, centro));
    cabecalho.addLabel(QRectF(x2, 19, colLabel, 5), Textos::tr("Código DataMatrix"),
                       estilo(8, true, centro));
    cabecalho.addLine(QPointF(0, 24.8), QPointF(largura, 24.8), 0.3);

    report::Band& detalhe = r.detail();
    detalhe = report::Band(12);
    detalhe.addRect(QRectF(x0, 0, colCodigo, 12), 0.2);
    detalhe.addRect(QRectF(x1, 0, colDescricao, 12), 0.2);
    detalhe.addRect(QRectF(x2, 0, colLabel, 12), 0.2);
    detalhe.addField(QRectF(x0 + 0.5, 0.5, colCodigo - 1, 11), QStringLiteral("CODIGO"),
                     estilo(10, false, centro));
    detalhe.addField(QRectF(x1 + 1.5, 0.5, colDescricao - 3, 11), QStringLiteral("DESCRICAO"),
                     estilo(9, false, esquerda, true));
    // The third column holds two stacked readings, the second in bold.
    detalhe.addField(QRectF(x2 + 0.5, 1, colLabel - 1, 5), QStringLiteral("LABEL1"),
                     estilo(7, false, centro));
    detalhe.addField(QRectF(x2 + 0.5, 6, colLabel - 1, 5), QStringLiteral("LABEL2"),
                     estilo(7, true, centro));

    report::Band& rodape = r.footer();
    rodape = report::Band(8);
    rodape.addLine(QPointF(0, 1), QPointF(largura, 1), 0.2);
    rodape.addLabel(QRectF(0, 2, 80, 5), QStringLiteral("Vordanix - Sistemas Coperativos"),
                    estilo(8, false, esquerda));
    rodape.addSystemText(QRectF(largura / 2 - 30, 2, 60, 5), QStringLiteral("{date} {time}"),
                         estilo(8, false, centro));
    rodape.addSystemText(QRectF(largura - 50, 2, 50, 5), Textos::tr("Página {page} de {pages}"),
                         estilo(8, false, Qt::AlignRight | Qt::AlignVCenter));
}
