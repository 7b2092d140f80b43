#pragma once

#include <QString>
#include <memory>

class TThreadLeitura;

// One kind of automated line, as the acquisition thread uses it: its set-up, its reading, the
// console effects of its queued methods, its stop. Each supplier's protocol is one class:
//
//   "Aplipack"   LinhaAplipack  (aplipack_line.cpp)   the supplier's server sends messages to
//                                                     our client socket
//   "Torfresma"  LinhaTorfresma (torfresma_line.cpp)  the supplier connects to our server
//                                                     socket; answered "200: ..." / "400: ..."
//   "Asuan"      LinhaAsuan     (asuan_line.cpp)      a PLC through the PLC client library:
//                                                     DTR/DSR handshake, 32 data items
//   any other    LinhaSerial    (serial_line.cpp)     serial barcode reader and a serial or
//                                                     network scale
//
// Configura, Aguardando, Sincronizar, AntesDeParar and DesconectarThread run on the main thread;
// Le runs on the acquisition thread.
class LinhaAutomatica {
public:
    explicit LinhaAutomatica(TThreadLeitura& thread) : t(thread) {}
    virtual ~LinhaAutomatica() = default;
    LinhaAutomatica(const LinhaAutomatica&) = delete;
    LinhaAutomatica& operator=(const LinhaAutomatica&) = delete;

    // The line's connections; false when the set-up was abandoned (the thread is not started).
    virtual bool Configura() = 0;
    // The next reading text, or empty; may set the thread's vERRO. Returns at once when the
    // thread is asked to terminate.
    virtual QString Le() = 0;
    // The console shows that the system waits for the next box.
    virtual void Aguardando() = 0;
    // The console shows that a reading is being processed.
    virtual void Sincronizar() = 0;
    // The console's stop, before DesconectarThread.
    virtual void AntesDeParar() {}
    // Closes the supplier's connections.
    virtual void DesconectarThread() = 0;
    // The answer to the line after a processed reading (only "Torfresma" answers).
    virtual void Responde(const QString& resposta) { (void)resposta; }

protected:
    TThreadLeitura& t;
};

// The line of a supplier (vEsteira).
std::unique_ptr<LinhaAutomatica> CriaLinha(const QString& vEsteira, TThreadLeitura& thread);
