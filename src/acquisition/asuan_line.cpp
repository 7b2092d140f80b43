// "Asuan" lines: a PLC reached through the PLC client library ("WTClient", loaded from the host
// program's folder). The station's PLC parameters name the tags: the server, the identifier tag
// (DTR, index 99), the base name of the 32 data tags (index i is "<base>[i]") and the write tag
// (DSR, index 98).
//
// Handshake: the system writes DSR = "1" when it is ready for the next box (Aguardando). When
// the PLC has placed a box in the data items it sets DTR = "1"; each data item holds the
// character code (decimal) of one character of the reading text, an empty item adds nothing.
// Once a reading was taken, the system writes DSR = "0" and DTR = "0" (Sincronizar).

#include "acquisition_thread.h"
#include "biblioteca_opc.h"
#include "common/dialog_service.h"
#include "error_codes.h"
#include "line_kinds.h"

#include <QCoreApplication>
#include <array>
#include <mutex>

namespace {

const char* const SituacaoAguardando =
    QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "ERP Disponível - Aguardando Retorno...");
const char* const SituacaoProcessando =
    QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "Processando Retorno...");

constexpr int IndiceEscrita = 98;       // DSR
constexpr int IndiceIdentificador = 99; // DTR
constexpr int Posicoes = 101;

// A failing call of the library.
struct FalhaOPC : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The first 100 characters of a name, as the zero-terminated 8-bit text the library takes.
QByteArray NomeOPC(const QString& nome) {
    return nome.left(100).toLatin1();
}

class LinhaAsuan : public LinhaAutomatica {
public:
    using LinhaAutomatica::LinhaAutomatica;

    bool Configura() override {
        QtdeTagLeitura = 31;
        try {
            biblioteca_.Carrega(BibliotecaOPC::Pasta());
            QVariant empresa;
            {
                std::lock_guard lock(t.Estado()->SecaoDados);
                empresa =
                    t.Estado()->Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).Value();
            }
            const ConsoleDaLinha::TagsPLC tags =
                t.Console.ParametrosPLC(empresa, t.Estado()->TextoEstacao());
            TagServer = tags.servidor;
            TagIdent = tags.identificador;
            TagRead = tags.leitura;
            TagWrite = tags.escrita;
        } catch (...) {
            // The failure's own message is not shown: the code says what failed.
            FalhaDeConfiguracao(ERROR_9994, LinhaSelecionada());
        }
        ConectaOPC(TagServer);
        AdicionaItemOPC(TagWrite, IndiceEscrita);
        AdicionaItemOPC(TagIdent, IndiceIdentificador);
        try {
            for (int i = 0; i <= QtdeTagLeitura; ++i)
                AdicionaItemOPC(TagRead + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'),
                                i);
        } catch (...) {
            FalhaDeConfiguracao(ERROR_9993, LinhaSelecionada());
        }
        return true;
    }

    QString Le() override {
        t.Console.Monitoragem(QStringLiteral(
            "Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
        QString dtr = QStringLiteral("0");
        {
            std::lock_guard lock(mutex_);
            if (desconectada_)
                return QString(); // the stop closed the connection meanwhile
            try {
                dtr = LeItem(IndiceIdentificador);
                falhaDTRRegistrada_ = false;
            } catch (const FalhaOPC&) {
                dtr = QStringLiteral("0");
                // One row per outage: the item is polled every turn, and a PLC that stays away
                // would otherwise fill the production log with the same error many times a
                // second.
                if (!falhaDTRRegistrada_)
                    t.vERRO = MensagemErro(ERROR_9996);
                falhaDTRRegistrada_ = true;
            }
        }
        t.Console.Monitoragem(QStringLiteral("Valor DTR = ") + dtr);
        if (dtr != QLatin1String("1")) {
            // Nothing new: the next turn asks again, after a short pause.
            t.Dorme(t.intervaloHandshake);
            return QString();
        }
        QString leitura;
        try {
            t.Console.Monitoragem(QStringLiteral("Try Balança DATA"));
            for (int i = 0; i <= QtdeTagLeitura; ++i) {
                QString valor;
                {
                    std::lock_guard lock(mutex_);
                    if (desconectada_)
                        return QString();
                    valor = LeItem(i);
                }
                if (!valor.isEmpty()) {
                    bool ok = false;
                    const int codigo = valor.toInt(&ok);
                    if (!ok || codigo < 0 || codigo > 0xFFFF)
                        throw FalhaOPC("valor de item inválido");
                    leitura.append(QChar(char16_t(codigo)));
                }
                t.Console.Monitoragem(
                    QStringLiteral("\"GetValue myitemdata%1\" : valor retornado ").arg(i) + valor);
            }
            t.Console.Monitoragem(QStringLiteral("String Lida Atual = ") + leitura);
            t.Console.Monitoragem(QStringLiteral("FStringAnterior = ") + t.FStringAnterior);
            if (leitura == t.FStringAnterior)
                leitura.clear();
            t.Console.Monitoragem(QStringLiteral("Valor Retorno Balanca: ") + leitura);
        } catch (const FalhaOPC&) {
            t.vERRO = MensagemErro(ERROR_9997);
        }
        return leitura;
    }

    void Aguardando() override {
        EscreveItemOPC(TagWrite, IndiceEscrita, QStringLiteral("1"));
        t.Console.MostraSituacao(SituacaoAguardando);
        t.Console.Monitoragem(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 1"));
    }

    void Sincronizar() override {
        EscreveItemOPC(TagWrite, IndiceEscrita, QStringLiteral("0"));
        t.Console.MostraSituacao(SituacaoProcessando);
        t.Console.Monitoragem(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0"));
        EscreveItemOPC(TagIdent, IndiceIdentificador, QStringLiteral("0"));
        t.Console.Monitoragem(QStringLiteral("DTR: ") + TagRead + QStringLiteral(" = 0"));
    }

    void AntesDeParar() override { EscreveItemOPC(TagWrite, IndiceEscrita, QStringLiteral("0")); }

    void DesconectarThread() override {
        std::lock_guard lock(mutex_);
        if (myconnectionhandle == -1)
            return;
        desconectada_ = true;
        try {
            const OpcClientApi& f = biblioteca_.Funcoes();
            for (qint32 item : std::as_const(itensAdicionados_))
                f.RemoveOPCItem(myconnectionhandle, mygrouphandle, item);
            f.RemoveOPCGroup(myconnectionhandle, mygrouphandle);
            f.DisconnectOPC(myconnectionhandle);
        } catch (...) {
            // A library that is not there has nothing to close.
        }
        itensAdicionados_.clear();
        mynumselecteditems = 0;
        myconnectionhandle = -1;
    }

private:
    // The line selected on the console (the log rows of the set-up name it).
    QVariant LinhaSelecionada() {
        std::lock_guard lock(t.Estado()->SecaoDados);
        return t.Estado()->Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).Value();
    }

    // A set-up step failed: its code, the console flagged, a log row for `linha`.
    void FalhaDeConfiguracao(CodigoErro codigo, const QVariant& linha) {
        t.vERRO = MensagemErro(codigo);
        t.Estado()->vErroThread = true;
        t.Estado()->vReiniciaThread = false;
        GravaLinhaDeConfiguracao(linha);
    }

    void GravaLinhaDeConfiguracao(const QVariant& linha) {
        const double chave = t.NovaChaveLog();
        db::Query& q = *t.Q_InsereProducao_Automatica;
        q.Close();
        // Every other column Null.
        for (db::Param& p : q.Params())
            p.SetValue(p.DataType(), QVariant());
        q.ParamByName(QStringLiteral("id_producao_automatica"))
            .SetValue(db::FieldType::Float, chave);
        q.ParamByName(QStringLiteral("id_linha_producao")).SetValue(db::FieldType::Float, linha);
        q.ParamByName(QStringLiteral("mensagem_erro")).SetAsString(t.vERRO);
        q.ExecSQL();
    }

    void ConectaOPC(const QString& servidor) {
        try {
            const OpcClientApi& f = biblioteca_.Funcoes();
            const QByteArray nome = NomeOPC(servidor);
            myenablebuf = true;
            mybuffer = 100;
            myrate = 0;
            mydeadband = 0;
            {
                std::lock_guard lock(mutex_);
                myconnectionhandle = f.ConnectOPC("", nome.constData(), myenablebuf ? -1 : 0);
                mygrouphandle = f.AddOPCGroup(myconnectionhandle, "", &myrate, &mydeadband);
                const int itens = qMin(100, int(f.NumberOfOPCItems(myconnectionhandle)));
                myitemlist.clear();
                for (int i = 1; i <= itens; ++i) {
                    std::array<char, 102> nomeItem{};
                    f.GetOPCItemName(myconnectionhandle, i - 1, nomeItem.data(), mybuffer);
                    myitemlist.append(QString::fromLatin1(nomeItem.data()).left(100));
                }
            }
            if (myconnectionhandle == -1) {
                DialogService::current().messageBox(MensagemErro(ERROR_9995), captionAdvertencia(),
                                                    DialogService::Warning, DialogService::Ok);
                t.Console.ParaProcesso();
                throw FalhaOPC("conexão recusada");
            }
        } catch (...) {
            t.vERRO = MensagemErro(ERROR_9995);
            t.Estado()->vErroThread = true;
            t.Estado()->vReiniciaThread = false;
        }
    }

    void AdicionaItemOPC(const QString& nome, int indice) {
        try {
            ++mynumselecteditems;
            const QByteArray item = NomeOPC(nome);
            const OpcClientApi& f = biblioteca_.Funcoes();
            qint32 handle = 0;
            {
                std::lock_guard lock(mutex_);
                handle = f.AddOPCItem(myconnectionhandle, mygrouphandle, item.constData());
            }
            if (mynumselecteditems - 1 < Posicoes)
                itens_[Vetor(indice)][mynumselecteditems - 1] = handle;
            if (handle == 0)
                throw FalhaOPC("item não adicionado");
            itensAdicionados_.append(handle);
        } catch (...) {
            t.vERRO = MensagemErro(ERROR_9996);
            t.Estado()->vErroThread = true;
            t.Estado()->vReiniciaThread = false;
            GravaLinhaDeConfiguracao(t.vLinhaProducao);
        }
    }

    // Writes the value to every position of the index (positions without an item pass handle
    // 0, which the library takes as no item). Failures of a write are not looked at.
    void EscreveItemOPC(const QString& /*tag*/, int indice, const QString& valor) {
        std::lock_guard lock(mutex_);
        if (myconnectionhandle == -1 || !biblioteca_.Carregada())
            return;
        const OpcClientApi& f = biblioteca_.Funcoes();
        OpcVariant v;
        opcVariantInit(&v);
        opcVariantSetText(&v, reinterpret_cast<const char16_t*>(valor.utf16()),
                          uint32_t(valor.size()));
        for (int p = 0; p < mynumselecteditems && p < Posicoes; ++p)
            f.WriteOPCItem(myconnectionhandle, mygrouphandle, itens_[Vetor(indice)][p], &v, 0);
        opcVariantClear(&v);
    }

    // The value of the items of an index, as text (empty for an empty value). Called with
    // mutex_ held; a failing read throws FalhaOPC.
    QString LeItem(int indice) {
        if (!biblioteca_.Carregada())
            throw FalhaOPC("biblioteca não carregada");
        const OpcClientApi& f = biblioteca_.Funcoes();
        OpcVariant valor;
        opcVariantInit(&valor);
        OpcFileTime momento{};
        qint32 qualidade = 0;
        // Every position, as the writes walk them: one holds the item, the others pass handle
        // 0, which the library answers without reading anything.
        for (int p = 0; p < mynumselecteditems && p < Posicoes; ++p) {
            const qint32 handle = itens_[Vetor(indice)][p];
            if (!f.ReadOPCItem(myconnectionhandle, mygrouphandle, handle, &valor, &momento,
                               &qualidade))
                throw FalhaOPC("leitura do item falhou");
        }
        myquality = qualidade;
        double data = 0;
        if (f.ConvertFileTimeToVBDate(&momento, &data))
            mytimestamp = data;
        const QString texto = TextoDoValor(valor);
        opcVariantClear(&valor);
        return texto;
    }

    static QString TextoDoValor(const OpcVariant& v) {
        switch (v.vt) {
        case OPC_VT_EMPTY:
        case OPC_VT_NULL:
            return QString();
        case OPC_VT_I1:
            return QString::number(v.value.cVal);
        case OPC_VT_UI1:
            return QString::number(v.value.bVal);
        case OPC_VT_I2:
            return QString::number(v.value.iVal);
        case OPC_VT_UI2:
            return QString::number(v.value.uiVal);
        case OPC_VT_I4:
        case OPC_VT_INT:
            return QString::number(v.value.lVal);
        case OPC_VT_UI4:
        case OPC_VT_UINT:
            return QString::number(v.value.ulVal);
        case OPC_VT_I8:
            return QString::number(v.value.llVal);
        case OPC_VT_UI8:
            return QString::number(v.value.ullVal);
        case OPC_VT_R4:
            return QString::number(double(v.value.fltVal));
        case OPC_VT_R8:
            return QString::number(v.value.dblVal);
        case OPC_VT_BSTR:
            return QString::fromUtf16(v.value.bstrVal, qsizetype(opcTextLength(v.value.bstrVal)));
        default:
            throw FalhaOPC("tipo de valor desconhecido");
        }
    }

    // The array of an index: 0-31 for the data tags, 32 for index 98, 33 for index 99.
    static int Vetor(int indice) {
        if (indice == IndiceEscrita)
            return 32;
        if (indice == IndiceIdentificador)
            return 33;
        return indice;
    }

    BibliotecaOPC biblioteca_;
    // Serialises the library calls of the two threads with the stop's disconnection.
    std::mutex mutex_;
    bool desconectada_ = false;
    // The DTR item's read failed and that failure was logged; cleared by the next good read.
    bool falhaDTRRegistrada_ = false;

    QString TagServer, TagIdent, TagRead, TagWrite;
    int QtdeTagLeitura = 31;
    qint32 myconnectionhandle = -1;
    qint32 mygrouphandle = 0;
    int mynumselecteditems = 0;
    // myitemhandle0 ... myitemhandle31, myitemhandle98, myitemhandle99.
    std::array<std::array<qint32, Posicoes>, 34> itens_{};
    QVector<qint32> itensAdicionados_;
    qint32 myquality = 0;
    double mytimestamp = 0;
    bool myenablebuf = true;
    qint32 mybuffer = 100;
    qint32 myrate = 0;
    float mydeadband = 0;
    QStringList myitemlist;
};

} // namespace

std::unique_ptr<LinhaAutomatica> CriaLinhaAsuan(TThreadLeitura& thread) {
    return std::make_unique<LinhaAsuan>(thread);
}
