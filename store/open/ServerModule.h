#pragma once

#include "store/Engine.h"

#include <QByteArray>
#include <atomic>
#include <mutex>

namespace tarvik {

// The server engine's shared object, loaded on first use, so that a process
// that never opens a server directory never maps libpq nor the TLS,
// Kerberos and LDAP libraries it brings. A load that fails (the module or
// libpq missing) raises the store's error and leaves nothing behind: the
// next use tries again. A loaded module stays for the life of the process.
class ServerModule {
public:
    // `file` is the module's path (or a file name for the dynamic linker
    // to look for).
    explicit ServerModule(QByteArray file);
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    Engine& engine();
    // The module's C entry point `name`, to be cast to its own type.
    void* entry(const char* name);

private:
    void* handle();

    QByteArray file_;
    std::mutex loading_;
    void* handle_ = nullptr;  // Not owned: the module is never unloaded.
    std::atomic<Engine*> engine_ = nullptr;  // Not owned: the module's own.
};

// The program's server module: libtarvik-postgres.so beside the store core.
ServerModule& serverModule();

}  // namespace tarvik
