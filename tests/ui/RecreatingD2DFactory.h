/*
 * Simulates the loss of a Direct2D device once, at a known moment, while the pixels are still
 * drawn by a real target. The drawing asks the factory wrapper for a DC render target and gets a
 * wrapper that owns the real one; drawing calls pass straight through until EndDraw, where the
 * first target made reports the loss. A caller that handles this drops the target and asks the
 * factory again, which raises the factory's count and yields a target that ends its drawing
 * normally. Both wrappers take reference counting and interface lookup from one template. Bitmaps,
 * brushes and geometries are the real objects, so they need no unwrapping when they come back as
 * arguments.
 */
#pragma once
// A Direct2D factory between the push-button drawing and a real factory: the
// DC render targets it hands out forward every call to real ones, except that
// the first target's first EndDraw answers D2DERR_RECREATE_TARGET, as the
// target of a lost display device does. The real targets are software ones,
// which are never lost: this is how a test sees the drawing make its device
// resources again. The targets offer no ID2D1DeviceContext, so the image
// takes the plain DrawBitmap path (which is Wine's path in any case: its
// device context has no effects).
#include <windows.h>
#include <d2d1.h>

#include "core/ComPtr.h"

namespace ButtonTest
{
// IUnknown of a test COM object that answers for the interfaces Ids.
template <class Interface, const IID*... Ids> class TestComObject : public Interface
{
public:
    // One pointer serves every listed interface, because it is converted to Interface before it is
    // stored. That works only while Ids names Interface itself or interfaces it derives from in a
    // single chain; an id from outside that chain would hand the caller a wrong vtable.
    STDMETHOD(QueryInterface)(REFIID iid, void** object) override
    {
        // Without a place to store the answer there is nothing to clear, so this test has to come
        // before the write. After it, COM requires the output to be null on failure, hence the
        // clearing before the ids are compared.
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The fold compares iid with each listed id in turn. For a LosingDCRenderTarget asked for
        // IID_ID2D1DeviceContext, the IUnknown test and all three comparisons fail, so the answer
        // is E_NOINTERFACE. The request isn't passed to the real object, whose own pointer would
        // let the caller get round the wrapper.
        if (!IsEqualIID(iid, IID_IUnknown) && !(IsEqualIID(iid, *Ids) || ...))
            return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    // Reaching zero destroys the object with delete, so an object whose count can get there must
    // have been made with new. Example: new gives 1, a successful QueryInterface 2, and two
    // Release calls give 1 and then 0.
    STDMETHOD_(ULONG, Release)() override
    {
        // The count is kept in a local because m_references no longer exists once delete this has
        // run, yet the return value is still needed.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    // Virtual because Release deletes through this base class: the derived destructor has to run
    // for the ComPtr member to give up the real object.
    virtual ~TestComObject() = default;

private:
    // Starts at one, the reference of whoever calls new. That is why CreateDCRenderTarget can
    // store a new wrapper in its output without an AddRef.
    LONG m_references = 1;
};

// Wraps one real DC render target and changes only the result of EndDraw. The id list follows the
// inheritance chain of ID2D1DCRenderTarget above IUnknown, as QueryInterface needs; adding a later
// interface here would also mean implementing its methods.
class LosingDCRenderTarget : public TestComObject<ID2D1DCRenderTarget, &IID_ID2D1Resource,
                                                  &IID_ID2D1RenderTarget, &IID_ID2D1DCRenderTarget>
{
public:
    // Takes over one reference of target.
    LosingDCRenderTarget(ID2D1DCRenderTarget* target, bool losesAtFirstEndDraw)
        : m_target(ComPtr<ID2D1DCRenderTarget>::Attach(target)), m_losesAtFirstEndDraw(losesAtFirstEndDraw)
    {
    }

    STDMETHOD(EndDraw)(D2D1_TAG* tag1, D2D1_TAG* tag2) override
    {
        // The real EndDraw runs even when a loss is about to be reported: it closes the BeginDraw
        // that was forwarded, and fills in the tags. Skipping it would leave the real target in
        // the middle of a drawing.
        const HRESULT hr = m_target->EndDraw(tag1, tag2);
        if (!m_losesAtFirstEndDraw)
            return hr;
        // Cleared before returning, so the loss is reported once per target. A caller that keeps
        // this target instead of replacing it gets the real result from its second EndDraw on. On
        // the first, the real result is dropped, even if it was a failure.
        m_losesAtFirstEndDraw = false;
        return D2DERR_RECREATE_TARGET;
    }

    // Everything else is the real target's.
    STDMETHOD(BindDC)(const HDC dc, const RECT* subRect) override { return m_target->BindDC(dc, subRect); }
    // The answer is the factory that the real target belongs to, not the RecreatingD2DFactory.
    // Targets created through it are neither wrapped nor counted.
    STDMETHOD_(void, GetFactory)(ID2D1Factory** factory) const override { m_target->GetFactory(factory); }
    // Resources made here belong to the real target inside this wrapper. A replacement wrapper
    // holds another real target, so the drawing has to make its bitmaps and brushes again along
    // with it.
    STDMETHOD(CreateBitmap)
    (D2D1_SIZE_U size, const void* data, UINT32 pitch, const D2D1_BITMAP_PROPERTIES* properties,
     ID2D1Bitmap** bitmap) override
    {
        return m_target->CreateBitmap(size, data, pitch, properties, bitmap);
    }
    STDMETHOD(CreateBitmapFromWicBitmap)
    (IWICBitmapSource* source, const D2D1_BITMAP_PROPERTIES* properties, ID2D1Bitmap** bitmap) override
    {
        return m_target->CreateBitmapFromWicBitmap(source, properties, bitmap);
    }
    STDMETHOD(CreateSharedBitmap)
    (REFIID iid, void* data, const D2D1_BITMAP_PROPERTIES* properties, ID2D1Bitmap** bitmap) override
    {
        return m_target->CreateSharedBitmap(iid, data, properties, bitmap);
    }
    STDMETHOD(CreateBitmapBrush)
    (ID2D1Bitmap* bitmap, const D2D1_BITMAP_BRUSH_PROPERTIES* bitmapBrushProperties,
     const D2D1_BRUSH_PROPERTIES* brushProperties, ID2D1BitmapBrush** brush) override
    {
        return m_target->CreateBitmapBrush(bitmap, bitmapBrushProperties, brushProperties, brush);
    }
    STDMETHOD(CreateSolidColorBrush)
    (const D2D1_COLOR_F* color, const D2D1_BRUSH_PROPERTIES* properties,
     ID2D1SolidColorBrush** brush) override
    {
        return m_target->CreateSolidColorBrush(color, properties, brush);
    }
    STDMETHOD(CreateGradientStopCollection)
    (const D2D1_GRADIENT_STOP* stops, UINT count, D2D1_GAMMA gamma, D2D1_EXTEND_MODE extendMode,
     ID2D1GradientStopCollection** collection) override
    {
        return m_target->CreateGradientStopCollection(stops, count, gamma, extendMode, collection);
    }
    STDMETHOD(CreateLinearGradientBrush)
    (const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES* gradientProperties,
     const D2D1_BRUSH_PROPERTIES* brushProperties, ID2D1GradientStopCollection* stops,
     ID2D1LinearGradientBrush** brush) override
    {
        return m_target->CreateLinearGradientBrush(gradientProperties, brushProperties, stops, brush);
    }
    STDMETHOD(CreateRadialGradientBrush)
    (const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES* gradientProperties,
     const D2D1_BRUSH_PROPERTIES* brushProperties, ID2D1GradientStopCollection* stops,
     ID2D1RadialGradientBrush** brush) override
    {
        return m_target->CreateRadialGradientBrush(gradientProperties, brushProperties, stops, brush);
    }
    // The compatible target is returned unwrapped: its EndDraw gives the real result, even when
    // this target still has its loss to report.
    STDMETHOD(CreateCompatibleRenderTarget)
    (const D2D1_SIZE_F* size, const D2D1_SIZE_U* pixelSize, const D2D1_PIXEL_FORMAT* format,
     D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS options, ID2D1BitmapRenderTarget** target) override
    {
        return m_target->CreateCompatibleRenderTarget(size, pixelSize, format, options, target);
    }
    STDMETHOD(CreateLayer)(const D2D1_SIZE_F* size, ID2D1Layer** layer) override
    {
        return m_target->CreateLayer(size, layer);
    }
    STDMETHOD(CreateMesh)(ID2D1Mesh** mesh) override { return m_target->CreateMesh(mesh); }
    STDMETHOD_(void, DrawLine)
    (D2D1_POINT_2F from, D2D1_POINT_2F to, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) override
    {
        m_target->DrawLine(from, to, brush, width, style);
    }
    STDMETHOD_(void, DrawRectangle)
    (const D2D1_RECT_F* rect, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) override
    {
        m_target->DrawRectangle(rect, brush, width, style);
    }
    STDMETHOD_(void, FillRectangle)(const D2D1_RECT_F* rect, ID2D1Brush* brush) override
    {
        m_target->FillRectangle(rect, brush);
    }
    STDMETHOD_(void, DrawRoundedRectangle)
    (const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) override
    {
        m_target->DrawRoundedRectangle(rect, brush, width, style);
    }
    STDMETHOD_(void, FillRoundedRectangle)(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush) override
    {
        m_target->FillRoundedRectangle(rect, brush);
    }
    STDMETHOD_(void, DrawEllipse)
    (const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) override
    {
        m_target->DrawEllipse(ellipse, brush, width, style);
    }
    STDMETHOD_(void, FillEllipse)(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush) override
    {
        m_target->FillEllipse(ellipse, brush);
    }
    // The geometry can go straight to the real target, because RecreatingD2DFactory lets the real
    // factory create it and Direct2D wants both to come from the same factory.
    STDMETHOD_(void, DrawGeometry)
    (ID2D1Geometry* geometry, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) override
    {
        m_target->DrawGeometry(geometry, brush, width, style);
    }
    STDMETHOD_(void, FillGeometry)
    (ID2D1Geometry* geometry, ID2D1Brush* brush, ID2D1Brush* opacityBrush) override
    {
        m_target->FillGeometry(geometry, brush, opacityBrush);
    }
    STDMETHOD_(void, FillMesh)(ID2D1Mesh* mesh, ID2D1Brush* brush) override
    {
        m_target->FillMesh(mesh, brush);
    }
    STDMETHOD_(void, FillOpacityMask)
    (ID2D1Bitmap* mask, ID2D1Brush* brush, D2D1_OPACITY_MASK_CONTENT content, const D2D1_RECT_F* destination,
     const D2D1_RECT_F* source) override
    {
        m_target->FillOpacityMask(mask, brush, content, destination, source);
    }
    STDMETHOD_(void, DrawBitmap)
    (ID2D1Bitmap* bitmap, const D2D1_RECT_F* destination, FLOAT opacity, D2D1_BITMAP_INTERPOLATION_MODE mode,
     const D2D1_RECT_F* source) override
    {
        m_target->DrawBitmap(bitmap, destination, opacity, mode, source);
    }
    // windows.h defines DrawText as a macro. This override, the call inside it and the declaration
    // in d2d1.h must all see the same definition, or the names no longer match.
    STDMETHOD_(void, DrawText)
    (const WCHAR* text, UINT length, IDWriteTextFormat* format, const D2D1_RECT_F* layout, ID2D1Brush* brush,
     D2D1_DRAW_TEXT_OPTIONS options, DWRITE_MEASURING_MODE measuring) override
    {
        m_target->DrawText(text, length, format, layout, brush, options, measuring);
    }
    STDMETHOD_(void, DrawTextLayout)
    (D2D1_POINT_2F origin, IDWriteTextLayout* layout, ID2D1Brush* brush,
     D2D1_DRAW_TEXT_OPTIONS options) override
    {
        m_target->DrawTextLayout(origin, layout, brush, options);
    }
    STDMETHOD_(void, DrawGlyphRun)
    (D2D1_POINT_2F origin, const DWRITE_GLYPH_RUN* run, ID2D1Brush* brush,
     DWRITE_MEASURING_MODE measuring) override
    {
        m_target->DrawGlyphRun(origin, run, brush, measuring);
    }
    // The transform, like the antialias modes, text parameters and tags below, is kept by the real
    // target alone. A replacement target starts with the defaults, so the caller must set them
    // again.
    STDMETHOD_(void, SetTransform)(const D2D1_MATRIX_3X2_F* transform) override
    {
        m_target->SetTransform(transform);
    }
    STDMETHOD_(void, GetTransform)(D2D1_MATRIX_3X2_F* transform) const override
    {
        m_target->GetTransform(transform);
    }
    STDMETHOD_(void, SetAntialiasMode)(D2D1_ANTIALIAS_MODE mode) override
    {
        m_target->SetAntialiasMode(mode);
    }
    STDMETHOD_(D2D1_ANTIALIAS_MODE, GetAntialiasMode)() const override
    {
        return m_target->GetAntialiasMode();
    }
    STDMETHOD_(void, SetTextAntialiasMode)(D2D1_TEXT_ANTIALIAS_MODE mode) override
    {
        m_target->SetTextAntialiasMode(mode);
    }
    STDMETHOD_(D2D1_TEXT_ANTIALIAS_MODE, GetTextAntialiasMode)() const override
    {
        return m_target->GetTextAntialiasMode();
    }
    STDMETHOD_(void, SetTextRenderingParams)(IDWriteRenderingParams* params) override
    {
        m_target->SetTextRenderingParams(params);
    }
    STDMETHOD_(void, GetTextRenderingParams)(IDWriteRenderingParams** params) const override
    {
        m_target->GetTextRenderingParams(params);
    }
    STDMETHOD_(void, SetTags)(D2D1_TAG tag1, D2D1_TAG tag2) override { m_target->SetTags(tag1, tag2); }
    STDMETHOD_(void, GetTags)(D2D1_TAG* tag1, D2D1_TAG* tag2) const override
    {
        m_target->GetTags(tag1, tag2);
    }
    STDMETHOD_(void, PushLayer)(const D2D1_LAYER_PARAMETERS* parameters, ID2D1Layer* layer) override
    {
        m_target->PushLayer(parameters, layer);
    }
    STDMETHOD_(void, PopLayer)() override { m_target->PopLayer(); }
    // Passes on the real result even before the first EndDraw, so the simulated loss never shows
    // up here.
    STDMETHOD(Flush)(D2D1_TAG* tag1, D2D1_TAG* tag2) override { return m_target->Flush(tag1, tag2); }
    // The state block comes unwrapped from the real factory, so the real target can fill it
    // directly.
    STDMETHOD_(void, SaveDrawingState)(ID2D1DrawingStateBlock* block) const override
    {
        m_target->SaveDrawingState(block);
    }
    STDMETHOD_(void, RestoreDrawingState)(ID2D1DrawingStateBlock* block) override
    {
        m_target->RestoreDrawingState(block);
    }
    // Each push needs its PopAxisAlignedClip before EndDraw. The real target checks the balance
    // and reports a mismatch through its EndDraw result, which the losing target's first EndDraw
    // replaces.
    STDMETHOD_(void, PushAxisAlignedClip)(const D2D1_RECT_F* clip, D2D1_ANTIALIAS_MODE mode) override
    {
        m_target->PushAxisAlignedClip(clip, mode);
    }
    STDMETHOD_(void, PopAxisAlignedClip)() override { m_target->PopAxisAlignedClip(); }
    STDMETHOD_(void, Clear)(const D2D1_COLOR_F* color) override { m_target->Clear(color); }
    STDMETHOD_(void, BeginDraw)() override { m_target->BeginDraw(); }
    // The aggregate returns in the form these headers declare them.
    STDMETHOD_(D2D1_PIXEL_FORMAT*, GetPixelFormat)(D2D1_PIXEL_FORMAT* format) const override
    {
        // The assignment yields the caller's own structure, so the address returned is format
        // itself and not that of a temporary. format must not be null. GetSize and GetPixelSize
        // work the same way.
        return &(*format = m_target->GetPixelFormat());
    }
    STDMETHOD_(void, SetDpi)(FLOAT dpiX, FLOAT dpiY) override { m_target->SetDpi(dpiX, dpiY); }
    STDMETHOD_(void, GetDpi)(FLOAT* dpiX, FLOAT* dpiY) const override { m_target->GetDpi(dpiX, dpiY); }
    STDMETHOD_(D2D1_SIZE_F*, GetSize)(D2D1_SIZE_F* size) const override
    {
        return &(*size = m_target->GetSize());
    }
    STDMETHOD_(D2D1_SIZE_U*, GetPixelSize)(D2D1_SIZE_U* size) const override
    {
        return &(*size = m_target->GetPixelSize());
    }
    STDMETHOD_(UINT32, GetMaximumBitmapSize)() const override { return m_target->GetMaximumBitmapSize(); }
    STDMETHOD_(BOOL, IsSupported)(const D2D1_RENDER_TARGET_PROPERTIES* properties) const override
    {
        return m_target->IsSupported(properties);
    }

private:
    // The real target, held for as long as the wrapper lives. The forwarders use it without a
    // check, so it must not be null; the factory makes a wrapper only after the real creation
    // succeeded.
    ComPtr<ID2D1DCRenderTarget> m_target;
    // True until the loss has been reported, and never set again afterwards. Only the first target
    // a factory makes starts with true.
    bool m_losesAtFirstEndDraw;
};

// Hands out wrapped DC render targets and leaves everything else to the real factory. It answers
// only for IUnknown and ID2D1Factory, so a caller that looks for a later factory interface is
// refused even if the real factory has one.
class RecreatingD2DFactory : public TestComObject<ID2D1Factory, &IID_ID2D1Factory>
{
public:
    // factory must not be null: the forwarders call through it without a check.
    explicit RecreatingD2DFactory(ID2D1Factory* factory) : m_factory(factory) {}

    // The DC render targets handed out so far.
    int TargetsMade() const { return m_targetsMade; }

    // The first success passes 0 == 0, true, to the wrapper and leaves the count at 1; the second
    // passes 1 == 0, false, and leaves 2. A drawing that replaces its lost target once therefore
    // ends with TargetsMade() at 2. A failed creation doesn't raise the count, so the next success
    // still gets the losing target.
    STDMETHOD(CreateDCRenderTarget)
    (const D2D1_RENDER_TARGET_PROPERTIES* properties, ID2D1DCRenderTarget** target) override
    {
        // Receives the one reference that the wrapper then takes over, so it isn't released here.
        ID2D1DCRenderTarget* real = nullptr;
        const HRESULT hr = m_factory->CreateDCRenderTarget(properties, &real);
        *target = SUCCEEDED(hr) ? new LosingDCRenderTarget(real, m_targetsMade++ == 0) : nullptr;
        // The real result goes back unchanged; on failure the caller's pointer has been set to
        // null.
        return hr;
    }

    // Everything else is the real factory's.
    STDMETHOD(ReloadSystemMetrics)() override { return m_factory->ReloadSystemMetrics(); }
    STDMETHOD_(void, GetDesktopDpi)(FLOAT* dpiX, FLOAT* dpiY) override
    {
        m_factory->GetDesktopDpi(dpiX, dpiY);
    }
    STDMETHOD(CreateRectangleGeometry)(const D2D1_RECT_F* rect, ID2D1RectangleGeometry** geometry) override
    {
        return m_factory->CreateRectangleGeometry(rect, geometry);
    }
    STDMETHOD(CreateRoundedRectangleGeometry)
    (const D2D1_ROUNDED_RECT* rect, ID2D1RoundedRectangleGeometry** geometry) override
    {
        return m_factory->CreateRoundedRectangleGeometry(rect, geometry);
    }
    STDMETHOD(CreateEllipseGeometry)(const D2D1_ELLIPSE* ellipse, ID2D1EllipseGeometry** geometry) override
    {
        return m_factory->CreateEllipseGeometry(ellipse, geometry);
    }
    STDMETHOD(CreateGeometryGroup)
    (D2D1_FILL_MODE mode, ID2D1Geometry** geometries, UINT count, ID2D1GeometryGroup** group) override
    {
        return m_factory->CreateGeometryGroup(mode, geometries, count, group);
    }
    STDMETHOD(CreateTransformedGeometry)
    (ID2D1Geometry* source, const D2D1_MATRIX_3X2_F* transform, ID2D1TransformedGeometry** geometry) override
    {
        return m_factory->CreateTransformedGeometry(source, transform, geometry);
    }
    STDMETHOD(CreatePathGeometry)(ID2D1PathGeometry** geometry) override
    {
        return m_factory->CreatePathGeometry(geometry);
    }
    STDMETHOD(CreateStrokeStyle)
    (const D2D1_STROKE_STYLE_PROPERTIES* properties, const FLOAT* dashes, UINT count,
     ID2D1StrokeStyle** style) override
    {
        return m_factory->CreateStrokeStyle(properties, dashes, count, style);
    }
    STDMETHOD(CreateDrawingStateBlock)
    (const D2D1_DRAWING_STATE_DESCRIPTION* description, IDWriteRenderingParams* params,
     ID2D1DrawingStateBlock** block) override
    {
        return m_factory->CreateDrawingStateBlock(description, params, block);
    }
    // This target and the window and DXGI ones below are returned as the real factory makes them:
    // they report no simulated loss and don't count in TargetsMade().
    STDMETHOD(CreateWicBitmapRenderTarget)
    (IWICBitmap* bitmap, const D2D1_RENDER_TARGET_PROPERTIES* properties, ID2D1RenderTarget** target) override
    {
        return m_factory->CreateWicBitmapRenderTarget(bitmap, properties, target);
    }
    STDMETHOD(CreateHwndRenderTarget)
    (const D2D1_RENDER_TARGET_PROPERTIES* properties,
     const D2D1_HWND_RENDER_TARGET_PROPERTIES* hwndProperties, ID2D1HwndRenderTarget** target) override
    {
        return m_factory->CreateHwndRenderTarget(properties, hwndProperties, target);
    }
    STDMETHOD(CreateDxgiSurfaceRenderTarget)
    (IDXGISurface* surface, const D2D1_RENDER_TARGET_PROPERTIES* properties,
     ID2D1RenderTarget** target) override
    {
        return m_factory->CreateDxgiSurfaceRenderTarget(surface, properties, target);
    }

private:
    ComPtr<ID2D1Factory> m_factory;
    // Counts successful CreateDCRenderTarget calls and also decides which target loses its device.
    // It never goes down when a target is released.
    int m_targetsMade = 0;
};
} // namespace ButtonTest
