/*
 * Runs a scope of code under the library's own activation context. The first scope in the process
 * makes the one shared context; each scope then activates it on entry and deactivates it on exit.
 * The outcome of making it is kept, so a failure is not tried again and later scopes report
 * inactive too.
 */
#include "core/LibraryActivation.h"

#include "core/Holders.h"
#include "core/InitOrder.h"
#include "core/Module.h"

#include <mutex>

namespace
{
// The context, made on first use and released at unload. A module without a
// manifest leaves it null: its calls run under the process's default context,
// as the SDK's isolation-aware wrappers do.
class LibraryContext
{
public:
    constexpr LibraryContext() = default;

    // False when the context could not be made.
    bool Get(HANDLE& context)
    {
        std::call_once(m_once, [this] { Make(); });
        context = m_context.Get();
        return m_usable;
    }

private:
    static HMODULE ManifestModule()
    {
        if (g_hModule)
            return g_hModule;
        HMODULE self = nullptr;
        // Looks the module up by an address inside it and leaves its reference count alone, so
        // there is nothing to free.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<const wchar_t*>(&ManifestModule), &self);
        return self;
    }

    void Make()
    {
        const HMODULE module = ManifestModule();
        // The extra, zeroed character keeps the path terminated even if the call fills all
        // MAX_PATH characters.
        wchar_t path[MAX_PATH + 1] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        ACTCTXW request = {};
        request.cbSize = sizeof(request);
        request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.hModule = module;
        request.lpSource = path;
        request.lpResourceName = ISOLATIONAWARE_NOSTATICIMPORT_MANIFEST_RESOURCE_ID;
        const HANDLE context = CreateActCtxW(&request);
        if (context != INVALID_HANDLE_VALUE)
        {
            m_context.Reset(context);
            m_usable = true;
            return;
        }
        // These four errors mean that the module has no such manifest, which counts as usable with
        // a null context; any other error makes every scope inactive.
        switch (GetLastError())
        {
        case ERROR_RESOURCE_DATA_NOT_FOUND:
        case ERROR_RESOURCE_TYPE_NOT_FOUND:
        case ERROR_RESOURCE_NAME_NOT_FOUND:
        case ERROR_RESOURCE_LANG_NOT_FOUND:
            m_usable = true;
            break;
        default:
            m_usable = false;
        }
    }

    std::once_flag m_once;
    UniqueActCtx m_context;
    bool m_usable = false;
};

LibraryContext s_libraryContext GLINT_INIT_ORDER(INIT_ORDER_LIBRARY_CONTEXT);
} // namespace

LibraryActivation::LibraryActivation()
{
    HANDLE context;
    if (!s_libraryContext.Get(context))
        return;
    if (!context)
    {
        // Active without an activation: m_activated stays false, so the destructor has no cookie
        // to give back.
        m_active = true;
        return;
    }
    m_activated = ActivateActCtx(context, &m_cookie) != FALSE;
    m_active = m_activated;
}

LibraryActivation::~LibraryActivation()
{
    // Activations form a stack per thread, so a scope must end on the thread that began it,
    // innermost first.
    if (m_activated)
        DeactivateActCtx(0, m_cookie);
}
