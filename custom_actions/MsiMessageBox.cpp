#include "custom_actions/MsiMessageBox.h"

#include "custom_actions/MsiHandle.h"

#include <cwchar>

namespace
{
// The answer a user would get by pressing Enter, for the installer's silent mode.
int DefaultAnswer(UINT type)
{
    // The bit of value 4 is set for MB_YESNO and MB_RETRYCANCEL.
    if (type & 4)
        return (type & MB_DEFBUTTON2) ? IDNO : IDYES;
    if ((type & 3) == 0)
        return IDOK;
    if (type & MB_DEFBUTTON2)
        return IDNO;
    if (type & MB_DEFBUTTON3)
        return IDCANCEL;
    return IDYES;
}
} // namespace

int MsiMessageBox(MSIHANDLE install, const wchar_t* text, UINT type)
{
    wchar_t uiLevel[256] = {};
    DWORD count = 256;
    MsiGetPropertyW(install, L"UILevel", uiLevel, &count);
    if (std::wcscmp(uiLevel, L"2") == 0)
        return DefaultAnswer(type);

    const UniqueMsiHandle record(MsiCreateRecord(1));
    MsiRecordSetStringW(record.Get(), 0, text);
    const INSTALLMESSAGE kind = (type & MB_ICONINFORMATION) ? INSTALLMESSAGE_USER : INSTALLMESSAGE_WARNING;
    return MsiProcessMessage(install, static_cast<INSTALLMESSAGE>(kind | type), record.Get());
}
