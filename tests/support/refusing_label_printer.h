#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A network label printer on the loopback address that refuses some of the time: after every
// `aceitos` jobs it stops listening for `recusa`, so that the labels sent meanwhile find the
// connection refused, then listens again on the same port. Each accepted connection's bytes are
// one job.
class RefusingLabelPrinter {
public:
    RefusingLabelPrinter(int aceitos, std::chrono::milliseconds recusa)
        : aceitos_(aceitos), recusa_(recusa) {
        if (::pipe(parar_) != 0 || !Escuta())
            qFatal("cannot listen on the loopback address");
        thread_ = std::thread([this] { Serve(); });
    }
    ~RefusingLabelPrinter() {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(parar_[1], &c, 1);
        thread_.join();
        if (listen_ >= 0)
            ::close(listen_);
        ::close(parar_[0]);
        ::close(parar_[1]);
    }
    RefusingLabelPrinter(const RefusingLabelPrinter&) = delete;
    RefusingLabelPrinter& operator=(const RefusingLabelPrinter&) = delete;

    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port_); }

    QList<QByteArray> Jobs() {
        std::lock_guard lock(mutex_);
        return jobs_;
    }
    // How many times it stopped listening.
    int Refusals() {
        std::lock_guard lock(mutex_);
        return recusas_;
    }

private:
    bool Escuta() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int sim = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port_);
        socklen_t len = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return false;
        port_ = ntohs(addr.sin_port);
        return true;
    }
    enum Espera { Parar, Tempo, Pronto };
    // Waits up to `ms` (-1: no limit) for `fd` (-1: none) to be readable, or for the stop.
    Espera Aguarda(int fd, int ms) {
        pollfd fds[2] = {{parar_[0], POLLIN, 0}, {fd, POLLIN, 0}};
        const int n = ::poll(fds, fd >= 0 ? 2 : 1, ms);
        if (n > 0 && (fds[0].revents & POLLIN))
            return Parar;
        return n > 0 ? Pronto : Tempo;
    }
    void Serve() {
        for (int desdeRecusa = 0;;) {
            if (desdeRecusa == aceitos_) {
                ::close(listen_);
                listen_ = -1;
                {
                    std::lock_guard lock(mutex_);
                    ++recusas_;
                }
                if (Aguarda(-1, int(recusa_.count())) == Parar)
                    return;
                // The port may be taken meanwhile: then the printer stays away.
                if (!Escuta())
                    return;
                desdeRecusa = 0;
            }
            if (Aguarda(listen_, -1) == Parar)
                return;
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client < 0)
                continue;
            QByteArray job;
            char buffer[4096];
            // A sender that stays silent for 10 s has ended its job.
            for (ssize_t n; Aguarda(client, 10000) == Pronto &&
                            (n = ::read(client, buffer, sizeof buffer)) > 0;)
                job.append(buffer, qsizetype(n));
            ::close(client);
            std::lock_guard lock(mutex_);
            jobs_.append(job);
            ++desdeRecusa;
        }
    }

    int aceitos_;
    std::chrono::milliseconds recusa_;
    int listen_ = -1;
    int parar_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    QList<QByteArray> jobs_;
    int recusas_ = 0;
};
