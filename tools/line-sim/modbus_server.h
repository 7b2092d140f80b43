#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

// A Modbus TCP server that plays a PLC's holding registers (libmodbus), serving any number of
// clients from one thread of its own. The registers outlive a stop: a server stopped and
// started again is a PLC that went away and came back with its memory.
//
// Thread-safe: the registers may be read and written from any thread while it serves.
class ModbusServer {
public:
    explicit ModbusServer(int registerCount = 1000);
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // Listens on host:port (port 0: a free port, see port()) and serves until stop(). False,
    // with error(), when it cannot listen.
    bool start(const std::string& host, int port);
    // Closes the listening socket and every client connection.
    void stop();
    bool running() const;
    int port() const { return port_; }
    const std::string& error() const { return error_; }

    // Closes the connected clients and keeps listening.
    void dropClients();

    uint16_t value(int address) const;
    void setValue(int address, uint16_t value);
    void setValues(int address, const std::vector<uint16_t>& values);

    // Called from the serving thread after each request that wrote registers.
    void onWrite(std::function<void()> callback);

    // Waits until `condition` holds for the registers (checked with them locked, after every
    // change) or the time passed; true when it holds.
    bool waitUntil(const std::function<bool(const uint16_t* registers)>& condition,
                   std::chrono::milliseconds timeout);

    // Requests answered since the server was made.
    long requests() const;

private:
    void serve();
    void wake(char command);

    int registerCount_;
    modbus_mapping_t* mapping_ = nullptr;
    modbus_t* context_ = nullptr;
    int listenSocket_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::string error_;
    std::thread thread_;

    mutable std::mutex mutex_; // the registers, the counters and the callback
    std::condition_variable changed_;
    std::function<void()> onWrite_;
    long requests_ = 0;
};
