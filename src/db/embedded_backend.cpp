/*
 * Adapts the embedded plant engine to the Backend interface: statements, scripts and savepoints
 * pass straight to the engine session. When the back end goes, it either closes the plant file it
 * owns or uninstalls the engine from a handle it borrowed.
 */
#include "backend.h"

#include "engine/internal.h"
#include "engine/plant.h"

namespace db {

namespace {

class EmbeddedSavepoint final : public BackendSavepoint {
public:
    EmbeddedSavepoint(engine::Session& session, const QString& name) : savepoint_(session, name) {}
    void Release() override { savepoint_.Release(); }
    void Rollback() override { savepoint_.Rollback(); }
    void Dismiss() override { savepoint_.Dismiss(); }

private:
    engine::Savepoint savepoint_;
};

class Embedded final : public Backend {
public:
    Embedded(sqlite3* handle, bool owned, engine::Session& session)
        : handle_(handle), owned_(owned), session_(session) {}
    // An owned handle is closed here; a borrowed one stays open for its owner, with only the
    // engine removed.
    ~Embedded() override {
        if (owned_)
            engine::closePlantFile(handle_);
        else
            engine::uninstall(handle_);
    }
    Kind ServerKind() const override { return Kind::Embedded; }
    Rows Run(const QString& sql, const Binder& binder) override {
        return session_.run(sql, binder);
    }
    void RunScript(const QString& script) override { session_.runScript(script); }
    std::unique_ptr<BackendSavepoint> Begin(const QString& name) override {
        return std::make_unique<EmbeddedSavepoint>(session_, name);
    }
    void* NativeHandle() const override { return handle_; }
    bool Owned() const override { return owned_; }

private:
    sqlite3* handle_;
    bool owned_;
    // Held by reference: the session belongs to the handle and must outlive this back end.
    engine::Session& session_;
};

} // namespace

std::unique_ptr<Backend> EmbeddedBackend(sqlite3* handle, bool owned, engine::Session& session) {
    return std::make_unique<Embedded>(handle, owned, session);
}

} // namespace db
