/*
 * Loads the engine's shared library at run time, resolves its one creating function and builds
 * engines through it. Library handle, function pointer and test factory sit in one static state,
 * so createPrintEngine yields an engine only after loadPrintEngine succeeded or a factory was
 * installed.
 */
#include "print_engine.h"

#include "atomic_file.h"

#include <QCoreApplication>
#include <QLibrary>

namespace platform {

namespace {

using CreateFn = TVPEngine* (*)(QWidget*);

struct EngineState {
    std::unique_ptr<QLibrary> library;
    CreateFn create = nullptr;
    std::function<std::unique_ptr<TVPEngine>(QWidget*)> factory;
};

EngineState& state()
{
    static EngineState s;
    return s;
}

} // namespace

bool loadPrintEngine(const QString& folder)
{
    EngineState& s = state();
    if (s.create)
        return true;
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    auto lib = std::make_unique<QLibrary>(dir + QLatin1Char('/') + QLatin1String(kPrintEngineLibrary));
    if (!lib->load())
        return false;
    auto fn = reinterpret_cast<CreateFn>(lib->resolve("quarlo_vpe_create"));
    if (!fn)
        return false;
    // Stored only once load and resolve have both succeeded, so a failed call leaves the state
    // unset and can be repeated, with another folder if need be.
    s.create = fn;
    s.library = std::move(lib);
    return true;
}

bool printEngineLoaded()
{
    return state().create != nullptr;
}

} // namespace platform

bool TVPEngine::WriteDoc(const QString& fileName, QString* error)
{
    const std::optional<QByteArray> bytes = DocBytes();
    // Checked before the file is touched: a document that cannot be made leaves an existing file
    // as it was.
    if (!bytes) {
        if (error)
            *error = QStringLiteral("the document could not be made");
        return false;
    }
    return platform::writeFileAtomic(fileName, *bytes, error);
}

namespace platform {

std::unique_ptr<TVPEngine> createPrintEngine(QWidget* parent)
{
    EngineState& s = state();
    // An installed factory wins even when the library is loaded.
    if (s.factory)
        return s.factory(parent);
    if (!s.create)
        return nullptr;
    return std::unique_ptr<TVPEngine>(s.create(parent));
}

void setPrintEngineFactory(std::function<std::unique_ptr<TVPEngine>(QWidget*)> factory)
{
    state().factory = std::move(factory);
}

} // namespace platform
