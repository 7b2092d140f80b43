#pragma once

// A pseudo-terminal pair that plays a serial device (a scale, a barcode reader) for the code
// under test.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// A pseudo-terminal pair in raw mode: the test writes into `master`, the code under test opens
// the slave device as its serial port.
class PseudoTerminal {
public:
    PseudoTerminal() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        // A program the test starts must not inherit the pair: hangUp would then close the
        // master side in the test alone.
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        device = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal() {
        stopStreaming();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master >= 0 && !device.isEmpty(); }
    void write(const QByteArray& bytes) const {
        if (::write(master, bytes.constData(), size_t(bytes.size())) < 0) {
            // A full pseudo-terminal drops the frame, as a line with nobody listening does.
        }
    }
    // What the code under test sent out of the slave side.
    QByteArray readAvailable() const {
        QByteArray all;
        char buffer[1024];
        ssize_t n;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            all.append(buffer, qsizetype(n));
        return all;
    }
    // Plays a scale that keeps sending the same frame every few milliseconds.
    void startStreaming(const QByteArray& frame) {
        stopStreaming();
        running = true;
        streamer = std::thread([this, frame] {
            while (running) {
                write(frame);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    void stopStreaming() {
        running = false;
        if (streamer.joinable())
            streamer.join();
    }
    // Plays a device that vanishes (unplugged, switched off): the master side closes, and the
    // slave side hangs up.
    void hangUp() {
        stopStreaming();
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    // Makes the pair reachable as `linkPath` (a name the COMn mapping points at).
    bool linkAs(const QString& linkPath) const {
        QFile::remove(linkPath);
        return QFile::link(device, linkPath);
    }

    int master = -1;
    int slave = -1;
    QString device;

private:
    std::atomic<bool> running{false};
    std::thread streamer;
};
