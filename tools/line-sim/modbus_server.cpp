/*
 * Serves a block of holding registers over Modbus TCP from a thread of its own, using one
 * libmodbus mapping that survives stop and start. start opens the listening socket and a wake-up
 * pipe, then launches serve, which polls the pipe, the listener and each client. stop and
 * dropClients only write a command byte to the pipe, so only the serving thread closes client
 * sockets. The mutex guards the mapping, the counter and the callback. Every change to the
 * registers, whether from a client or from setValues, notifies changed_, which is what waitUntil
 * waits on.
 */
#include "modbus_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <modbus/modbus.h>

namespace {

// The two commands the pipe carries to serve: end the loop, or close the connected clients and
// keep listening.
constexpr char kStop = 's';
constexpr char kDrop = 'd';

// Function codes that change holding registers. Only these make serve call the onWrite callback;
// write-and-read counts because it writes as well as reads.
bool isWriteFunction(uint8_t function) {
    return function == MODBUS_FC_WRITE_SINGLE_REGISTER ||
           function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS ||
           function == MODBUS_FC_MASK_WRITE_REGISTER ||
           function == MODBUS_FC_WRITE_AND_READ_REGISTERS;
}

} // namespace

// Only holding registers are allocated, registerCount_ of them. A failed allocation leaves
// mapping_ null, and start then reports it.
ModbusServer::ModbusServer(int registerCount) : registerCount_(registerCount) {
    mapping_ = modbus_mapping_new(0, 0, registerCount_, 0);
}

ModbusServer::~ModbusServer() {
    // stop runs first, so the serving thread has been joined before the mapping it uses is freed.
    stop();
    if (mapping_)
        modbus_mapping_free(mapping_);
}

bool ModbusServer::start(const std::string& host, int port) {
    // Starting a server that is already running stops it first. Clearing error_ means error() only
    // describes this call.
    stop();
    error_.clear();
    if (!mapping_) {
        error_ = "no memory for the registers";
        return false;
    }
    const std::string service = std::to_string(port);
    context_ = modbus_new_tcp_pi(host.c_str(), service.c_str());
    if (!context_) {
        error_ = std::string("bad address: ") + modbus_strerror(errno);
        return false;
    }
    // A client that stops half-way through a request does not hold the server.
    modbus_set_indication_timeout(context_, 1, 0);
    // The listening socket is closed by stop, separately from the context.
    listenSocket_ = modbus_tcp_pi_listen(context_, 8);
    if (listenSocket_ < 0) {
        error_ =
            std::string("cannot listen on ") + host + ":" + service + ": " + modbus_strerror(errno);
        modbus_free(context_);
        context_ = nullptr;
        return false;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Reads the bound port back, so port() gives the real port when 0 was asked for. If
    // getsockname fails, port_ keeps its previous value.
    if (getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        if (address.ss_family == AF_INET)
            port_ = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            port_ = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    int pipeEnds[2];
    // Because the read end is non-blocking, serve can drain every pending command in one loop that
    // ends when read returns -1. On failure the listener and the context are released, so the
    // server is left not running.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        ::close(listenSocket_);
        listenSocket_ = -1;
        modbus_free(context_);
        context_ = nullptr;
        return false;
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    // The thread starts only after every descriptor it reads is set. running() is true from this
    // point.
    thread_ = std::thread([this] { serve(); });
    return true;
}

// Does nothing when the server is not running. The thread is joined before the sockets are closed,
// so serve never polls a closed descriptor. The mapping and its values are kept.
void ModbusServer::stop() {
    if (!thread_.joinable())
        return;
    wake(kStop);
    thread_.join();
    ::close(listenSocket_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
    listenSocket_ = wakeRead_ = wakeWrite_ = -1;
    modbus_free(context_);
    context_ = nullptr;
}

bool ModbusServer::running() const {
    return thread_.joinable();
}

// When the server is not running the pipe is closed, so the call does nothing.
void ModbusServer::dropClients() {
    if (thread_.joinable())
        wake(kDrop);
}

void ModbusServer::wake(char command) {
    // The write is retried only when a signal interrupts it.
    while (::write(wakeWrite_, &command, 1) < 0 && errno == EINTR) {
    }
}

// The poll set is rebuilt on every pass, so index 0 is always the pipe, index 1 the listener, and
// index 2 onward the clients in list order.
void ModbusServer::serve() {
    std::vector<int> clients;
    uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
    auto closeClients = [&clients] {
        for (int s : clients)
            ::close(s);
        clients.clear();
    };
    for (;;) {
        std::vector<pollfd> watched;
        watched.push_back({wakeRead_, POLLIN, 0});
        watched.push_back({listenSocket_, POLLIN, 0});
        for (int s : clients)
            watched.push_back({s, POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Commands win over client traffic: any client data waiting in this pass is handled on the
        // next poll.
        if (watched[0].revents) {
            char command = 0;
            bool stopping = false;
            while (::read(wakeRead_, &command, 1) == 1) {
                if (command == kStop)
                    stopping = true;
                else if (command == kDrop)
                    closeClients();
            }
            if (stopping)
                break;
            continue; // the client list may have changed
        }
        if (watched[1].revents & POLLIN) {
            // A failed accept is ignored. A new client joins the poll set on the next pass.
            const int s = ::accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
            if (s >= 0)
                clients.push_back(s);
        }
        // Any event counts, including a hang-up or an error, which makes modbus_receive fail so
        // that the client is closed below.
        for (size_t i = 2; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            const int s = watched[i].fd;
            modbus_set_socket(context_, s);
            const int length = modbus_receive(context_, request);
            // A length of 0 leaves the client connected without a reply.
            if (length == 0)
                continue;
            bool served = false;
            bool wrote = false;
            if (length > 0) {
                std::function<void()> callback;
                {
                    std::lock_guard lock(mutex_);
                    // The reply is built with the mutex held, so a client never sees a change from
                    // setValues half-done. requests_ counts failed replies too.
                    served = modbus_reply(context_, request, length, mapping_) >= 0;
                    ++requests_;
                    const int header = modbus_get_header_length(context_);
                    // The function code is the first byte after the header whose length libmodbus
                    // reports.
                    wrote = isWriteFunction(request[header]);
                    // The callback is copied under the lock and called after the lock is released,
                    // so it may call value or setValues without deadlocking.
                    callback = onWrite_;
                }
                // Every request notifies, reads included; waitUntil simply checks its condition
                // again.
                changed_.notify_all();
                if (wrote && callback)
                    callback();
            }
            // A failed receive or a failed reply closes the client and removes it from the list.
            if (!served) {
                ::close(s);
                std::erase(clients, s);
            }
        }
    }
    // Reached on stop or on a poll error. The listener and the pipe are closed by stop, not here.
    closeClients();
}

uint16_t ModbusServer::value(int address) const {
    std::lock_guard lock(mutex_);
    // An address outside the range reads as 0 rather than failing.
    if (address < 0 || address >= registerCount_)
        return 0;
    return mapping_->tab_registers[address];
}

void ModbusServer::setValue(int address, uint16_t value) {
    setValues(address, {value});
}

void ModbusServer::setValues(int address, const std::vector<uint16_t>& values) {
    {
        std::lock_guard lock(mutex_);
        // Addresses are checked one by one: with 1000 registers, setValues(998, {1, 2, 3}) writes
        // 998 and 999 only. onWrite is not called; only client writes trigger it.
        for (size_t i = 0; i < values.size(); ++i) {
            const int at = address + int(i);
            if (at >= 0 && at < registerCount_)
                mapping_->tab_registers[at] = values[i];
        }
    }
    changed_.notify_all();
}

void ModbusServer::onWrite(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    onWrite_ = std::move(callback);
}

bool ModbusServer::waitUntil(const std::function<bool(const uint16_t* registers)>& condition,
                             std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // wait_for checks the condition before waiting, so it returns true at once when the condition
    // already holds. The condition runs with the mutex held, so it must not call value or
    // setValues.
    return changed_.wait_for(lock, timeout, [&] { return condition(mapping_->tab_registers); });
}

long ModbusServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}
