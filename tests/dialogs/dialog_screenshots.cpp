// Renders every window of the dialogs module offscreen to PNG files, over a demo plant with a
// few accounting inconsistencies, so that a reviewer can look at them:
//   dialog_screenshots OUTPUT_FOLDER

#include "dialogs/accounting_inconsistency_form.h"
#include "dialogs/base_form.h"
#include "dialogs/error_dialog.h"
#include "dialogs/pesquisa_global.h"
#include "dialogs/pesquisa_global2.h"
#include "dialogs/pesquisa_global5.h"
#include "dialogs/pesquisa_global5_report.h"
#include "dialogs/preview.h"
#include "dialogs/standard_message.h"
#include "modal_dialog.h"
#include "plant_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// This is the folder from the command line. Every PNG file is written here.
QDir output;
// Counts the PNG files that could not be written. main returns 1 if this is not zero.
int failures = 0;

void save(QWidget* w, const QString& name) {
    // Pending events are handled before grab() so that layouts and painting have finished. The
    // written file is printed to stdout, and a failed write is reported on stderr and counted.
    QApplication::processEvents();
    const QString file = output.filePath(name + QStringLiteral(".png"));
    if (w->grab().save(file)) {
        std::printf("%s\n", qPrintable(file));
    } else {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        ++failures;
    }
}

// Shows the modal dialog a call opens, saves it and closes it.
void saveModal(const QString& name, const std::function<void()>& open) {
    // The watch returned by OnModal must stay alive while open() runs. The dialog's own modal loop
    // fires it, and the callback saves and then closes the dialog, which lets open() return.
    const auto modal1 = OnModal([name](QWidget* w) {
        save(w, name);
        w->close();
    });
    open();
}

void addInconsistencies() {
    const QString insert = QStringLiteral(
        "insert into korva_fis.inconsistencia_contabilizacao (id_inconsistencia, codigo_empresa, "
        "data, chave, especie, documento, descricao_erro) values (:id, 1, TRUNC(SYSDATE), :chave, "
        ":especie, :documento, :descricao)");
    const QString long_ = QStringLiteral(
        "Conta contábil não encontrada para o evento de produção. Verifique o plano de contas "
        "da empresa, a parametrização contábil do tipo de movimento de estoque 10 (PRD) e o "
        "centro de custo da linha de produção. Enquanto a conta não for cadastrada a "
        "integração contábil deste documento não será concluída e o lançamento ficará "
        "pendente de processamento no fechamento do período.");
    // Inserts twelve rows: ids 100 to 111, keys 5000 to 5011, documents DOC-7000 to DOC-7011. Rows
    // with i = 0, 3, 6 and 9 have kind NFE and the others PRODUCAO. Rows with i = 1, 5 and 9 get
    // the long description.
    for (int i = 0; i < 12; ++i) {
        PlantDatabase::Exec(insert,
                            {{"id", 100 + i},
                             {"chave", 5000 + i},
                             {"especie", i % 3 == 0 ? "NFE" : "PRODUCAO"},
                             {"documento", QStringLiteral("DOC-%1").arg(7000 + i)},
                             {"descricao", i % 4 == 1 ? long_ : "Centro de custo inativo."}});
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    output = QDir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the output folder and any missing parents.
    output.mkpath(QStringLiteral("."));
    // The plant has to exist before any form queries "Data_Base", and it stays open until main
    // returns.
    PlantDatabase plant;
    addInconsistencies();
    const QString linhas =
        QStringLiteral("select id_linha_producao, descricao, ativa from korva_pcp.linha_producao");

    saveModal(QStringLiteral("mensagem_padrao"), [] {
        ExibeMensagemPadrao(QStringLiteral("Produto sem layout de etiqueta cadastrado!"), 20,
                            false);
    });

    // erro is declared outside the lambda, so it outlives saveModal.
    TF_Erro erro;
    saveModal(QStringLiteral("erro"), [&] {
        erro.Translate(nullptr, QStringLiteral("ORA-00001: unique constraint "
                                               "(KORVA_PCP.PK_LOTE_ENTRADA) violated"));
    });

    // This form is shown without a modal loop, so it is saved directly.
    TF_Single_Form5 base;
    base.setWindowTitle(QStringLiteral("TF_Single_Form5"));
    base.ClientLayout->addWidget(new QLineEdit(&base));
    base.ClientLayout->addStretch(1);
    base.resize(400, 200);
    base.show();
    save(&base, QStringLiteral("form_base"));
    base.close();

    // The form is closed but kept alive, because the preview below is given its Relatorio.
    TF_ProcessarContabilizacaoInconsistencia inconsistencias;
    inconsistencias.show();
    save(&inconsistencias, QStringLiteral("inconsistencias"));
    inconsistencias.close();

    TF_Preview preview;
    preview.SetReport(&inconsistencias.Relatorio);
    preview.resize(1100, 800);
    preview.show();
    QApplication::setActiveWindow(&preview);
    // Waits up to 100 rounds of at most 20 ms each, about 2 seconds, for the preview to set
    // Executed. It then saves whatever is on screen.
    for (int i = 0; i < 100 && !preview.Executed; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    save(&preview, QStringLiteral("preview_inconsistencias"));
    preview.close();

    TF_PesquisaGlobal global;
    // The query carries a :WordSearch parameter, and WordSearch is switched on to match it.
    global.Query.SetSQL(linhas + QStringLiteral(" where upper(descricao) like :WordSearch"));
    global.WordSearch = true;
    saveModal(QStringLiteral("pesquisa_global"), [&] { global.Open(); });

    TF_PesquisaGlobal2 global2;
    saveModal(QStringLiteral("pesquisa_global2"),
              [&] { global2.Open(linhas, 1, 2, 1, pgWordSearch); });

    TF_PesquisaGlobal5 global5;
    saveModal(QStringLiteral("pesquisa_global5"),
              [&] { global5.Open(linhas, 1, 2, 1, pgWordSearch, QStringLiteral("DESCRICAO")); });

    TF_PesquisaGlobal5Report report;
    report.parametrosPesquisa.Sql = QStringLiteral(
        "select 0 SEL, id_linha_producao, descricao, ativa ATIVO from korva_pcp.linha_producao");
    report.parametrosPesquisa.ResultField = 2;
    report.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // The checkbox is set and the selection inverted before the picture is taken, so the image
    // shows that state.
    const auto modal2 = OnModal([&](QWidget* w) {
        report.CB_Inativos->setChecked(true);
        report.B_InverterSelecao->click();
        save(w, QStringLiteral("pesquisa_global5_report"));
        w->close();
    });
    // Open stays in its modal loop until the modal2 callback closes the window.
    report.Open();

    // Returns 0 only when every PNG file was written.
    return failures == 0 ? 0 : 1;
}
