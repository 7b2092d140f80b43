#pragma once
// The plug-in's entry points as a host resolves them from the loaded library.

#include <QLibrary>

#if defined(__i386__)
#define PA_CALL __attribute__((regparm(3)))
#else
#define PA_CALL
#endif

struct PluginEntryPoints {
    using DbSync = void PA_CALL (*)(void*, void*, void*);
    using Open = void PA_CALL (*)(void*, unsigned char);
    using LibExit = void PA_CALL (*)();

    explicit PluginEntryPoints(QLibrary& plugin)
        : dbSync(reinterpret_cast<DbSync>(plugin.resolve("DBSync"))),
          open(reinterpret_cast<Open>(plugin.resolve("Ex_F_ProducaoAutomatizada"))),
          libExit(reinterpret_cast<LibExit>(plugin.resolve("LibExit"))) {}

    // All three were found.
    bool resolved() const { return dbSync && open && libExit; }

    DbSync dbSync;
    Open open;
    LibExit libExit;
};
