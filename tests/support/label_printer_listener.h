#pragma once

#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A network label printer on the loopback address: a thread accepts connections on a free port
// and keeps the bytes of each connection as one job.
class LabelPrinterListener {
public:
    LabelPrinterListener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname then reads the chosen one back
        // into addr.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            qFatal("cannot listen on the loopback address");
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LabelPrinterListener() {
        ::shutdown(listen_, SHUT_RDWR);
        thread_.join();
        ::close(listen_);
    }
    LabelPrinterListener(const LabelPrinterListener&) = delete;
    LabelPrinterListener& operator=(const LabelPrinterListener&) = delete;

    quint16 port() const { return port_; }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port_); }

    // Waits (up to 10 s) until `count` jobs have arrived; returns every job so far.
    QList<QByteArray> WaitForJobs(int count) {
        std::unique_lock lock(mutex_);
        // On timeout this returns fewer than count jobs, so the caller must check the size.
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return jobs_.size() >= count; });
        return jobs_;
    }
    QList<QByteArray> Jobs() {
        std::lock_guard lock(mutex_);
        return jobs_;
    }

private:
    void Serve() {
        for (;;) {
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client < 0)
                return;
            QByteArray job;
            char buffer[4096];
            // Connections are served one after another: a second client is not read until the
            // first closes its end.
            for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;)
                job.append(buffer, qsizetype(n));
            ::close(client);
            std::lock_guard lock(mutex_);
            jobs_.append(job);
            changed_.notify_all();
        }
    }

    int listen_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QList<QByteArray> jobs_;
};
