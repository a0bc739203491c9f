#pragma once
// The window toolkit: CWnd, the wrapper object of one window, and the image
// buttons built on it.
//
// A wrapper subclasses its window, finds itself again through the window's
// "CWnd" property and routes messages to virtual handlers. It outlives its
// window: at WM_NCDESTROY it puts the previous window procedure back and
// forgets the handle; its owner deletes it. An image handed to a control with
// SetImage belongs to the control from then on; the image it replaces is freed.
#include <windows.h>
#include <commctrl.h>
#include <d2d1.h>
#include <uxtheme.h>
#include <wincodec.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ComPtr.h"
#include "resources/Overlay.h"

class CWnd;

// The kind of a control, from its window class name.
enum ControlType : int
{
    ControlOther = 0,
    ControlButton = 1,
    ControlStatic = 2,
    ControlComboBox = 3,
    ControlEdit = 4,
    ControlLink = 5,
    ControlToolTip = 6,
};

// Called after a property's value changed, with the wrapper, the name
// constant, the old value and the new one (null on removal).
using PropertyChangeHandler = std::function<void(CWnd* wnd, const wchar_t* name, HANDLE oldValue, HANDLE newValue)>;

// The value of "UpdateButtonImage": replaces the default rebuild of a
// control's image.
using UpdateButtonImageFunction = void (*)(CWnd* wnd);

// The overlays of a control's image, in order; the records stay the caller's.
// Null entries are dropped.
using OverlayList = std::vector<const OverlayRecord*>;

class CWnd
{
public:
    CWnd();
    // Attaches to and subclasses window.
    explicit CWnd(HWND window);
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The virtual operations, in their fixed order.
    // 0: makes m_renderTarget and m_d2dBitmap for the push-button drawing.
    virtual HRESULT CreateDeviceResources();
    // 1: destroys the window when it still exists.
    virtual ~CWnd();
    // 2: the message map; unhandled messages go to the saved procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // 3: unused.
    virtual int Reserved1(void* argument);
    // 4: WM_COMMAND; non-zero means handled.
    virtual LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    // 5: WM_GETDLGCODE; a non-zero answer is the message's result.
    virtual LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    // 6: WM_ERASEBKGND; a non-zero answer is the message's result.
    virtual LRESULT OnEraseBkgnd(HDC dc);
    // 7: WM_PAINT; non-zero means handled.
    virtual LRESULT OnPaint();
    // 8: called by CDialog at WM_ACTIVATE.
    virtual LRESULT OnActivate(BOOL minimized, HWND otherWindow, UINT state);
    // 9: WM_LBUTTONDOWN; non-zero means handled.
    virtual LRESULT OnLButtonDown(UINT keys, int x, int y);
    // 10: WM_LBUTTONUP: sends the root owner's wrapper the click sound; always 0.
    virtual LRESULT OnLButtonUp(UINT keys, int x, int y);
    // 11: WM_NOTIFY.
    virtual LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
    // 12: WM_CAPTURECHANGED, with the window gaining the capture.
    virtual void OnCaptureChanged(HWND gaining);
    // 13: hands a WIC image (borrowed, may be null) to Direct2D drawing.
    virtual void SetDrawBitmap(IWICBitmapSource* bitmap);
    // 14: called by CDialog at WM_DRAWITEM for the control's item.
    virtual BOOL OnDrawItem(DRAWITEMSTRUCT* item);
    // 15: one NM_CUSTOMDRAW of the control; TRUE when handled, *result then
    // holds the custom-draw answer.
    virtual BOOL OnCustomDraw(NMCUSTOMDRAW* customDraw, LRESULT* result);
    // 16: the tooltip hook of a dialog; FALSE ends the tooltip request.
    virtual BOOL OnToolTipText(UINT controlId, std::wstring* title, std::wstring* text, UINT* iconId,
                               HICON* icon);
    // 17: unused.
    virtual void Reserved2(void* argument);
    // 18: true when the control draws "WICBitmap" itself with Direct2D, false
    // when it carries its image as a bitmap set with SetImage.
    virtual bool DrawsWithDirect2D();
    // 19: unused.
    virtual int Reserved3(void* argument);

    // Attaches to and subclasses window; nothing for null, for the window
    // already wrapped by this object, or for a window that already carries
    // "CWnd" (another wrapper, a dialog or a task dialog).
    void SubclassWindow(HWND window);
    // Ends the subclassing while the window lives on: theme closed, "CWnd"
    // removed, procedure put back, handle forgotten (so that deleting the
    // wrapper leaves the window alone).
    void EndSubclassing();
    // The wrapper of window, or null when it has none. A task dialog's
    // "CWnd" holds its CTaskDialog, which is no wrapper: null there too.
    static CWnd* GetWrapper(HWND window);

    // Sets a property (name: one of the constants of ui/WindowProperties.h);
    // when the value changes, the name's handlers run after it was set.
    BOOL SetProperty(const wchar_t* name, HANDLE value);
    // Removes a property and returns its value; the handlers run when it was not null.
    HANDLE RemoveProperty(const wchar_t* name);

    // The window's style; *type (may be null) receives its kind.
    LONG GetControlType(ControlType* type);
    // Gives a button or static control an image (null: the default image of
    // the nearest wrapped ancestor), which the control owns from then on; the
    // image it replaces is freed. Other kinds of control are left alone.
    void SetImage(HANDLE image);

    // Builds the control's image from bitmap (borrowed, may be null) and the
    // overlays, keeps copies of the first four records in "Overlay0" to
    // "Overlay3" and rscID in "ResourceID", and hands the result to the control.
    void ComposeButtonImage(UINT32 rscID, IWICBitmapSource* bitmap, OverlayList overlays);
    // ComposeButtonImage with the "TIF" image rscID (0: none) as the base.
    void LoadButtonImage(UINT32 rscID, OverlayList overlays);
    // The window's text.
    std::wstring GetWindowText();

    // The push-button drawing's image and window text: "WICBitmap" drawn with
    // Direct2D into content of hDC in a push-button state (theme may be null).
    // True when m_renderTarget is left bound to hDC.
    bool DrawButtonImage(HDC hDC, HTHEME theme, int state, const RECT& content, LONG style);

    int m_disabledAlpha = 64; // alpha (0 to 255) of a disabled control's image
    HWND m_hWnd = nullptr;
    WNDPROC m_prevWndProc = nullptr; // the procedure that subclassing replaced
    // Handlers by the address of the name constant, in registration order per name.
    std::multimap<const wchar_t*, PropertyChangeHandler> m_propertyHandlers;
    HTHEME m_theme = nullptr; // closed at WM_NCDESTROY
    ComPtr<ID2D1DCRenderTarget> m_renderTarget;
    ComPtr<ID2D1Bitmap> m_d2dBitmap; // made from "WICBitmap"
    unsigned int m_idleOpacity = 100; // percent, while neither hot, pressed nor focused
    std::wstring m_haloText;
    UINT m_drawTextFlags = 0;
    bool m_alwaysDrawBackground = false;
    bool m_imageSet = false;        // the control was given an image with BM_SETIMAGE
    bool m_rebuildingImage = false; // set while WM_UPDATEBUTTONIMAGE rebuilds the image

protected:
    // The saved procedure with the message, or 0 when there is none.
    LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK SubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void FreeOldImageList(CWnd* wnd, const wchar_t* name, HANDLE oldValue, HANDLE newValue);
    static void FreeOldOverlayRecord(CWnd* wnd, const wchar_t* name, HANDLE oldValue, HANDLE newValue);
    void OnDestroy();
    void RebuildImage(UINT resourceId);
    // The answer of the nearest ancestor that carries "CWnd" to the message; 0 without one.
    LRESULT SendToWrappedAncestor(UINT message, WPARAM wParam, LPARAM lParam);
};

// Right clicks on image buttons turn into left clicks. Shared by every image
// button, used only on the thread of their windows.
// Set from a right press until the following WM_CONTEXTMENU injected the left release.
extern bool g_injectingClick;
// GetMilliseconds of the last right press not taken as a double click; 0: none pending.
extern uint64_t g_lastRightButtonDown;

// The wrapper of a button (or static) that shows an image drawn with Direct2D
// from its "WICBitmap" property, with the "BUTTON" visual style; it treats a
// right click as a left click and tells its parent's wrapper of double clicks.
class CImageButton : public CWnd
{
public:
    explicit CImageButton(HWND window);
    ~CImageButton() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Keeps a memory copy of bitmap (or bitmap itself when it cannot be
    // copied) in "WICBitmap" and repaints; nothing when it is already there.
    void SetDrawBitmap(IWICBitmapSource* bitmap) override;
    bool DrawsWithDirect2D() override;

    // Injects a left press or release where the mouse pointer is, after
    // activating the parent's wrapper window; nothing without that wrapper.
    void SendLeftButtonInput(bool down);

    // Called at BM_SETIMAGE with a non-null image; empty unless a user sets it.
    std::function<void(CImageButton* button)> m_onSetImage;

private:
    void OnRightButtonDown();
    void OnContextMenu(WPARAM wParam, LPARAM lParam);
    void NotifyDoubleClick();
    void OnSetImage(LPARAM image);
};
