// A PLC client library that has only its connection function: the loader must refuse it.

#include "acquisition/opc_client_api.h"

extern "C" __attribute__((visibility("default"))) int32_t ConnectOPC(const char*, const char*,
                                                                     int32_t) {
    return -1;
}
