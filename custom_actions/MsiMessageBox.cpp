#include "custom_actions/MsiMessageBox.h"

#include <msiquery.h>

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

    const MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, text);
    const INSTALLMESSAGE kind = (type & MB_ICONINFORMATION) ? INSTALLMESSAGE_USER : INSTALLMESSAGE_WARNING;
    const int result = MsiProcessMessage(install, static_cast<INSTALLMESSAGE>(kind | type), record);
    MsiCloseHandle(record);
    return result;
}
