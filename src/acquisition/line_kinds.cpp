#include "line_kinds.h"

#include "acquisition_thread.h"
#include "db/format.h"

#include <QtGlobal>

QString TextoLeitura::CompletaZeros(const QString& texto, int tamanho) {
    if (texto.size() >= tamanho)
        return texto;
    return QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

QString TextoLeitura::NumeroCurto(double valor) {
    return db::floatToText(valor);
}

// Defined by each kind's file.
std::unique_ptr<LinhaAutomatica> CriaLinhaAplipack(TThreadLeitura& thread);
std::unique_ptr<LinhaAutomatica> CriaLinhaTorfresma(TThreadLeitura& thread);
std::unique_ptr<LinhaAutomatica> CriaLinhaAsuan(TThreadLeitura& thread);
std::unique_ptr<LinhaAutomatica> CriaLinhaSerial(TThreadLeitura& thread);

std::unique_ptr<LinhaAutomatica> CriaLinha(const QString& vEsteira, TThreadLeitura& thread) {
    if (vEsteira == QLatin1String("Aplipack"))
        return CriaLinhaAplipack(thread);
    if (vEsteira == QLatin1String("Torfresma"))
        return CriaLinhaTorfresma(thread);
    if (vEsteira == QLatin1String("Asuan"))
        return CriaLinhaAsuan(thread);
    return CriaLinhaSerial(thread);
}
