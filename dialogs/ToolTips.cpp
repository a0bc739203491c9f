/*
 * Answers a tooltip's request for its text. OnToolTipGetDispInfo finds the control, splits its
 * string into title and text, lets the dialog's hook change them, picks an icon and adds the
 * control's states. Title and icon go to the tooltip window by message, the text through the
 * request. The helpers read what they need from window properties on the control, and a
 * ToolTipIcon passed by reference carries the icon between them.
 */
#include "dialogs/ToolTips.h"

#include <wincodec.h>

#include <set>
#include <string>

#include "core/ComPtr.h"
#include "core/GlintException.h"
#include "core/Holders.h"
#include "core/Verify.h"
#include "dialogs/Dialog.h"
#include "dialogs/ToolTipText.h"
#include "resources/GdiBitmaps.h"
#include "resources/GdiObjectHolder.h"
#include "resources/Icons.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/LocalizedStrings.h"
#include "resources/Overlay.h"
#include "resources/TifImages.h"
#include "ui/ImageLists.h"
#include "ui/WindowProperties.h"

namespace
{
constexpr UINT kStringOn = 130;
constexpr UINT kStringOff = 140;
constexpr UINT kStringModified = 10259;
constexpr UINT kStringIndeterminate = 214;
constexpr UINT kStringChangedFromDefault = 192;
constexpr UINT kStringDefault = 10267;
constexpr UINT kDefaultIcon = 180;

// An icon of the composer's own, destroyed when it goes; one that the hook
// gave stays the hook's.
class ToolTipIcon
{
public:
    ~ToolTipIcon() { Reset(); }
    HICON Get() const { return m_icon; }
    // Drops the held icon first, so it must not be given a handle it already owns. A hook's icon
    // has to come with ours false, or it would be destroyed here.
    void Reset(HICON icon = nullptr, bool ours = true)
    {
        if (m_icon && m_ours)
            DestroyIcon(m_icon);
        m_icon = icon;
        m_ours = icon && ours;
    }

private:
    HICON m_icon = nullptr;
    bool m_ours = false;
};

UINT_PTR PropertyValue(HWND window, const wchar_t* name)
{
    return reinterpret_cast<UINT_PTR>(GetPropW(window, name));
}

std::wstring FirstLineOfString(UINT id)
{
    std::wstring text = GetResourceString(id);
    CutToFirstLine(text);
    return text;
}

// A state without text (its string missing from the resource library) gives
// no entry, so that the list never shows an empty one (", , " or "[, x]").
void AddEntry(std::wstring& entries, const std::wstring& entry)
{
    if (!entry.empty())
        entries += L", " + entry;
}

// The state entries of a control, each led by ", ".
std::wstring StateEntries(HWND control, UINT_PTR listKind)
{
    std::wstring entries;
    if (listKind == 1)
    {
        AddEntry(entries, GetResourceString(PropertyValue(control, kPropValue) ? kStringOn : kStringOff));
        return entries;
    }
    // Overlays are read up to the first empty slot, and an id found in two slots is listed once. A
    // control with overlay 130 and only the modified property gives strings 130, 10259 and 10267,
    // in that order.
    std::set<UINT32> listed;
    for (const wchar_t* name : kPropOverlays)
    {
        const auto* record = static_cast<const OverlayRecord*>(GetPropW(control, name));
        if (!record || record->overlayResourceID == 0)
            break;
        const UINT32 id = record->overlayResourceID;
        if (!listed.insert(id).second)
            continue;
        if (id == kStringOn || id == kStringOff)
            AddEntry(entries, FirstLineOfString(id));
    }
    if (GetPropW(control, kPropModified))
        AddEntry(entries, GetResourceString(kStringModified));
    if (GetPropW(control, kPropIndeterminate))
        AddEntry(entries, GetResourceString(kStringIndeterminate));
    AddEntry(entries,
             FirstLineOfString(GetPropW(control, kPropModifiedDefault) ? kStringChangedFromDefault : kStringDefault));
    return entries;
}

// An icon of the control's "WICBitmap": at its own size for 0 x 0, else only
// when the image is at least width x height; null otherwise.
HICON IconFromWICBitmapProperty(CWnd& wrapper, int width, int height)
{
    const ComPtr<IWICBitmapSource> bitmap(static_cast<IWICBitmapSource*>(GetPropW(wrapper.m_hWnd, kPropWICBitmap)));
    UINT bitmapWidth = 0, bitmapHeight = 0;
    if (!bitmap || FAILED(bitmap->GetSize(&bitmapWidth, &bitmapHeight)))
        return nullptr;
    if (width == 0 && height == 0)
        return WICD2D::CreateIconFromWICBitmap(bitmap, 0, 0);
    // A small image is not enlarged: 24 x 24 asked for at 32 x 32 gives null, and the caller can
    // turn to the icon resource.
    if (width == 0 || height == 0 || bitmapWidth < static_cast<UINT>(width) ||
        bitmapHeight < static_cast<UINT>(height))
        return nullptr;
    return WICD2D::CreateIconFromWICBitmap(bitmap, width, height);
}

// The icon of the selected item of an (extended) combo box: the icon resource
// in the item's data, else its image in the box's image list.
void ComboBoxIcon(HWND box, int iconWidth, int iconHeight, ToolTipIcon& icon, UINT& iconId)
{
    if (SendMessageW(box, CB_GETCOUNT, 0, 0) == 0)
    {
        iconId = kDefaultIcon;
        return;
    }
    COMBOBOXEXITEMW item = {};
    item.mask = CBEIF_LPARAM;
    item.iItem = SendMessageW(box, CB_GETCURSEL, 0, 0);
    SendMessageW(box, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    const auto imageList = reinterpret_cast<HIMAGELIST>(SendMessageW(box, CBEM_GETIMAGELIST, 0, 0));
    if (item.lParam != 0)
    {
        int width = iconWidth, height = iconHeight;
        int listWidth = 0, listHeight = 0;
        if (imageList && GetImageListIconSize(imageList, &listWidth, &listHeight) && listWidth > 0 &&
            listHeight > 0)
        {
            // Keeps the image list's proportions by shrinking the shorter side: for 32 x 16 images
            // and a 32 x 32 icon, height becomes 16 * 32 / 32 = 16 and width stays 32.
            if (listWidth >= listHeight)
                height = listHeight * iconHeight / listWidth;
            else
                width = listWidth * iconWidth / listHeight;
        }
        icon.Reset(LoadIconResource(static_cast<INT32>(item.lParam), width, height));
        if (icon.Get())
            iconId = 0;
    }
    // A hook's icon is still held here if the item's data is 0, and then it stays; an item with
    // data has already replaced it, with null if the load failed.
    if (!icon.Get() && imageList)
        icon.Reset(GetImageListIcon(imageList, static_cast<int>(item.iItem), ILD_NORMAL));
}

SIZE IconSize(HICON icon)
{
    SIZE size = {};
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return size;
    // GetIconInfo makes both bitmaps for its caller, so they are held here for release. An icon
    // without a colour bitmap is measured by its mask.
    const WICD2D::GdiObjectHolder<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap = {};
    if (GetObjectW(colour ? colour.Get() : mask.Get(), sizeof(bitmap), &bitmap))
        size = {bitmap.bmWidth, bitmap.bmHeight};
    return size;
}

// Makes the icon again at the system icon size: drawn into a bitmap, centred
// on a transparent square and scaled.
void FitIcon(ToolTipIcon& icon, int width, int height)
{
    const SIZE size = IconSize(icon.Get());
    if (size.cx == width && size.cy == height)
        return;
    WICD2D::GdiObjectHolder<HBITMAP> held(WICD2D::IconToBitmap(icon.Get()));
    // The bitmap now carries the picture and the old icon is let go, so a failure in any later
    // step leaves the tooltip without an icon.
    icon.Reset();
    if (!held)
        return;
    const HBITMAP square = WICD2D::MakeSquareBitmap(held.Get());
    if (!square)
        return;
    // The drawn bitmap is the square itself or was deleted in making it.
    held.Detach();
    held.Reset(square);
    const HBITMAP hBitmap = held.Get();
    using WICD2D::LR_PREMULTIPLIEDALPHA;
    const DWORD bitmapFlags = 0;
    ComPtr<IWICBitmap> bitmap;
    HRESULT hr = S_OK;
    try
    {
        VERIFY(hr = WICD2D::GetWICImagingFactory()->CreateBitmapFromHBITMAP(hBitmap, 0, (bitmapFlags & LR_PREMULTIPLIEDALPHA) ? WICBitmapUsePremultipliedAlpha : WICBitmapUseAlpha, &bitmap));
    }
    catch (const GlintException&)
    {
        return; // no imaging factory: no icon
    }
    if (SUCCEEDED(hr))
        icon.Reset(WICD2D::CreateIconFromWICBitmap(bitmap, width, height));
}
} // namespace

bool OnToolTipGetDispInfo(CDialog& dialog, HWND dialogWindow, WPARAM, NMTTDISPINFOW* request)
{
    UINT_PTR id = request->hdr.idFrom;
    // With this flag idFrom is the control's window handle, not its id, and has to be translated
    // before GetDlgItem can use it.
    if (request->uFlags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    const HWND control = GetDlgItem(dialogWindow, static_cast<int>(id));
    CWnd* wrapper = CWnd::GetWrapper(control);
    if (!wrapper)
        return false;

    const UINT controlId = static_cast<UINT>(id);
    std::wstring title = GetResourceString(controlId);
    std::wstring text;
    UINT iconId = 0;
    HICON hookIcon = nullptr;
    // A hook that returns false ends the work: the request counts as handled and its fields are
    // not written here.
    if (!dialog.OnToolTipText(controlId, &title, &text, &iconId, &hookIcon))
        return true;
    ToolTipIcon icon;
    icon.Reset(hookIcon, false);

    SplitToolTipText(title, text);
    // Tested before the replacement text is read, so a control with neither title nor text gets no
    // tooltip even when the tooltip window carries a replacement.
    if (title.empty() && text.empty())
        return false;

    const int iconWidth = GetSystemMetrics(SM_CXICON), iconHeight = GetSystemMetrics(SM_CYICON);
    ControlType type = ControlOther;
    wrapper->GetControlType(&type);

    const HWND toolTip = request->hdr.hwndFrom;
    if (const auto* replacement = static_cast<const wchar_t*>(GetPropW(toolTip, kPropToolTip)))
        text = replacement;

    // The state list, unless the wrapper of the control's parent hides it.
    std::wstring entries;
    bool listSelected = false;
    const CWnd* parent = CWnd::GetWrapper(GetParent(control));
    if (!parent || !SendMessageW(parent->m_hWnd, WM_HIDETOOLTIPSTATES, 0, 0))
    {
        const UINT_PTR listKind = PropertyValue(control, kPropTooltipStates);
        listSelected = listKind == 1 || listKind == 2;
        if (listSelected)
            entries = StateEntries(control, listKind);
    }

    switch (type)
    {
    case ControlLink:
        // The blank keeps the first text line occupied, so a state list added later starts on the
        // line below it.
        if (text.empty() && !title.empty())
            text = L" ";
        if (iconId == 0)
            iconId = kDefaultIcon;
        break;
    case ControlComboBox:
        ComboBoxIcon(control, iconWidth, iconHeight, icon, iconId);
        break;
    case ControlButton:
        // An id from the hook wins over the control's property. Without either, iconId stays 0 and
        // the control's bitmap is tried at its own size.
        if (iconId == 0)
            iconId = static_cast<UINT>(PropertyValue(control, kPropResourceID));
        break;
    default:
        break;
    }

    if (iconId != 0 && !icon.Get())
    {
        icon.Reset(IconFromWICBitmapProperty(*wrapper, iconWidth, iconHeight));
        // The control's own bitmap comes first; the resource is loaded only if that gave nothing
        // and the control has no first overlay.
        if (!icon.Get() && !GetPropW(control, kPropOverlay0))
            icon.Reset(LoadIconResource(static_cast<INT32>(iconId), iconWidth, iconHeight));
    }
    else if (iconId == 0 && !icon.Get())
    {
        icon.Reset(IconFromWICBitmapProperty(*wrapper, 0, 0));
    }
    if (icon.Get())
        FitIcon(icon, iconWidth, iconHeight);

    if (title.size() > kToolTipTitleLength)
        title.resize(kToolTipTitleLength);
    // The tooltip window keeps its last title, so an empty one is sent as null to clear it.
    if (title.empty())
        SendMessageW(toolTip, TTM_SETTITLEW, 0, 0);
    else
        SendMessageW(toolTip, TTM_SETTITLEW, reinterpret_cast<WPARAM>(icon.Get()),
                     reinterpret_cast<LPARAM>(title.c_str()));

    if (listSelected)
        AppendStateList(text, entries);

    // The tooltip reads the text through lpszText after this function has returned, so the string
    // must outlive the call. The next request overwrites it, which limits this function to one
    // thread.
    static std::wstring s_toolTipText;
    // A tooltip with an empty text is not shown, so a title without text gets a single blank.
    s_toolTipText = text.empty() ? std::wstring(L" ") : text;
    request->lpszText = s_toolTipText.data();
    request->szText[0] = L'\0';
    // With a null instance lpszText is taken as a pointer to text, not as a string resource id.
    request->hinst = nullptr;
    return true;
}
