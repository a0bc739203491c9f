// Benchmark of the decoded-image cache and the overlay composition: the first
// LoadWICBitmapFromTIF of a key (find, stream, decoder, frame, converter)
// against a second of the same key (a cache hit), with their ratio, and one
// 256 x 256 overlay composition (a base and a turned, half-opaque overlay).
//     composition_bench.exe [rounds]
#include <windows.h>
#include <d2d1.h>
#include <wincodec.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

#include "bench/BenchTiming.h"
#include "core/ComPtr.h"
#include "resources/Direct2D.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/Overlay.h"
#include "resources/TifImages.h"

namespace
{
constexpr INT32 c_imageId = 130; // CompositionBench.rc
constexpr UINT c_baseSide = 256;

// A 256 x 256 premultiplied base with a gradient.
ComPtr<IWICBitmap> MakeBase()
{
    std::vector<BYTE> pixels;
    for (UINT y = 0; y < c_baseSide; ++y)
        for (UINT x = 0; x < c_baseSide; ++x)
            pixels.insert(pixels.end(), {static_cast<BYTE>(x), static_cast<BYTE>(y), 128, 255});
    ComPtr<IWICBitmap> bitmap;
    Check(WICD2D::GetWICImagingFactory()->CreateBitmapFromMemory(
              c_baseSide, c_baseSide, GUID_WICPixelFormat32bppPBGRA, c_baseSide * 4,
              static_cast<UINT>(pixels.size()), pixels.data(), &bitmap),
          "CreateBitmapFromMemory");
    return bitmap;
}

void LoadTheKey()
{
    ComPtr<IWICBitmapSource> image;
    Check(LoadWICBitmapFromTIF(&image, c_imageId, 0, 0, GUID_WICPixelFormat32bppPBGRA),
          "LoadWICBitmapFromTIF");
}
} // namespace

int main(int argc, char** argv)
{
    return RunImagingBench(argc, argv, 50, [](int rounds)
    {
        ComPtr<ID2D1Factory> d2dFactory;
        ComPtr<IWICBitmap> base = MakeBase();
        if (!base || !Check(WICD2D::CreateD2DFactory(&d2dFactory), "CreateD2DFactory"))
            return 1;
        std::printf("composition_bench: %d rounds per run, median of 5 runs\n", rounds);
        const double first = MicrosecondsPerRound(rounds, LoadTheKey, [] { g_tifCache.clear(); });
        const double second = MicrosecondsPerRound(rounds, LoadTheKey);
        std::printf("%-44s first %9.1f us  second %9.1f us  ratio %.1f\n",
                    "LoadWICBitmapFromTIF 64x64 TIFF, one key", first, second, first / second);

        OverlayRecord record;
        record.overlayResourceID = c_imageId;
        record.overlayPosition = OverlayBottomRight;
        record.overlayScale = 0.375f;
        record.rotation = 30;
        record.opacity = 0.5f;
        const double composition = MicrosecondsPerRound(
            rounds,
            [&]
            {
                ComPtr<IWICBitmapSource> composite;
                Check(OverlayBitmap(d2dFactory, record, base, WICD2D::LR_BITMAP_FLAGS, 0, 0, &composite),
                      "OverlayBitmap");
            });
        std::printf("%-44s %9.1f us\n", "OverlayBitmap 256x256 base + turned overlay", composition);
        return 0;
    });
}
