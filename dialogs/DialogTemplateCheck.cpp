#include "dialogs/DialogTemplateCheck.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace
{
constexpr WORD kExtendedSignature = 0xFFFF;
constexpr size_t kItemSize = 18;           // DLGITEMTEMPLATE
constexpr size_t kExtendedItemSize = 24;   // DLGITEMTEMPLATEEX

// A walk over the template's bytes that fails once a read would pass the end.
class TemplateReader
{
public:
    TemplateReader(const void* data, size_t size) : m_bytes(static_cast<const uint8_t*>(data)), m_size(size) {}

    bool Skip(size_t bytes)
    {
        if (bytes > m_size - m_offset)
            return false;
        m_offset += bytes;
        return true;
    }
    template <class Value>
    bool Read(Value& value)
    {
        if (sizeof(Value) > m_size - m_offset)
            return false;
        std::memcpy(&value, m_bytes + m_offset, sizeof(Value));
        m_offset += sizeof(Value);
        return true;
    }
    bool Word(WORD& value) { return Read(value); }
    bool Dword(DWORD& value) { return Read(value); }
    // A null-terminated wide string.
    bool String()
    {
        for (WORD unit = 1; unit != 0;)
            if (!Word(unit))
                return false;
        return true;
    }
    // A menu, class or title: none (0), an ordinal after 0xFFFF, or a string.
    bool StringOrOrdinal()
    {
        WORD first = 0;
        if (!Word(first))
            return false;
        if (first == 0)
            return true;
        if (first == 0xFFFF)
            return Skip(sizeof(WORD));
        return String();
    }
    bool AlignToDword() { return Skip((4 - m_offset % 4) % 4); }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_offset = 0;
};

bool ControlsFit(TemplateReader& reader, WORD count, bool extended)
{
    for (WORD i = 0; i < count; ++i)
    {
        WORD extraBytes = 0;
        if (!reader.AlignToDword() || !reader.Skip(extended ? kExtendedItemSize : kItemSize) ||
            !reader.StringOrOrdinal() || !reader.StringOrOrdinal() || !reader.Word(extraBytes) ||
            !reader.Skip(extraBytes))
            return false;
    }
    return true;
}
} // namespace

bool DialogTemplateFits(const void* data, size_t size)
{
    if (!data)
        return false;
    TemplateReader reader(data, size);
    // The extended form starts with its version 1 and the signature; the
    // classic one with its style.
    WORD first = 0, second = 0;
    if (!reader.Word(first) || !reader.Word(second))
        return false;
    const bool extended = first == 1 && second == kExtendedSignature;
    DWORD style = MAKELONG(first, second);
    WORD count = 0;
    constexpr size_t kPlacement = 4 * sizeof(WORD); // x, y, cx, cy
    if (extended)
    {
        // helpID and exStyle, then the style and the control count.
        if (!reader.Skip(2 * sizeof(DWORD)) || !reader.Dword(style) || !reader.Word(count) ||
            !reader.Skip(kPlacement))
            return false;
    }
    else if (!reader.Skip(sizeof(DWORD)) || !reader.Word(count) || !reader.Skip(kPlacement))
    {
        return false;
    }

    if (!reader.StringOrOrdinal() || !reader.StringOrOrdinal() || !reader.String())
        return false;
    // The point size; the extended form adds weight, italic and character set.
    if ((style & DS_SETFONT) && (!reader.Skip(extended ? 3 * sizeof(WORD) : sizeof(WORD)) || !reader.String()))
        return false;
    return ControlsFit(reader, count, extended);
}
