// The PLC client library over Modbus TCP on loopback: how long one "Asuan" turn takes (the DTR
// read and the 32 data reads) and the DSR/DTR handshake writes, through the loader as the
// acquisition calls them. Prints turns per second and microseconds per call.
#include "acquisition/biblioteca_opc.h"
#include "modbus_server.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <vector>

// Times two loops against a Modbus TCP server of its own on loopback, through the same client
// functions the acquisition uses, and exits 1 if any call failed.
int main() {
    constexpr int Turnos = 2000;

    ModbusServer plc(1000);
    if (!plc.start("127.0.0.1", 0)) {
        std::fprintf(stderr, "bench_plc_client: %s\n", plc.error().c_str());
        return 1;
    }
    const char leitura[] = "0000012340000100001R1010%20800g";
    // Each character of the text goes into one holding register from address 0; `sizeof leitura -
    // 1` leaves out the terminating zero.
    plc.setValues(0, std::vector<uint16_t>(leitura, leitura + sizeof leitura - 1));
    // Register 99 is the one added below as the DTR item (HR99).
    plc.setValue(99, 1);

    BibliotecaOPC biblioteca;
    biblioteca.Carrega(QStringLiteral(WTCLIENT_DIR));
    const OpcClientApi& api = biblioteca.Funcoes();
    const std::string servidor = "modbus-tcp://127.0.0.1:" + std::to_string(plc.port());
    const int32_t conexao = api.ConnectOPC("", servidor.c_str(), -1);
    const int32_t grupo = api.AddOPCGroup(conexao, "", nullptr, nullptr);
    const int32_t dsr = api.AddOPCItem(conexao, grupo, "HR98");
    const int32_t dtr = api.AddOPCItem(conexao, grupo, "HR99");
    std::vector<int32_t> dados;
    // `i <= 31` gives the 32 data items, so a turn is 33 reads with the DTR one; this is the 33
    // used in the per-read figure.
    for (int i = 0; i <= 31; ++i)
        dados.push_back(api.AddOPCItem(conexao, grupo, ("HR0[" + std::to_string(i) + "]").c_str()));

    OpcVariant v;
    opcVariantInit(&v);
    OpcFileTime hora{};
    int32_t qualidade = 0;
    int falhas = 0;
    QElapsedTimer t;
    t.start();
    for (int turno = 0; turno < Turnos; ++turno) {
        // A call counts as failed whenever it returns anything but 1; the bool adds 0 or 1 to
        // `falhas`.
        falhas += api.ReadOPCItem(conexao, grupo, dtr, &v, &hora, &qualidade) != 1;
        for (int32_t item : dados)
            falhas += api.ReadOPCItem(conexao, grupo, item, &v, &hora, &qualidade) != 1;
    }
    const double segundosLeitura = double(t.nsecsElapsed()) / 1e9;

    OpcVariant um;
    OpcVariant zero;
    const char16_t textoUm = u'1';
    const char16_t textoZero = u'0';
    opcVariantSetText(&um, &textoUm, 1);
    opcVariantSetText(&zero, &textoZero, 1);
    t.restart();
    // Each turn writes DSR 0, DTR 0, DSR 1 in that order, three writes, hence the division by 3.0
    // when printing.
    for (int turno = 0; turno < Turnos; ++turno) {
        falhas += api.WriteOPCItem(conexao, grupo, dsr, &zero, 0) != 1;
        falhas += api.WriteOPCItem(conexao, grupo, dtr, &zero, 0) != 1;
        falhas += api.WriteOPCItem(conexao, grupo, dsr, &um, 0) != 1;
    }
    const double segundosEscrita = double(t.nsecsElapsed()) / 1e9;
    opcVariantClear(&um);
    opcVariantClear(&zero);
    api.DisconnectOPC(conexao);
    plc.stop();

    std::printf("reading turns (DTR + 32 data items): %d in %.3f s, %.0f turns/s, %.1f us per "
                "read\n",
                Turnos, segundosLeitura, Turnos / segundosLeitura,
                segundosLeitura * 1e6 / (Turnos * 33.0));
    std::printf("handshakes (DSR 0, DTR 0, DSR 1): %d in %.3f s, %.1f us per write\n", Turnos,
                segundosEscrita, segundosEscrita * 1e6 / (Turnos * 3.0));
    std::printf("failed calls: %d\n", falhas);
    return falhas == 0 ? 0 : 1;
}
