/*
 * Maps a line's supplier name to the LinhaAutomatica implementation that handles that supplier's
 * protocol.
 */
#include "line_kinds.h"

#include "acquisition_thread.h"

#include <QtGlobal>

// Defined by each kind's file.
std::unique_ptr<LinhaAutomatica> CriaLinhaAplipack(TThreadLeitura& thread);
std::unique_ptr<LinhaAutomatica> CriaLinhaTorfresma(TThreadLeitura& thread);
std::unique_ptr<LinhaAutomatica> CriaLinhaAsuan(TThreadLeitura& thread);
std::unique_ptr<LinhaAutomatica> CriaLinhaSerial(TThreadLeitura& thread);

// The names are compared exactly and case-sensitively. Any other text, including an empty one,
// gets the serial line.
std::unique_ptr<LinhaAutomatica> CriaLinha(const QString& vEsteira, TThreadLeitura& thread) {
    if (vEsteira == QLatin1String("Aplipack"))
        return CriaLinhaAplipack(thread);
    if (vEsteira == QLatin1String("Torfresma"))
        return CriaLinhaTorfresma(thread);
    if (vEsteira == QLatin1String("Asuan"))
        return CriaLinhaAsuan(thread);
    return CriaLinhaSerial(thread);
}
