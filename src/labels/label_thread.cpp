// The label thread of a request: numbering, printing through the layouts, the console's
// synchronised refreshes and the print lock.

#include "label_thread.h"

#include "common/app_error.h"
#include "common/dialog_service.h"
#include "common/main_thread.h"
#include "common/print_lock.h"
#include "common/u_korva.h"
#include "db/format.h"
#include "db/query.h"
#include "zpl_engine.h"

#include <QCoreApplication>
#include <QDebug>
#include <cmath>
#include <thread>

namespace {

// How long the weighing confirmation panel stays visible after a good label.
constexpr std::chrono::milliseconds TempoConfirmaPesagem{800};

// Closes and reopens a console data set; errors are the caller's.
void Reabre(db::Query& q) {
    q.Close();
    q.Open();
}

} // namespace

// On another thread this simply blocks until the request ends. On the main thread it waits in 10
// ms slices and processes events in between, because the label thread's console refreshes run as
// synchronised calls on the main thread and could never complete if it blocked there.
void AguardaPedidoEtiqueta(PedidoEtiqueta& pedido) {
    if (!isMainThread()) {
        pedido.AguardaTermino();
        return;
    }
    while (!pedido.AguardaTermino(std::chrono::milliseconds(10)))
        QCoreApplication::processEvents();
}

// Starts a detached thread that runs the request and returns the shared request handle at once.
// The handle outlives both the thread and its object, and callers wait on it with
// AguardaPedidoEtiqueta.
std::shared_ptr<PedidoEtiqueta> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq,
                                                                bool etqInterna) {
    auto pedido = std::make_shared<PedidoEtiqueta>();
    auto thread =
        std::unique_ptr<TGeraEtiquetaTesteira>(new TGeraEtiquetaTesteira(etq, etqInterna, pedido));
    // The thread owns its object and frees it when the request ends.
    std::thread([t = std::move(thread)]() mutable {
        t->Execute();
        // The handle is copied out before the object is freed, so MarcaTerminado runs only after
        // the object is gone and a woken waiter finds nothing of the thread still in use.
        std::shared_ptr<PedidoEtiqueta> pedido = t->pedido_;
        t.reset();
        pedido->MarcaTerminado();
    }).detach();
    return pedido;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna,
                                             std::shared_ptr<PedidoEtiqueta> pedido)
    : etiqueta(etq), pedido_(std::move(pedido)) {
    // For an internal label, the requested count is kept in quantidadeEtiquetasInternas and only
    // one label is printed; the count reaches the layout as a parameter instead. Otherwise the
    // additional parameters and the internal-count update are cleared, so a non-internal request
    // never uses them.
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    // A blank database name falls back to data_base, the same default MontaParametros applies.
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
}

void TGeraEtiquetaTesteira::Execute() {
    // The process-wide print lock is held for the whole request unless the printer spool is used,
    // so two requests that both skip the spool print one after the other. The lock is released
    // when trava leaves scope, including on an error.
    std::unique_lock<PrintLockMutex> trava(PrintLock(), std::defer_lock);
    if (!etiqueta.usaSpoolImpressora)
        trava.lock();
    // Every failure is caught below so no exception escapes the detached thread. AbortoSilencioso
    // follows a message the operator has already seen, so it ends the request without logging.
    try {
        PreparaExecucao();
        // The count is read after PreparaExecucao, so a request for zero or fewer labels still
        // prints one.
        const int quantidade = etiqueta.qtdEtiquetas;
        for (int i = 0; i < quantidade; ++i) {
            // When TerminoPedido reports true, the loop stops before the next label.
            if (pedido_->TerminoPedido())
                break;
            ++etiqueta.iteracaoEtiquetas;
            // A new box number is drawn for every label after the first, and for the first when
            // none was given. ISENTO, in any letter case, is kept on every label. Example: three
            // labels with numeroCaixa 123 keep 123 for label 1 and draw new numbers for labels 2
            // and 3.
            if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
                (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
                etiqueta.numeroCaixa = GeraNumeroCaixa();
            // These are reset for each label, so one label's outcome does not carry into the next.
            validouEtq = true;
            caixaCancelada = false;
            etiqueta.retornoValidacaoTesteira = true;
            if (etiqueta.validaTesteira) {
                ValidaEtiqueta();
                if (etiqueta.etiquetaRetornoMateriaPrima) {
                    // What is left to return for the request's next labels.
                    etiqueta.pesoRetornoMateriaPrima -= double(etiqueta.pesoLiquido);
                    etiqueta.qtdeEtiquetaRetorno -= 1;
                    // For a raw-material return, an invalid label ends the whole request instead
                    // of moving on to the next.
                    if (!validouEtq)
                        break;
                }
            }
            if (validouEtq && etiqueta.geraLoteEntrada) {
                etiqueta.producao = 1;
                InsereLoteEntrada();
            }
            // Unlike the steps around it, the slaughter-lot write does not depend on validouEtq.
            if (etiqueta.atualizaLoteAbate == 1)
                GravaLoteAbate();
            if (validouEtq && etiqueta.atualizaPrateleira)
                AlocaPrateleira();
            if (validouEtq && etiqueta.imprimeTesteira) {
                if (etiqueta.seta2ViaImpressa)
                    RegistraSegundaVia();
                // The secondary layout prints only after the primary succeeded. With no secondary
                // layout, ImprimeEtiqueta(true) returns true, so impresso then reflects the
                // primary alone.
                bool impresso = ImprimeEtiqueta(false);
                if (impresso)
                    impresso = ImprimeEtiqueta(true);
                // MarcaSegundaVia is called with 0 when a second copy was registered but either
                // print failed.
                if (!impresso && etiqueta.seta2ViaImpressa)
                    MarcaSegundaVia(0);
            }
            etiqueta.retornoValidacaoTesteira = validouEtq;
            AvancaBarraProgressao();
            AtualizaStatusImpressao();
            AtualizaConsultas();
            // The confirmation panel appears only after a valid label that printed, or that needed
            // no printing. Its 800 ms sleep holds this thread, and any print lock, for each such
            // label.
            if (validouEtq) {
                if (etiquetaImpressa || !etiqueta.imprimeTesteira) {
                    if (etiqueta.pnlConfirmaPesagem) {
                        MostraConfirmaPesagem();
                        std::this_thread::sleep_for(TempoConfirmaPesagem);
                        OcultaConfirmaPesagem();
                    }
                } else {
                    // A valid label whose required print failed makes the result false.
                    etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
                }
            } else {
                // An invalid label reports etiquetaImpressa, which only ImprimeEtiqueta sets.
                etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
            }
        }
    } catch (const AbortoSilencioso&) {
    } catch (const std::exception& e) {
        // The request ends here without a message to the operator.
        qWarning().noquote() << "Pedido de etiqueta encerrado:" << e.what();
    } catch (...) {
        qWarning() << "Pedido de etiqueta encerrado por um erro desconhecido";
    }
}

// iteracaoEtiquetas is reset because the loop increments it before each label, giving 1 on the
// first.
void TGeraEtiquetaTesteira::PreparaExecucao() {
    etiqueta.iteracaoEtiquetas = 0;
    IniciaStatusImpressao();
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    IniciaBarraProgressao();
}

// Builds the box number from the company's number format and the next value of
// KORVA_PCP.SQ_NUMERO_CAIXA. When imprime_empresa is 1, the line's factory code follows in a
// three-zero pattern. Any failure in the second block returns an empty string.
QString TGeraEtiquetaTesteira::GeraNumeroCaixa() {
    try {
        db::Query q(dataBaseNameThread);
        q.SetSQL({QStringLiteral("select lp.codigo_fabrica from korva_pcp.linha_producao lp"),
                  QStringLiteral(" where lp.id_linha_producao = :id_linha_producao")});
        q.ParamByName(QStringLiteral("id_linha_producao"))
            .SetAsFloat(double(etiqueta.idLinhaProducao));
        q.Open();
        // The factory code is also kept on the request for the CODIGO_FABRICA layout parameter; a
        // line with no row gives an empty code.
        etiqueta.codigoFabricaCodBar = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    } catch (...) {
        // The factory code stays as it was.
    }
    try {
        db::Query q(dataBaseNameThread);
        q.SetSQL({QStringLiteral("select p.*, e.sif, p.imprime_empresa"),
                  QStringLiteral("  from korva_pcp.parametro_numero_etiqueta p, "
                                 "korva_fis.empresa e"),
                  QStringLiteral(" where p.codigo_empresa = e.codigo_empresa"),
                  QStringLiteral("   and e.codigo_empresa = :codigo_empresa")});
        // The company comes from the production line; a line with no row binds Null.
        q.ParamByName(QStringLiteral("codigo_empresa"))
            .SetValue(db::FieldType::Float, EmpresaDaLinha(etiqueta.idLinhaProducao));
        q.Open();
        QString formato;
        int imprimeEmpresa = 0;
        if (!q.IsEmpty()) {
            formato = q.FieldByName(QStringLiteral("formato_numero_caixa")).AsString();
            imprimeEmpresa = q.FieldByName(QStringLiteral("imprime_empresa")).AsInteger();
        }
        // The sequence is drawn even when no format row exists, in which case the eight-zero
        // pattern is used.
        const double n = ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_NUMERO_CAIXA"));
        const QString base =
            db::formatFloat(formato.isEmpty() ? QStringLiteral("00000000") : formato, n);
        if (imprimeEmpresa != 1)
            return base;
        bool numero = false;
        const double fabrica = etiqueta.codigoFabricaCodBar.trimmed().toDouble(&numero);
        // A factory code that is not numeric yields no box number at all.
        if (!numero)
            return QString();
        return base + db::formatFloat(QStringLiteral("000"), fabrica);
    } catch (...) {
        return QString();
    }
}

bool TGeraEtiquetaTesteira::ImprimeEtiqueta(bool secundaria) {
    double idLayout = etiqueta.idLayoutImpressao;
    if (secundaria) {
        if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) <= 0)
            return true;
        idLayout = etiqueta.idLayoutImpressaoSecundaria;
    }
    db::Query layout(dataBaseNameThread);
    layout.SetSQL({QStringLiteral("SELECT L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO,"),
                   QStringLiteral("       L.TIPO, L.ID_IDIOMA, L.SQL, L.ATIVO,"),
                   QStringLiteral("       NVL(L.NOVO_LAYOUT, 0) NOVO_LAYOUT"),
                   QStringLiteral("  FROM KORVA_VEN.LAYOUT_EXP L"),
                   QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT")});
    layout.ParamByName(QStringLiteral("ID_LAYOUT")).SetAsFloat(idLayout);
    layout.Open();
    // A missing layout is reported to the operator and then ends the whole request through
    // AbortoSilencioso.
    if (layout.IsEmpty()) {
        Mensagem(QStringLiteral("Verifique a existência do Layout Informado(") +
                 TextoIdLayout(idLayout) + QStringLiteral(")!"));
        throw AbortoSilencioso();
    }
    bool impresso = false;
    // NOVO_LAYOUT, read as 0 when null, chooses the path. A value of 1 fills the layout's own SQL
    // parameters and prints ZPL; anything else goes to ImprimeEtiquetaRegistros with the open
    // layout row.
    if (layout.FieldByName(QStringLiteral("NOVO_LAYOUT")).AsInteger() == 1) {
        impresso = ImprimeEtiquetaLayoutZpl(idLayout,
                                            layout.FieldByName(QStringLiteral("SQL")).AsString());
    } else {
        impresso = ImprimeEtiquetaRegistros(layout);
    }
    // After a successful primary print with a secondary layout, this holds the secondary's result.
    etiquetaImpressa = impresso;
    return impresso;
}

bool TGeraEtiquetaTesteira::ImprimeEtiquetaLayoutZpl(double idLayout, const QString& sqlLayout) {
    TParametrosEtiquetaList parametros;
    // MontaParametros runs outside the try, so its errors reach Execute. Only std::exception from
    // printing becomes an operator message and a false result.
    MontaParametros(etiqueta, sqlLayout, quantidadeEtiquetasInternas, parametros);
    try {
        return ImprimeEtiquetaZPL(parametros, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao,
                                  idLayout, QString());
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
}

void TGeraEtiquetaTesteira::MontaParametros(const TEtiqueta& e, const QString& sqlLayout,
                                            int quantidadeEtiquetasInternas,
                                            TParametrosEtiquetaList& lista) {
    // The layout SQL is only set on this query so its parameters can be listed. A known name is
    // added only when the SQL uses it, compared without regard to case. Its value lambda runs only
    // then, so lookups such as MAQUINA or the company reach the database only for layouts that
    // need them.
    db::Query consulta(e.dataBaseName.trimmed().isEmpty() ? QStringLiteral("data_base")
                                                          : e.dataBaseName.trimmed());
    consulta.SetSQL(sqlLayout);
    auto usa = [&](const QString& nome) {
        for (const db::Param& p : consulta.Params()) {
            if (p.Name().compare(nome, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    using T = db::FieldType;
    auto adiciona = [&](const char* nome, T tipo, const std::function<QVariant()>& valor) {
        const QString n = QLatin1String(nome);
        if (usa(n))
            lista.Add(n, tipo, valor());
    };
    auto empresa = [&]() -> QVariant {
        return e.idLinhaProducao != 0 ? EmpresaDaLinha(e.idLinhaProducao) : e.codigoEmpresa;
    };
    // QVariant has no long double type, so weights and tares are narrowed to double.
    auto numero = [](long double v) { return QVariant(double(v)); };
    adiciona("ID_LOTE_ENTRADA", T::Float, [&] { return e.idLoteEntrada; });
    adiciona("NUMERO_CAIXA", T::String, [&] { return QVariant(e.numeroCaixa); });
    adiciona("ID_IDIOMA", T::Float, [&] { return e.idIdioma; });
    adiciona("MAQUINA", T::String, [&] {
        return BuscaValor(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"),
                          QStringLiteral("ID_PARAMETRO_BALANCA"), QStringLiteral("upper(ESTACAO)"),
                          NomeEstacao().toUpper());
    });
    adiciona("DATA_IMPRESSA", T::DateTime, [&] { return QVariant(e.dataImpressa); });
    adiciona("DATA_PRODUCAO", T::DateTime, [&] { return QVariant(e.dataProducao); });
    // DATA and DATA_PRODUCAO both carry the production date, passed as the request's double under
    // the DateTime type.
    adiciona("DATA", T::DateTime, [&] { return QVariant(e.dataProducao); });
    adiciona("PESO", T::Float, [&] { return numero(e.pesoLiquido); });
    adiciona("NUMERO_LOTE", T::Float, [&] { return QVariant(e.numeroLote); });
    adiciona("DATA_VALIDADE", T::DateTime, [&] { return QVariant(e.dataValidade); });
    adiciona("QUANTIDADE", T::Float, [&] { return QVariant(double(e.qtdPC)); });
    adiciona("CODIGO_PRODUTO", T::String, [&] { return QVariant(e.codigoProduto); });
    adiciona("TARA_CAIXA", T::Float, [&] { return numero(e.taraCaixa); });
    adiciona("TARA_EMBALAGEM", T::Float, [&] { return numero(e.taraEmbalagem); });
    adiciona("PESO_BRUTO", T::Float, [&] { return numero(e.pesoBruto); });
    adiciona("PESO_LIQUIDO", T::Float, [&] { return numero(e.pesoLiquido); });
    adiciona("SEQUENCIAL_PRODUTO", T::Float, [&] { return QVariant(e.sequencialProduto); });
    adiciona("CODIGO_EMPRESA", T::Float, empresa);
    // EMPRESA is the company only for external labels; internal labels bind the product code under
    // that name below, as a String.
    if (!e.etiquetaInterna)
        adiciona("EMPRESA", T::Float, empresa);
    adiciona("CLIENTE", T::Float, [&] { return e.codigoCliente; });
    adiciona("CODIGO_FABRICA", T::String, [&] { return QVariant(e.codigoFabricaCodBar); });
    adiciona("PRODUTO_SIMILAR", T::String, [&] { return e.codigoProdutoSimilar; });
    adiciona("SEQUENCIAL_PRODUTO_SIMILAR", T::Float, [&] { return e.sequencialProdutoSimilar; });
    adiciona("ID_CARCACA_PESAGEM", T::Float, [&] { return e.idCarcacaPesagem; });
    adiciona("CRACHA", T::String, [&] { return QVariant(e.cracha); });
    adiciona("DATA_ABATE", T::DateTime, [&] { return e.dataAbate; });
    adiciona("EMPRESA_CONECTADA", T::Float, [&] { return EmpresaAtual(); });
    adiciona("ID_PALLET", T::Float, [&] { return e.idPallet; });
    adiciona("ID_GANCHEIRA", T::Float, [&] { return e.idGancheira; });
    adiciona("BANDA", T::Integer, [&] { return QVariant(e.banda); });
    adiciona("RASTREABILIDADE", T::String, [&] { return QVariant(e.rastreabilidade); });
    adiciona("ID_TABELA_PCP", T::Float, [&] { return e.idTabelaPcp; });
    adiciona("ID_ITEM_TABELA_PCP", T::Float, [&] { return e.idItemTabelaPcp; });
    if (e.etiquetaInterna) {
        // REPRESENTANTE and QUANTIDADE_ETIQUETAS both carry the internal label count that the
        // constructor moved out of qtdEtiquetas.
        adiciona("REPRESENTANTE", T::Integer,
                 [&] { return QVariant(quantidadeEtiquetasInternas); });
        adiciona("QUANTIDADE_ETIQUETAS", T::Integer,
                 [&] { return QVariant(quantidadeEtiquetasInternas); });
        adiciona("EMPRESA", T::String, [&] { return QVariant(e.codigoProduto); });
        adiciona("CODIGO_BARRA", T::String,
                 [&] { return QVariant(e.codigoBarrasEtiquetaInterna); });
    }
    // Extra parameters are appended as strings whether or not the SQL names them, and after the
    // built-in ones, so GetParam finds the built-in first for a duplicate name. The data set's
    // cursor is left at its end.
    if (db::Query* adicionais = e.Q_ParametrosAdicionais) {
        for (adicionais->First(); !adicionais->Eof(); adicionais->Next())
            lista.Add(adicionais->FieldByName(QStringLiteral("parametro")).AsString(), T::String,
                      adicionais->FieldByName(QStringLiteral("valor")).AsString());
    }
}

void TGeraEtiquetaTesteira::Mensagem(const QString& texto, int tamanhoFonte, bool somErro) {
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = somErro;
    MostraMensagemSincronizada();
}

void TGeraEtiquetaTesteira::MostraMensagemSincronizada() {
    const QString texto = mensagemSincronizada.trimmed();
    const int fonte = tamanhoFonteMsg;
    const bool som = disparaSomErro;
    // The lambda captures locals by reference, which holds only because runOnMainThread finishes
    // it before returning.
    runOnMainThread([&] { DialogService::current().standardMessage(texto, fonte, som); });
}

void TGeraEtiquetaTesteira::IniciaStatusImpressao() {
    if (StatusEtiquetas* status = etiqueta.BarraStatus) {
        // Starts the status at 1 of N on a single panel.
        const QString texto =
            QStringLiteral("Etiquetas : 1 de ") + QString::number(etiqueta.qtdEtiquetas);
        runOnMainThread([&] {
            status->UsaPainelSimples();
            status->DefineTexto(texto);
        });
    }
}

void TGeraEtiquetaTesteira::IniciaBarraProgressao() {
    if (ProgressoEtiquetas* barra = etiqueta.BarraProgressao) {
        const int maximo = etiqueta.qtdEtiquetas;
        runOnMainThread([&] {
            barra->DefineMaximo(maximo);
            barra->DefinePosicao(0);
        });
    }
}

void TGeraEtiquetaTesteira::AvancaBarraProgressao() {
    if (ProgressoEtiquetas* barra = etiqueta.BarraProgressao)
        runOnMainThread([&] { barra->DefinePosicao(barra->Posicao() + 1); });
}

void TGeraEtiquetaTesteira::AtualizaStatusImpressao() {
    if (StatusEtiquetas* status = etiqueta.BarraStatus) {
        // Counts every processed label, invalid ones included; e.g. Etiquetas Impressas: 2 de 5
        // after the second of five.
        const QString texto = QStringLiteral("Etiquetas Impressas: ") +
                              QString::number(etiqueta.iteracaoEtiquetas) + QStringLiteral(" de ") +
                              QString::number(etiqueta.qtdEtiquetas);
        runOnMainThread([&] { status->DefineTexto(texto); });
    }
}

void TGeraEtiquetaTesteira::AtualizaConsultas() {
    // AtualizaRastreabilidade, AtualizaResumo, AtualizaPallet, AtualizaSaldoProducao.
    if (!etiqueta.Q_Rastreabilidade && !etiqueta.Q_Resumo && !etiqueta.Q_BuscaPallet &&
        !etiqueta.Q_SaldoProducao)
        return;
    // Only a failure to reopen the pallet data set is reported. It is shown after the refresh
    // block returns, so Mensagem makes its own main-thread call.
    bool falhaPallet = false;
    runOnMainThread([&] {
        // Errors here are swallowed, so one failing data set stops neither the others nor the
        // label.
        for (db::Query* q : {etiqueta.Q_Rastreabilidade, etiqueta.Q_Resumo}) {
            try {
                if (q)
                    Reabre(*q);
            } catch (...) {
            }
        }
        if (db::Query* pallet = etiqueta.Q_BuscaPallet) {
            try {
                // A failing Close is ignored; only a failing Open counts as a pallet problem.
                pallet->Close();
            } catch (...) {
            }
            try {
                pallet->Open();
            } catch (...) {
                falhaPallet = true;
            }
        }
        if (db::Query* saldo = etiqueta.Q_SaldoProducao) {
            try {
                // The selected product is read before reopening and located again afterwards, so
                // the console keeps its row. An empty result leaves the data set closed.
                const QString produto =
                    saldo->Active()
                        ? saldo->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString()
                        : QString();
                Reabre(*saldo);
                if (!produto.isEmpty())
                    saldo->Locate(QStringLiteral("CODIGO_PRODUTO"), produto);
                if (saldo->IsEmpty())
                    saldo->Close();
            } catch (...) {
            }
        }
    });
    if (falhaPallet)
        Mensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"));
}

void TGeraEtiquetaTesteira::MostraConfirmaPesagem() {
    if (PainelConfirmacao* painel = etiqueta.pnlConfirmaPesagem)
        runOnMainThread([&] {
            // Panel errors are swallowed so a display problem cannot end the label request.
            try {
                painel->Mostra();
            } catch (...) {
            }
        });
}

void TGeraEtiquetaTesteira::OcultaConfirmaPesagem() {
    if (PainelConfirmacao* painel = etiqueta.pnlConfirmaPesagem)
        runOnMainThread([&] {
            try {
                painel->Oculta();
            } catch (...) {
            }
        });
}
