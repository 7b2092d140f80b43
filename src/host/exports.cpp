// The three functions the host calls. None lets an exception through: a failure is handed to
// the library's exception handler (the error dialog once DBSync ran).

#include "common/exception_guard.h"
#include "library.h"

#include <sqlite3.h>

#if defined(__i386__)
#define PA_EXPORT extern "C" __attribute__((visibility("default"), regparm(3)))
#else
#define PA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
// Library load: the global objects, the short date format and the print lock.
struct LoadTime {
    LoadTime() {
        guarded([] { LibraryLoad(); });
    }
} loadTime;
} // namespace

PA_EXPORT void DBSync(void* /*ignored*/, void* hostHandle, void* /*ignored*/) {
    guarded([hostHandle] { LibraryDBSync(hostHandle); });
}

PA_EXPORT void Ex_F_ProducaoAutomatizada(void* /*ignored*/, unsigned char modal) {
    guarded([modal] { LibraryOpenConsole(modal != 0); });
}

PA_EXPORT void LibExit() {
    guarded([] { LibraryExit(); });
}
