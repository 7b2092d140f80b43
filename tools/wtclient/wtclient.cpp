// The PLC client library ("WTClient") over Modbus TCP: the eleven functions of
// acquisition/opc_client_api.h, talking to any PLC that serves holding registers.
//
// Server names: "modbus-tcp://HOST:PORT" with an optional "/UNIT" (0-255, default 255, the
// Modbus TCP unit for a device reached directly); HOST is a name, an IPv4 address or an IPv6
// address in brackets. Item names: "HR<n>" is holding register n (from 0), "HR<n>[i]" is
// register n + i. A register that holds 0 reads as an empty variant.

#include "acquisition/opc_client_api.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <modbus/modbus.h>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <sys/socket.h>
#endif

#if defined(_WIN32)
// extern "C" keeps each exported name unmangled, so a loader can look the function up by its plain
// name. On non-Windows builds, default visibility exports it from the shared library.
#define WTCLIENT_EXPORT extern "C" __declspec(dllexport)
#else
#define WTCLIENT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Modbus register addresses are 16-bit, so holding registers run from 0 to 65535. parseItem
// rejects any base plus index beyond this.
constexpr int kLastRegister = 65535;
// How long a request waits for the PLC's answer (and a connection for its acceptance).
constexpr uint32_t kResponseSeconds = 1;

// Result of parseServer. The port is kept as decimal text because modbus_new_tcp_pi takes a
// service string, and unit stays 255 unless the name ends in "/UNIT".
struct ServerAddress {
    std::string host;
    std::string port;
    int unit = 255;
};

bool allDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A decimal number of one to five digits, no greater than `max`.
std::optional<int> smallNumber(std::string_view text, int max) {
    // The five-digit limit keeps the accumulated value at most 99999, so the int below cannot
    // overflow before it is compared with max.
    if (!allDigits(text) || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    if (value > max)
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::optional<ServerAddress> parseServer(std::string_view name) {
    name = trimmed(name);
    constexpr std::string_view scheme = "modbus-tcp://";
    if (!startsWithNoCase(name, scheme))
        return std::nullopt;
    name.remove_prefix(scheme.size());
    ServerAddress address;
    // The unit is split off at the first slash before the host is examined. A slash with nothing
    // after it fails because allDigits rejects empty text.
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
        const auto unit = smallNumber(name.substr(slash + 1), 255);
        if (!unit)
            return std::nullopt;
        address.unit = *unit;
        name = name.substr(0, slash);
    }
    std::string_view host;
    std::string_view port;
    // Brackets let an IPv6 address keep its colons. The closing bracket must be followed directly
    // by ":" and a port.
    if (!name.empty() && name.front() == '[') {
        const size_t close = name.find(']');
        if (close == std::string_view::npos || close + 1 >= name.size() || name[close + 1] != ':')
            return std::nullopt;
        host = name.substr(1, close - 1);
        port = name.substr(close + 2);
    } else {
        const size_t colon = name.find(':');
        // Exactly one colon is allowed here, so an IPv6 address without brackets is rejected
        // rather than split at the wrong colon.
        if (colon == std::string_view::npos || name.find(':', colon + 1) != std::string_view::npos)
            return std::nullopt;
        host = name.substr(0, colon);
        port = name.substr(colon + 1);
    }
    const auto portNumber = smallNumber(port, 65535);
    if (host.empty() || !portNumber || *portNumber == 0)
        return std::nullopt;
    address.host = std::string(host);
    // Re-rendering the number strips leading zeros, so "0502" reaches libmodbus as "502". Port 0
    // was already rejected just above.
    address.port = std::to_string(*portNumber);
    return address;
}

// The register an item name refers to.
std::optional<int> parseItem(std::string_view name) {
    name = trimmed(name);
    // The "HR" prefix is case-sensitive and must be followed by at least one character, so "HR"
    // alone and "hr5" both fail.
    if (name.size() < 3 || name[0] != 'H' || name[1] != 'R')
        return std::nullopt;
    name.remove_prefix(2);
    int offset = 0;
    if (const size_t open = name.find('['); open != std::string_view::npos) {
        // The index must end the name: "HR1[2]x" fails here, and "HR[2]" fails below because its
        // base is empty.
        if (name.back() != ']')
            return std::nullopt;
        const auto index =
            smallNumber(name.substr(open + 1, name.size() - open - 2), kLastRegister);
        if (!index)
            return std::nullopt;
        offset = *index;
        name = name.substr(0, open);
    }
    const auto base = smallNumber(name, kLastRegister);
    // Example: "HR10[5]" gives base 10 plus offset 5, which is register 15. "HR65535[1]" fails
    // because the sum exceeds 65535.
    if (!base || *base + offset > kLastRegister)
        return std::nullopt;
    return *base + offset;
}

// The register value a variant asks to write.
std::optional<uint16_t> registerValue(const OpcVariant& v) {
    // Accepts -32768 through 65535, so both signed and unsigned 16-bit readings can be written.
    // For example, -1 becomes 65535 and 40000 stays 40000.
    auto fits = [](long long n) -> std::optional<uint16_t> {
        if (n < -32768 || n > 65535)
            return std::nullopt;
        return uint16_t(n); // negative numbers as their 16-bit two's complement
    };
    auto whole = [&](double d) -> std::optional<uint16_t> {
        // Fractions, infinities and NaN are refused rather than rounded: 3.0 writes 3, while 3.5
        // fails.
        if (!std::isfinite(d) || d != std::floor(d))
            return std::nullopt;
        return fits((long long)d);
    };
    switch (v.vt) {
    case OPC_VT_EMPTY:
        return uint16_t(0);
    case OPC_VT_I1:
        return fits(v.value.cVal);
    case OPC_VT_UI1:
        return fits(v.value.bVal);
    case OPC_VT_I2:
        return fits(v.value.iVal);
    case OPC_VT_UI2:
        return fits(v.value.uiVal);
    case OPC_VT_I4:
    case OPC_VT_INT:
        return fits(v.value.lVal);
    case OPC_VT_UI4:
    case OPC_VT_UINT:
        return fits(v.value.ulVal);
    case OPC_VT_I8:
        return fits(v.value.llVal);
    case OPC_VT_UI8:
        // The range is checked before the cast because a huge unsigned value would turn negative
        // as long long and could then pass fits. For example, 18446744073709551615 would otherwise
        // become -1.
        return v.value.ullVal > 65535 ? std::nullopt : fits((long long)v.value.ullVal);
    case OPC_VT_R4:
        return whole(v.value.fltVal);
    case OPC_VT_R8:
        return whole(v.value.dblVal);
    case OPC_VT_BSTR: {
        // A whole decimal number, blanks around it allowed.
        const char16_t* text = v.value.bstrVal;
        const uint32_t length = opcTextLength(text);
        std::string digits;
        for (uint32_t i = 0; i < length; ++i) {
            const char16_t c = text[i];
            // Any non-ASCII character fails the whole string. ASCII characters are copied one byte
            // each, so the narrow helpers can parse them.
            if (c > 0x7F)
                return std::nullopt;
            digits.push_back(char(c));
        }
        std::string_view number = trimmed(digits);
        bool negative = false;
        if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
            negative = number.front() == '-';
            number.remove_prefix(1);
        }
        // At most six digits keeps stoll well inside its range, so it cannot throw. A sign alone,
        // or a blank between sign and digits, fails allDigits. Example: " -5 " gives -5 and writes
        // 65531.
        if (!allDigits(number) || number.size() > 6)
            return std::nullopt;
        const long long n = std::stoll(std::string(number));
        return fits(negative ? -n : n);
    }
    default:
        return std::nullopt;
    }
}

// A connection to a port of this machine where nobody listens can meet itself: the system may
// pick the same port as the connection's own end, and every request would come back as its
// answer. Such a link is no PLC.
bool connectedToItself(int socket) {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
        return false;
    // The two addresses are compared byte for byte over their reported length. A negative socket,
    // or a failing lookup, counts as not connected to itself.
    return localLength == peerLength && std::memcmp(&local, &peer, localLength) == 0;
}

// One added item. handle is unique within its Connection, group is the group it was added to, name
// is the trimmed text that GetOPCItemName reports, and address is the register found by parseItem.
struct Item {
    int32_t handle;
    int32_t group;
    std::string name;
    int address;
};

// One connection to a PLC. Its calls are serialised by `mutex`; the link is opened again by
// the first call after it was lost.
struct Connection {
    std::mutex mutex;
    // context is null once close has run, after which link always fails. linked records whether
    // the TCP link is currently open on this context.
    modbus_t* context = nullptr;
    bool linked = false;
    std::vector<int32_t> groups;
    std::vector<Item> items; // in order of addition
    // Handles only grow, so a removed group or item handle is never handed out again by this
    // connection. Both counters start at 1, which leaves 0 free as the failure result of
    // AddOPCGroup and AddOPCItem.
    int32_t nextGroup = 1;
    int32_t nextItem = 1;

    ~Connection() { close(); }

    void close() {
        if (!context)
            return;
        if (linked)
            modbus_close(context);
        modbus_free(context);
        context = nullptr;
        linked = false;
    }

    // Opens the link lazily. It is called before each read or write, so a link dropped by failed
    // is retried by the next request. A link found looping back to itself is closed and counts as
    // not connected.
    bool link() {
        if (!context)
            return false;
        if (!linked) {
            linked = modbus_connect(context) == 0;
            if (linked && connectedToItself(modbus_get_socket(context))) {
                modbus_close(context);
                linked = false;
            }
        }
        return linked;
    }

    // After a failed request: an answer of the PLC that refuses the request leaves the link;
    // anything else (lost connection, time-out, garbled stream) drops it.
    void failed() {
        // errno is copied at once, before modbus_close can change it.
        const int error = errno;
        // libmodbus reports a device's exception response as MODBUS_ENOBASE plus the exception
        // code. This range covers those codes up to the gateway-target one.
        const bool refusal = error > MODBUS_ENOBASE && error <= EMBXGTAR;
        if (!refusal && linked) {
            modbus_close(context);
            linked = false;
        }
    }

    bool hasGroup(int32_t group) const {
        for (int32_t g : groups)
            if (g == group)
                return true;
        return false;
    }

    // Both handle and group must match, so an item handle looked up under another group of the
    // same connection is not found.
    const Item* item(int32_t group, int32_t handle) const {
        for (const Item& i : items)
            if (i.handle == handle && i.group == group)
                return &i;
        return nullptr;
    }
};

std::mutex registryMutex;
// Connections are held by shared_ptr so that a pointer returned by find keeps its Connection alive
// after DisconnectOPC removes it from the map.
std::map<int32_t, std::shared_ptr<Connection>> registry;
int32_t nextConnection = 1;

// Only the map lookup holds registryMutex. Each call then works under the connection's own mutex,
// so slow requests to one PLC do not block calls on another.
std::shared_ptr<Connection> find(int32_t handle) {
    std::lock_guard lock(registryMutex);
    const auto it = registry.find(handle);
    return it == registry.end() ? nullptr : it->second;
}

OpcFileTime fileTimeNow() {
    // 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
    constexpr uint64_t kEpochOffset = 116444736000000000ULL;
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    // Example: one second after 1970 gives 116444736010000000 ticks, which are then split into
    // their low and high 32-bit halves.
    const uint64_t ticks = kEpochOffset + uint64_t(since1970 / 100);
    return OpcFileTime{uint32_t(ticks & 0xFFFFFFFFu), uint32_t(ticks >> 32)};
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, so a leap day falls last.
    // Example: daysFromCivil(1970, 1, 1) gives era 4, yoe 369, doy 306 and doe 135080, and 4 ×
    // 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

WTCLIENT_EXPORT int32_t OPC_CALL ConnectOPC(const char* /*machineName*/, const char* serverName,
                                            int32_t /*bufferFlag*/) {
    if (!serverName)
        return -1;
    // machineName and bufferFlag are ignored; only the server name decides where to connect.
    const auto address = parseServer(serverName);
    if (!address)
        return -1;
    auto connection = std::make_shared<Connection>();
    connection->context = modbus_new_tcp_pi(address->host.c_str(), address->port.c_str());
    if (!connection->context)
        return -1;
    // The unit number is sent in every request on this context.
    modbus_set_slave(connection->context, address->unit);
    modbus_set_response_timeout(connection->context, kResponseSeconds, 0);
    // A server that cannot be reached now is never registered: connection is destroyed on return,
    // and its destructor frees the libmodbus context. Failures return -1, while handles count up
    // from 1.
    if (!connection->link())
        return -1;
    std::lock_guard lock(registryMutex);
    const int32_t handle = nextConnection++;
    registry.emplace(handle, std::move(connection));
    return handle;
}

WTCLIENT_EXPORT int32_t OPC_CALL AddOPCGroup(int32_t connection, const char* /*groupName*/,
                                             int32_t* /*updateRate*/, float* /*deadBand*/) {
    const auto c = find(connection);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    // Group numbers count from 1 within each connection. The name, update rate and dead band are
    // not used.
    const int32_t group = c->nextGroup++;
    c->groups.push_back(group);
    return group;
}

WTCLIENT_EXPORT int32_t OPC_CALL NumberOfOPCItems(int32_t connection) {
    const auto c = find(connection);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    return int32_t(c->items.size());
}

WTCLIENT_EXPORT int32_t OPC_CALL GetOPCItemName(int32_t connection, int32_t index, char* buffer,
                                                int32_t bufferSize) {
    const auto c = find(connection);
    if (!c || !buffer || bufferSize <= 0)
        return 0;
    std::lock_guard lock(c->mutex);
    if (index < 0 || size_t(index) >= c->items.size())
        return 0;
    const std::string& name = c->items[size_t(index)].name;
    // Copies at most bufferSize − 1 characters and always terminates the buffer. For example,
    // "HR100" in a buffer of 4 gives "HR1", and the call still returns 1.
    const size_t n = std::min(name.size(), size_t(bufferSize - 1));
    name.copy(buffer, n);
    buffer[n] = '\0';
    return 1;
}

WTCLIENT_EXPORT int32_t OPC_CALL AddOPCItem(int32_t connection, int32_t group,
                                            const char* itemName) {
    const auto c = find(connection);
    if (!c || !itemName)
        return 0;
    // The name is parsed before the connection lock is taken. The same register may be added
    // several times, each time under a new handle.
    const auto address = parseItem(itemName);
    if (!address)
        return 0;
    std::lock_guard lock(c->mutex);
    if (!c->hasGroup(group))
        return 0;
    const int32_t handle = c->nextItem++;
    c->items.push_back(Item{handle, group, std::string(trimmed(itemName)), *address});
    return handle;
}

WTCLIENT_EXPORT int32_t OPC_CALL ReadOPCItem(int32_t connection, int32_t group, int32_t item,
                                             OpcVariant* value, OpcFileTime* timeStamp,
                                             int32_t* quality) {
    const auto c = find(connection);
    if (!c || !value)
        return 0;
    std::lock_guard lock(c->mutex);
    if (!c->hasGroup(group))
        return 0;
    // Item 0 succeeds once the group exists, without sending a request and without touching value,
    // timeStamp or quality.
    if (item == 0)
        return 1;
    const Item* i = c->item(group, item);
    if (!i || !c->link())
        return 0;
    uint16_t word = 0;
    // The lock stays held across the network request, so other calls on this connection wait up to
    // the response timeout. On failure, value is left as it was.
    if (modbus_read_registers(c->context, i->address, 1, &word) != 1) {
        c->failed();
        return 0;
    }
    opcVariantInit(value);
    if (word != 0) {
        // The register is read as unsigned, so a value written as -1 reads back as 65535.
        value->vt = OPC_VT_I4;
        value->value.lVal = word;
    }
    if (timeStamp)
        *timeStamp = fileTimeNow();
    if (quality)
        *quality = OPC_QUALITY_GOOD;
    return 1;
}

WTCLIENT_EXPORT int32_t OPC_CALL ConvertFileTimeToVBDate(const OpcFileTime* fileTime,
                                                         double* date) {
    if (!fileTime || !date)
        return 0;
    constexpr uint64_t kEpochOffset = 116444736000000000ULL;
    const uint64_t ticks = (uint64_t(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    // Times before 1970 are refused, so since1970 below never wraps.
    if (ticks < kEpochOffset)
        return 0;
    const uint64_t since1970 = ticks - kEpochOffset;
    const time_t seconds = time_t(since1970 / 10000000u);
    const double fraction = double(since1970 % 10000000u) / 1e7;
    std::tm local{};
#if defined(_WIN32)
    if (localtime_s(&local, &seconds) != 0)
        return 0;
#else
    if (!localtime_r(&seconds, &local))
        return 0;
#endif
    // Counting from 1899-12-30 puts 1970-01-01 at day 25569, so local noon on that day gives
    // 25569.5.
    const long long days =
        daysFromCivil(local.tm_year + 1900LL, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) -
        daysFromCivil(1899, 12, 30);
    const double secondsOfDay =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    *date = double(days) + secondsOfDay / 86400.0;
    return 1;
}

WTCLIENT_EXPORT int32_t OPC_CALL WriteOPCItem(int32_t connection, int32_t group, int32_t item,
                                              const OpcVariant* value, int32_t /*asynchronous*/) {
    const auto c = find(connection);
    if (!c || !value)
        return 0;
    // The value is converted before the lock is taken, but a failed conversion is reported only
    // after the group and item checks. As a result, item 0 returns 1 even for a value that cannot
    // be written.
    const auto word = registerValue(*value);
    std::lock_guard lock(c->mutex);
    if (!c->hasGroup(group))
        return 0;
    if (item == 0)
        return 1;
    const Item* i = c->item(group, item);
    if (!i || !word || !c->link())
        return 0;
    // The write is always synchronous; the asynchronous flag is ignored.
    if (modbus_write_register(c->context, i->address, *word) != 1) {
        c->failed();
        return 0;
    }
    return 1;
}

WTCLIENT_EXPORT int32_t OPC_CALL RemoveOPCItem(int32_t connection, int32_t group, int32_t item) {
    const auto c = find(connection);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    // Erasing keeps the remaining items in their order of addition, so later indexes in
    // GetOPCItemName shift down by one.
    for (auto it = c->items.begin(); it != c->items.end(); ++it) {
        if (it->handle == item && it->group == group) {
            c->items.erase(it);
            return 1;
        }
    }
    return 0;
}

WTCLIENT_EXPORT int32_t OPC_CALL RemoveOPCGroup(int32_t connection, int32_t group) {
    const auto c = find(connection);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    if (!c->hasGroup(group))
        return 0;
    std::erase(c->groups, group);
    // Every item of the removed group goes with it, so reads and writes of those item handles fail
    // afterwards.
    std::erase_if(c->items, [group](const Item& i) { return i.group == group; });
    return 1;
}

WTCLIENT_EXPORT int32_t OPC_CALL DisconnectOPC(int32_t connection) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(registryMutex);
        const auto it = registry.find(connection);
        if (it == registry.end())
            return 0;
        // Leaving the map first means no new call can find this handle. Calls that already hold
        // the pointer keep the Connection alive.
        c = std::move(it->second);
        registry.erase(it);
    }
    // A call of another thread still running on it finishes first.
    std::lock_guard lock(c->mutex);
    // After close the context is null, so a read or write still waiting on this connection fails
    // in link and returns 0.
    c->close();
    return 1;
}

// The exported functions are exactly the interface's.
static_assert(std::is_same_v<decltype(&ConnectOPC), ConnectOPCFn>);
static_assert(std::is_same_v<decltype(&AddOPCGroup), AddOPCGroupFn>);
static_assert(std::is_same_v<decltype(&NumberOfOPCItems), NumberOfOPCItemsFn>);
static_assert(std::is_same_v<decltype(&GetOPCItemName), GetOPCItemNameFn>);
static_assert(std::is_same_v<decltype(&AddOPCItem), AddOPCItemFn>);
static_assert(std::is_same_v<decltype(&ReadOPCItem), ReadOPCItemFn>);
static_assert(std::is_same_v<decltype(&ConvertFileTimeToVBDate), ConvertFileTimeToVBDateFn>);
static_assert(std::is_same_v<decltype(&WriteOPCItem), WriteOPCItemFn>);
static_assert(std::is_same_v<decltype(&RemoveOPCItem), RemoveOPCItemFn>);
static_assert(std::is_same_v<decltype(&RemoveOPCGroup), RemoveOPCGroupFn>);
static_assert(std::is_same_v<decltype(&DisconnectOPC), DisconnectOPCFn>);
