#pragma once
// Dialog templates built in memory for the dialog tests: a header with a
// caption and the shell font, and controls of the dialog manager's classes.
#include <windows.h>

#include <string>
#include <vector>

struct TemplateControl
{
    WORD classAtom; // 0x0080 button, 0x0081 edit, 0x0082 static, ...; 0: className
    const wchar_t* className;
    const wchar_t* text;
    WORD id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};

class DialogTemplate
{
public:
    explicit DialogTemplate(const wchar_t* caption, const std::vector<TemplateControl>& controls = {},
                            DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT)
    {
        Align();
        DLGTEMPLATE header = {};
        header.style = style;
        header.cdit = static_cast<WORD>(controls.size());
        header.cx = 200;
        header.cy = 100;
        Append(&header, sizeof(header));
        AppendWord(0); // no menu
        AppendWord(0); // the dialog class
        AppendText(caption);
        if (style & DS_SETFONT)
        {
            AppendWord(8);
            AppendText(L"MS Shell Dlg");
        }
        for (const TemplateControl& control : controls)
        {
            Align();
            DLGITEMTEMPLATE item = {};
            item.style = control.style | WS_CHILD | WS_VISIBLE;
            item.dwExtendedStyle = control.exStyle;
            item.x = control.x;
            item.y = control.y;
            item.cx = control.cx;
            item.cy = control.cy;
            item.id = control.id;
            Append(&item, sizeof(item));
            if (control.classAtom)
            {
                AppendWord(0xFFFF);
                AppendWord(control.classAtom);
            }
            else
            {
                AppendText(control.className);
            }
            AppendText(control.text);
            AppendWord(0); // no creation data
        }
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }
    size_t Size() const { return m_words.size() * sizeof(WORD); }

private:
    void Align()
    {
        if (m_words.size() % 2)
            m_words.push_back(0);
    }
    void Append(const void* data, size_t bytes)
    {
        const auto* words = static_cast<const WORD*>(data);
        m_words.insert(m_words.end(), words, words + bytes / sizeof(WORD));
    }
    void AppendWord(WORD word) { m_words.push_back(word); }
    void AppendText(const wchar_t* text)
    {
        for (const wchar_t* c = text ? text : L""; *c; ++c)
            m_words.push_back(static_cast<WORD>(*c));
        m_words.push_back(0);
    }

    std::vector<WORD> m_words; // DWORD alignment is counted from the start
};
