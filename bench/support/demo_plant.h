#pragma once

// The demo plant as the benchmarks set it up: a fresh file in a temporary folder with the schema
// and the demo plant, open as its owner, and the changes a run of many boxes needs.

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/engine/session.h"
#include "db/query.h"
#include "db/transaction.h"
#include "schema/plant_schema.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class PlantaDemo {
public:
    PlantaDemo() : arquivo_(pasta_.filePath(QStringLiteral("plant.db"))) {
        handle_ = db::engine::openPlantFile(arquivo_, QStringLiteral("KORVA"), true);
        db::engine::createPlantSchema(Sessao());
        db::engine::loadDemoPlant(Sessao());
    }
    ~PlantaDemo() { Fecha(); }
    PlantaDemo(const PlantaDemo&) = delete;
    PlantaDemo& operator=(const PlantaDemo&) = delete;

    sqlite3* Handle() const { return handle_; }
    db::engine::Session& Sessao() const { return *db::engine::Session::of(handle_); }
    const QString& Arquivo() const { return arquivo_; }
    // A path in the plant's folder.
    QString Caminho(const QString& nome) const { return pasta_.filePath(nome); }
    void Exec(const QString& sql, const db::engine::Bindings& valores = {}) {
        Sessao().exec(sql, valores);
    }
    QVariant Valor(const QString& sql, const db::engine::Bindings& valores = {}) {
        return Sessao().scalar(sql, valores);
    }

    // Lets the file go, e.g. before another process takes it.
    void Fecha() {
        if (handle_)
            db::engine::closePlantFile(handle_);
        handle_ = nullptr;
    }
    // Opens the file again after Fecha() (another process may still have it open).
    void Reabre() {
        if (!handle_)
            handle_ = db::engine::openPlantFile(arquivo_, QStringLiteral("KORVA"), false);
    }

    // For runs of many boxes: orders 6001 (product 1234, destination 1 without lots) and 6010
    // (product 4001, destination 2 with separation lots of 500 kg) never concluded, and
    // destination 2 without sampling, so every box of a valid reading is registered.
    void ParaMuitasCaixas() {
        Exec(QStringLiteral("update korva_pcp.item_tabela_pcp set quantidade_produzir = 10000000 "
                            "where id_item_tabela_pcp in (6001, 6010)"));
        Exec(QStringLiteral("update korva_pec.destino_abate set utiliza_coleta_lote = 0 where "
                            "id_destino_abate = 2"));
    }

    // The demo workstation DEMO-ESTACAO prints its labels to `porta` (a file, `tcp://...`,
    // `png:FOLDER`, `GENERIC`).
    void PortaImpressora(const QString& porta) {
        Exec(QStringLiteral("update korva_pcp.parametro_balanca set porta_impressora_1 = :p where "
                            "estacao = 'DEMO-ESTACAO'"),
             {{QStringLiteral("p"), porta}});
    }

    // The environment of an erp-host on this plant, at the demo workstation.
    QProcessEnvironment AmbienteDoHost() const {
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        a.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-ESTACAO"));
        a.insert(QStringLiteral("PRODUCAO_AUTOMATIZADA_CONFIG"),
                 pasta_.filePath(QStringLiteral("instalacao.ini")));
        a.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        a.insert(QStringLiteral("PA_SERIAL_DEVICE_PREFIX"),
                 pasta_.filePath(QStringLiteral("ttyS")));
        return a;
    }

private:
    QTemporaryDir pasta_;
    QString arquivo_;
    sqlite3* handle_ = nullptr;
};

// `quantidade` new pre-labels of the product (its key `sequencialProduto`) on the line, from
// `primeira` on, not weighed, as the demo's are; in one transaction on `base`.
inline void InserePreEtiquetas(db::Database& base, int primeira, int quantidade,
                               int sequencialProduto, int linha = 1) {
    db::Transaction t(base);
    db::Query q;
    q.SetSQL(QStringLiteral("insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, "
                            "id_linha_producao, sequencial_produto, data_criacao, amostra, "
                            "amostra_automatica, ultima_etiqueta_lote) values (:id, :linha, "
                            ":produto, sysdate, 'N', 0, 0)"));
    for (int i = 0; i < quantidade; ++i) {
        q.ParamByName(QStringLiteral("id")).SetAsInteger(primeira + i);
        q.ParamByName(QStringLiteral("linha")).SetAsInteger(linha);
        q.ParamByName(QStringLiteral("produto")).SetAsInteger(sequencialProduto);
        q.ExecSQL();
    }
    t.Commit();
}
