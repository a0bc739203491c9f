// Benchmark of the themed push-button drawing: one full custom-draw paint
// (parent background, content box, Direct2D image, window text) of a 100 x 40
// themed button showing a 256 x 256 image, once with the device resources
// kept between paints and once with the render target and bitmap remade in
// the paint, as after a new image or a lost render target.
//     button_drawing_bench.exe [rounds]
#include <windows.h>
#include <commctrl.h>
#include <d2d1.h>
#include <wincodec.h>

#include <cstdio>

#include "bench/BenchTiming.h"
#include "core/ComPtr.h"
#include "resources/ImagingFactory.h"
#include "tests/ui/PushButtonHarness.h"
#include "ui/Controls.h"

namespace
{
constexpr UINT c_imageSide = 256;

ComPtr<IWICBitmap> MakeImage()
{
    ComPtr<IWICBitmap> bitmap;
    Check(WICD2D::GetWICImagingFactory()->CreateBitmap(c_imageSide, c_imageSide, GUID_WICPixelFormat32bppPBGRA,
                                                        WICBitmapCacheOnLoad, &bitmap),
          "CreateBitmap");
    return bitmap;
}

// The button's size for a 100 x 40 content box.
SIZE ButtonSize(const CWnd& button)
{
    const RECT margins = ButtonTest::Margins(button);
    return {100 + margins.left + margins.right, 40 + margins.top + margins.bottom};
}
} // namespace

int main(int argc, char** argv)
{
    return RunImagingBench(argc, argv, 200, [](int rounds)
    {
        ComPtr<ID2D1Factory> factory;
        ComPtr<IWICBitmap> image = MakeImage();
        if (!image ||
            !Check(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &factory), "D2D1CreateFactory"))
            return 1;
        ButtonTest::CTestParent parent(factory.Get());
        CImageButton button(parent.AddButton(L"Install", BS_PUSHBUTTON, 200, 200, true));
        if (!button.m_theme)
            std::printf("no visual style: the unthemed path is timed\n");
        else
        {
            const SIZE size = ButtonSize(button);
            SetWindowPos(button.m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        }
        button.SetDrawBitmap(image.Get());
        RECT client;
        GetClientRect(button.m_hWnd, &client);
        ButtonTest::Canvas canvas(client.right, client.bottom);
        NMCUSTOMDRAW customDraw = {};
        customDraw.hdr = {button.m_hWnd, 100, NM_CUSTOMDRAW};
        customDraw.dwDrawStage = CDDS_PREPAINT;
        customDraw.hdc = canvas.Dc();
        customDraw.rc = client;
        const auto paint = [&]
        {
            LRESULT result = 0;
            button.OnCustomDraw(&customDraw, &result);
        };
        std::printf("button_drawing_bench: %d rounds per run, median of 5 runs\n", rounds);
        const double kept = MicrosecondsPerRound(rounds, paint);
        // Without a bitmap the paint makes the render target and the bitmap again.
        const double remade = MicrosecondsPerRound(rounds, paint, [&] { button.m_d2dBitmap.Reset(); });
        std::printf("%-58s %9.1f us\n", "custom-draw paint 100x40 themed, 256x256 image, kept", kept);
        std::printf("%-58s %9.1f us\n", "custom-draw paint 100x40 themed, 256x256 image, remade", remade);
        return button.m_d2dBitmap ? 0 : 1;
    });
}
