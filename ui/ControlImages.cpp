#include "ui/Controls.h"

#include <algorithm>

#include "core/Verify.h"
#include "resources/GdiBitmaps.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/PixelConversions.h"
#include "resources/TifImages.h"
#include "ui/OverlayRecordCopies.h"
#include "ui/WindowMessages.h"
#include "ui/WindowProperties.h"

using WICD2D::LR_BITMAP_FLAGS;

namespace
{
struct ClientRect : RECT
{
    UINT Width() const { return static_cast<UINT>(right - left); }
    UINT Height() const { return static_cast<UINT>(bottom - top); }
};

// currentBitmap stretched to exactly the static's client area; the image
// itself when it already has that size or cannot be scaled.
void FitToClientArea(HWND window, ComPtr<IWICBitmapSource>& currentBitmap)
{
    ClientRect r = {};
    GetClientRect(window, &r);
    UINT w = 0, h = 0;
    currentBitmap->GetSize(&w, &h);
    if (w == r.Width() && h == r.Height())
        return;
    // Reduced when either side shrinks, even if the other grows.
    const bool reducing = r.Width() < w || r.Height() < h;
    const WICBitmapInterpolationMode mode = WICD2D::WICBitmapInterpolationModeFromFlags(0, reducing);
    ComPtr<IWICBitmapScaler> scaler;
    if (FAILED(VERIFY(WICD2D::GetWICImagingFactory()->CreateBitmapScaler(&scaler))))
        return;
    if (FAILED(VERIFY(scaler->Initialize(currentBitmap, r.Width(), r.Height(), mode))))
        return;
    currentBitmap = scaler;
}

// A copy of record kept in the overlay property name, or null when none could
// be kept there.
const OverlayRecord* StoreOverlayCopy(CWnd& wnd, const wchar_t* name, const OverlayRecord& record)
{
    OverlayRecord* copy = CopyOverlayRecord(record);
    if (!copy)
        return nullptr;
    if (wnd.SetProperty(name, copy))
        return copy;
    FreeOverlayRecordCopy(copy);
    return nullptr;
}
} // namespace

void CWnd::ComposeButtonImage(UINT32 rscID, IWICBitmapSource* bitmap, OverlayList overlays)
{
    std::erase(overlays, nullptr);
    ComPtr<IWICBitmapSource> currentBitmap(bitmap);

    // A rebuild of the image may be taken over by the control's own function.
    if (m_rebuildingImage)
    {
        if (const auto update =
                reinterpret_cast<UpdateButtonImageFunction>(GetPropW(m_hWnd, kPropUpdateButtonImage)))
        {
            m_rebuildingImage = false;
            update(this);
            m_rebuildingImage = true;
            return;
        }
    }

    size_t n = 0;
    if (!overlays.empty())
    {
        ID2D1Factory* d2dFactory = nullptr; // borrowed from the window's ancestors
        SendMessageW(m_hWnd, WM_GETD2DFACTORY, 0, reinterpret_cast<LPARAM>(&d2dFactory));
        for (const OverlayRecord* overlay : overlays)
        {
            // Storing the copy may free the listed record itself (a rebuild
            // passes the stored ones): from then on the new copy is read.
            const OverlayRecord* stored = n < 4 ? StoreOverlayCopy(*this, kPropOverlays[n], *overlay) : nullptr;
            if (stored)
                overlay = stored;
            if (d2dFactory && currentBitmap)
            {
                ComPtr<IWICBitmapSource> newBitmap;
                HRESULT hr;
                VERIFY(hr = OverlayBitmap(d2dFactory, *overlay, currentBitmap, LR_BITMAP_FLAGS, 0, 0, &newBitmap));
                if (SUCCEEDED(hr) && newBitmap)
                    currentBitmap = newBitmap;
            }
            // Without a copy the property would describe an earlier image.
            if (n < 4 && !stored)
                RemoveProperty(kPropOverlays[n]);
            ++n;
        }
        if (currentBitmap)
        {
            ComPtr<IWICBitmapSource> newBitmap;
            HRESULT hr;
            VERIFY(hr = WICD2D::ConvertToWICFormat(currentBitmap, GUID_WICPixelFormat32bppPBGRA, &newBitmap));
            if (SUCCEEDED(hr) && newBitmap)
                currentBitmap = newBitmap;
        }
    }
    for (size_t unused = n; unused < 4; ++unused)
        RemoveProperty(kPropOverlays[unused]);

    ControlType type = ControlOther;
    GetControlType(&type);
    if (currentBitmap)
    {
        ComPtr<IWICBitmapSource> collapsedBitmap;
        if (SUCCEEDED(VERIFY(WICD2D::CollapseBitmap(currentBitmap, &collapsedBitmap))) && collapsedBitmap)
            currentBitmap = collapsedBitmap;
        if (type == ControlStatic)
            FitToClientArea(m_hWnd, currentBitmap);
    }

    if (rscID)
        SetProperty(kPropResourceID, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(rscID)));
    else
        RemoveProperty(kPropResourceID);

    if (DrawsWithDirect2D())
    {
        SetDrawBitmap(currentBitmap);
        // Takes away a bitmap that an earlier call may have set.
        SetImage(nullptr);
    }
    else
    {
        // SetImage gives a bitmap only to a button or static; for any other
        // control none is made, since nothing would ever free it.
        const bool takesBitmap = type == ControlButton || type == ControlStatic;
        SetImage(currentBitmap && takesBitmap ? WICD2D::CreateHBITMAPFromWICBitmap(currentBitmap, false) : nullptr);
    }
}

void CWnd::LoadButtonImage(UINT32 rscID, OverlayList overlays)
{
    ComPtr<IWICBitmapSource> bitmap;
    if (rscID)
    {
        VERIFY_MSG(L"Failed to load base bitmap for button",
                   LoadWICBitmapFromTIF(&bitmap, rscID, 0, 0, GUID_WICPixelFormat32bppPBGRA));
    }
    // "ResourceID" records the id even when its image did not load.
    ComposeButtonImage(rscID, bitmap, std::move(overlays));
}

std::wstring CWnd::GetWindowText()
{
    const int length = GetWindowTextLengthW(m_hWnd);
    if (length <= 0)
        return {};
    std::wstring text(length, L'\0');
    ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    return text;
}
