#include "custom_actions/CustomActionData.h"

#include <msiquery.h>

#include <vector>

std::wstring GetCustomActionData(MSIHANDLE install)
{
    // The first read only asks for the length: an empty value fits the one character.
    std::vector<wchar_t> buffer(1, L'\0');
    DWORD count = 1;
    if (MsiGetPropertyW(install, L"CustomActionData", buffer.data(), &count) != ERROR_MORE_DATA)
        return {};
    count += 1;
    buffer.assign(count, L'\0');
    if (MsiGetPropertyW(install, L"CustomActionData", buffer.data(), &count) != ERROR_SUCCESS)
        return {};
    return std::wstring(buffer.data());
}
