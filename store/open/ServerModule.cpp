#include "store/open/ServerModule.h"

#include "errors/Error.h"
#include "store/postgres/PostgresEngine.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <link.h>
#include <utility>

namespace tarvik {
namespace {

QString moduleMissing(const QString& detail)
{
    return QStringLiteral("Справочник на сервере недоступен: не загружается библиотека PostgreSQL (пакет libpq5): %1")
        .arg(detail);
}

}  // namespace

ServerModule::ServerModule(QByteArray file) : file_(std::move(file)) {}

void* ServerModule::handle()
{
    std::lock_guard<std::mutex> lock(loading_);
    if (!handle_) {
        // RTLD_NOW: a libpq without a function the engine calls fails here,
        // not in the middle of a statement.
        handle_ = dlopen(file_.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw Error(moduleMissing(QString::fromLocal8Bit(dlerror())));
    }
    return handle_;
}

void* ServerModule::entry(const char* name)
{
    void* const module = handle();
    void* const found = dlsym(module, name);
    if (!found)
        throw Error(moduleMissing(QString::fromLocal8Bit(dlerror())));
    return found;
}

Engine& ServerModule::engine()
{
    Engine* const found = engine_.load();
    if (found)
        return *found;
    Engine* const given = reinterpret_cast<decltype(&tarvikServerEngine)>(entry(kServerEngineEntry))();
    engine_.store(given);
    return *given;
}

namespace {

constexpr const char* kModule = "libtarvik-postgres.so";

// The module sits beside the store core, libtarvik-store.so, which the
// program has loaded already (by its RUNPATH), in the build tree and
// installed alike. It is named by its path: a plain name would be looked
// for through the RUNPATH of whatever calls dlopen, which under the address
// sanitizer is the sanitizer's own library.
QByteArray besideStoreCore()
{
    void* const core = dlopen("libtarvik-store.so", RTLD_LAZY | RTLD_NOLOAD);
    if (!core)
        return kModule;
    link_map* loaded = nullptr;
    QByteArray path = kModule;
    if (dlinfo(core, RTLD_DI_LINKMAP, &loaded) == 0 && loaded)
        path = QFile::encodeName(QFileInfo(QFile::decodeName(loaded->l_name)).absolutePath()) + '/' + kModule;
    dlclose(core);
    return path;
}

}  // namespace

ServerModule& serverModule()
{
    static ServerModule module(besideStoreCore());
    return module;
}

}  // namespace tarvik
