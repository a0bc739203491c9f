#include "ui/CommonControls.h"

#include "core/LibraryActivation.h"

namespace
{
HMODULE CommonControlsModule()
{
    // Loaded once per process (thread-safe static initialisation). Under the
    // library's context the load gives version 6; without it, the system's
    // default version. Never freed: image lists may be destroyed as late as
    // the library's own unload.
    static const HMODULE module = [] {
        LibraryActivation activation;
        return LoadLibraryW(L"comctl32.dll");
    }();
    return module;
}
} // namespace

void* CommonControlsEntry(const char* name)
{
    const HMODULE module = CommonControlsModule();
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

bool InitCommonControlClasses(DWORD classes)
{
    using InitFunction = BOOL WINAPI(const INITCOMMONCONTROLSEX*);
    auto* const init = CommonControlsFunction<InitFunction>("InitCommonControlsEx");
    const INITCOMMONCONTROLSEX request = {sizeof(INITCOMMONCONTROLSEX), classes};
    return init && init(&request);
}
