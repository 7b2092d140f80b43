#pragma once

/*
 * The binary interface of the PLC client library ("WTClient"): the eleven functions the
 * acquisition of an "Asuan" line calls, the value variant they exchange and the time stamp of a
 * read. Shared by the library (tools/wtclient) and its loader (BibliotecaOPC). Plain C and C++,
 * no Qt.
 *
 * File and names per platform:
 *   - 32-bit Windows: file "WTClient.dll", the standard (stdcall) calling convention and the
 *     decorated names the toolchain gives those functions ("_ConnectOPC@12": underscore, name,
 *     "@", bytes of arguments).
 *   - 64-bit Windows: "WTClient.dll", the platform's only convention, plain names ("ConnectOPC").
 *   - Elsewhere (ELF): "libWTClient.so", the C convention, plain names. An ELF symbol cannot be
 *     called "_ConnectOPC@12": the linker reads "@" in a symbol name as a version tag, and the
 *     dynamic linker would never hand it out under that name.
 *
 * Results:
 *   - Connection, group and item handles are positive; a failed connection is -1, a failed group
 *     or item addition 0.
 *   - The other functions answer 1 for success and 0 for a failure; a failure leaves the outputs
 *     as they were. Item handle 0 names no item: reading or writing it on a valid connection
 *     and group does nothing and succeeds, so a caller may walk positions that hold no item.
 *   - A lost connection fails the call that met it; the next call on that connection connects
 *     again first (and fails when it cannot).
 *   - Calls on one connection from several threads are serialised inside the library.
 *
 * Variants (OpcVariant): the layout of the OLE VARIANT for the kinds used here: empty,
 * integers, reals and text. Text is a length-prefixed UTF-16 string like the OLE one: the
 * pointer points at the characters, a 32-bit count of bytes (without the terminator) precedes
 * them, a 16-bit zero follows them.
 * Ownership: whoever makes a text variant frees it, with opcVariantSetText and opcVariantClear
 * below (they allocate and free in the caller's own runtime). The library only reads text it is
 * given, never frees a variant and never hands out text: a read overwrites the variant with an
 * integer or empty, so clear a variant that holds text before reading into it.
 */

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define OPC_CALL __stdcall
#define OPC_SYMBOL(name, argumentBytes) "_" #name "@" #argumentBytes
#else
#define OPC_CALL
#define OPC_SYMBOL(name, argumentBytes) #name
#endif

#if defined(_WIN32)
#define OPC_LIBRARY_FILE_NAME "WTClient.dll"
#else
#define OPC_LIBRARY_FILE_NAME "libWTClient.so"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Variant kinds (the OLE numbering). */
enum {
    OPC_VT_EMPTY = 0,
    OPC_VT_NULL = 1,
    OPC_VT_I2 = 2,
    OPC_VT_I4 = 3,
    OPC_VT_R4 = 4,
    OPC_VT_R8 = 5,
    OPC_VT_BSTR = 8,
    OPC_VT_I1 = 16,
    OPC_VT_UI1 = 17,
    OPC_VT_UI2 = 18,
    OPC_VT_UI4 = 19,
    OPC_VT_I8 = 20,
    OPC_VT_UI8 = 21,
    OPC_VT_INT = 22,
    OPC_VT_UINT = 23
};

/* Quality of a read (the OPC numbering). */
enum { OPC_QUALITY_BAD = 0x00, OPC_QUALITY_GOOD = 0xC0 };

typedef struct OpcVariant {
    uint16_t vt;
    uint16_t reserved1;
    uint16_t reserved2;
    uint16_t reserved3;
    union {
        int8_t cVal;
        uint8_t bVal;
        int16_t iVal;
        uint16_t uiVal;
        int32_t lVal;
        uint32_t ulVal;
        int64_t llVal;
        uint64_t ullVal;
        float fltVal;
        double dblVal;
        char16_t* bstrVal;
        void* record[2]; /* gives the union the OLE size */
    } value;
} OpcVariant;

/* 100-nanosecond intervals since 1 January 1601, UTC. */
typedef struct OpcFileTime {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
} OpcFileTime;

/* Connection handle, or -1. `bufferFlag`: -1 = buffered (the only mode; the flag is kept for
 * the callers). `machineName` empty = this machine. */
typedef int32_t(OPC_CALL* ConnectOPCFn)(const char* machineName, const char* serverName,
                                        int32_t bufferFlag);
/* Group handle, or 0. The update rate and dead band are accepted and left as they are. */
typedef int32_t(OPC_CALL* AddOPCGroupFn)(int32_t connection, const char* groupName,
                                         int32_t* updateRate, float* deadBand);
/* The number of items added on the connection so far (0 for an unknown connection). */
typedef int32_t(OPC_CALL* NumberOfOPCItemsFn)(int32_t connection);
/* Copies the name of item `index` (from 0, in order of addition) into `buffer`, zero-terminated
 * and cut to `bufferSize` - 1 bytes. */
typedef int32_t(OPC_CALL* GetOPCItemNameFn)(int32_t connection, int32_t index, char* buffer,
                                            int32_t bufferSize);
/* Item handle, or 0 for a name that is not an item of this library. */
typedef int32_t(OPC_CALL* AddOPCItemFn)(int32_t connection, int32_t group, const char* itemName);
/* Reads an item: the value (an integer, or empty for 0), the read time and the quality. */
typedef int32_t(OPC_CALL* ReadOPCItemFn)(int32_t connection, int32_t group, int32_t item,
                                         OpcVariant* value, OpcFileTime* timeStamp,
                                         int32_t* quality);
/* A file time as a date-time number of the local clock (days since 30/12/1899). */
typedef int32_t(OPC_CALL* ConvertFileTimeToVBDateFn)(const OpcFileTime* fileTime, double* date);
/* Writes an item: an integer, a whole real, a text holding a whole number, or empty (0).
 * `asynchronous` is accepted and ignored: every write completes before the call returns. */
typedef int32_t(OPC_CALL* WriteOPCItemFn)(int32_t connection, int32_t group, int32_t item,
                                          const OpcVariant* value, int32_t asynchronous);
typedef int32_t(OPC_CALL* RemoveOPCItemFn)(int32_t connection, int32_t group, int32_t item);
/* Removes the group and the items still in it. */
typedef int32_t(OPC_CALL* RemoveOPCGroupFn)(int32_t connection, int32_t group);
/* Closes the connection; its handle is no longer valid. */
typedef int32_t(OPC_CALL* DisconnectOPCFn)(int32_t connection);

/* The exported names. */
#define OPC_SYMBOL_CONNECT OPC_SYMBOL(ConnectOPC, 12)
#define OPC_SYMBOL_ADD_GROUP OPC_SYMBOL(AddOPCGroup, 16)
#define OPC_SYMBOL_NUMBER_OF_ITEMS OPC_SYMBOL(NumberOfOPCItems, 4)
#define OPC_SYMBOL_GET_ITEM_NAME OPC_SYMBOL(GetOPCItemName, 16)
#define OPC_SYMBOL_ADD_ITEM OPC_SYMBOL(AddOPCItem, 12)
#define OPC_SYMBOL_READ_ITEM OPC_SYMBOL(ReadOPCItem, 24)
#define OPC_SYMBOL_CONVERT_FILE_TIME OPC_SYMBOL(ConvertFileTimeToVBDate, 8)
#define OPC_SYMBOL_WRITE_ITEM OPC_SYMBOL(WriteOPCItem, 20)
#define OPC_SYMBOL_REMOVE_ITEM OPC_SYMBOL(RemoveOPCItem, 12)
#define OPC_SYMBOL_REMOVE_GROUP OPC_SYMBOL(RemoveOPCGroup, 8)
#define OPC_SYMBOL_DISCONNECT OPC_SYMBOL(DisconnectOPC, 4)

/* The whole interface, as the loader resolves it. */
typedef struct OpcClientApi {
    ConnectOPCFn ConnectOPC;
    AddOPCGroupFn AddOPCGroup;
    NumberOfOPCItemsFn NumberOfOPCItems;
    GetOPCItemNameFn GetOPCItemName;
    AddOPCItemFn AddOPCItem;
    ReadOPCItemFn ReadOPCItem;
    ConvertFileTimeToVBDateFn ConvertFileTimeToVBDate;
    WriteOPCItemFn WriteOPCItem;
    RemoveOPCItemFn RemoveOPCItem;
    RemoveOPCGroupFn RemoveOPCGroup;
    DisconnectOPCFn DisconnectOPC;
} OpcClientApi;

/* An empty variant. */
static inline void opcVariantInit(OpcVariant* v) {
    memset(v, 0, sizeof *v);
}

/* Frees the text a variant holds (when it holds text) and leaves it empty. */
static inline void opcVariantClear(OpcVariant* v) {
    if (v->vt == OPC_VT_BSTR && v->value.bstrVal)
        free((char*)v->value.bstrVal - sizeof(uint32_t));
    opcVariantInit(v);
}

/* Makes `v` (empty or cleared) hold a copy of `length` UTF-16 code units; 0 when out of memory. */
static inline int opcVariantSetText(OpcVariant* v, const char16_t* text, uint32_t length) {
    const uint32_t bytes = length * (uint32_t)sizeof(char16_t);
    char* block = (char*)malloc(sizeof(uint32_t) + bytes + sizeof(char16_t));
    if (!block)
        return 0;
    memcpy(block, &bytes, sizeof bytes);
    if (bytes)
        memcpy(block + sizeof(uint32_t), text, bytes);
    memset(block + sizeof(uint32_t) + bytes, 0, sizeof(char16_t));
    opcVariantInit(v);
    v->vt = OPC_VT_BSTR;
    v->value.bstrVal = (char16_t*)(block + sizeof(uint32_t));
    return 1;
}

/* The number of UTF-16 code units of a text variant's string (0 for a null string). */
static inline uint32_t opcTextLength(const char16_t* text) {
    uint32_t bytes = 0;
    if (!text)
        return 0;
    memcpy(&bytes, (const char*)text - sizeof(uint32_t), sizeof bytes);
    return bytes / (uint32_t)sizeof(char16_t);
}

#ifdef __cplusplus
}
#endif
