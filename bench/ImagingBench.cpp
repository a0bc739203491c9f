// Benchmark of the imaging base: a decode-convert-icon round (a 256 x 256
// TIFF image to a 32 x 32 icon) and the premultiplying copy, each through the
// library and through a plain loop over the same WIC calls written here;
// prints the times per round and the ratio library / plain.
//     imaging_bench.exe [rounds]
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchTiming.h"
#include "core/ComPtr.h"
#include "core/Holders.h"
#include "resources/GdiObjectHolder.h"
#include "resources/Icons.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/PixelConversions.h"

using namespace WICD2D;

namespace
{
constexpr UINT c_imageSide = 256;
constexpr int c_iconSide = 32;

// A 256 x 256 straight-alpha image with a gradient and soft edges.
ComPtr<IWICBitmap> MakeImage(IWICImagingFactory* factory)
{
    std::vector<BYTE> pixels;
    for (UINT y = 0; y < c_imageSide; ++y)
        for (UINT x = 0; x < c_imageSide; ++x)
            pixels.insert(pixels.end(),
                          {static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(x ^ y),
                           static_cast<BYTE>(std::min(std::min(x, y), 255u - std::max(x, y)) * 2)});
    ComPtr<IWICBitmap> bitmap;
    Check(factory->CreateBitmapFromMemory(c_imageSide, c_imageSide, GUID_WICPixelFormat32bppBGRA,
                                          c_imageSide * 4, static_cast<UINT>(pixels.size()), pixels.data(),
                                          bitmap.Put()),
          "CreateBitmapFromMemory");
    return bitmap;
}

// The image as a TIFF file in memory, encoded by WIC.
ComPtr<IStream> EncodeTiff(IWICImagingFactory* factory, IWICBitmapSource* image)
{
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (!Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), "CreateStreamOnHGlobal") ||
        !Check(factory->CreateEncoder(GUID_ContainerFormatTiff, nullptr, encoder.Put()), "CreateEncoder") ||
        !Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "Initialize") ||
        !Check(encoder->CreateNewFrame(frame.Put(), nullptr), "CreateNewFrame") ||
        !Check(frame->Initialize(nullptr), "frame Initialize") ||
        !Check(frame->SetSize(c_imageSide, c_imageSide), "SetSize") ||
        !Check(frame->SetPixelFormat(&format), "SetPixelFormat") ||
        !Check(frame->WriteSource(image, nullptr), "WriteSource") ||
        !Check(frame->Commit(), "frame Commit") || !Check(encoder->Commit(), "Commit"))
        return nullptr;
    return stream;
}

ComPtr<IWICBitmapFrameDecode> DecodeTiff(IWICImagingFactory* factory, IStream* stream)
{
    const LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (Check(
            factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put()),
            "CreateDecoderFromStream"))
        Check(decoder->GetFrame(0, frame.Put()), "GetFrame");
    return frame;
}

// The library's round: decode, convert, collapse into memory, make the icon.
void LibraryIconRound(IWICImagingFactory* factory, IStream* stream)
{
    ComPtr<IWICBitmapFrameDecode> frame = DecodeTiff(factory, stream);
    ComPtr<IWICBitmapSource> converted, collapsed;
    if (!frame || FAILED(ConvertToWICFormat(frame.Get(), GUID_WICPixelFormat32bppBGRA, converted.Put())) ||
        !converted || FAILED(CollapseBitmap(converted.Get(), collapsed.Put())))
        return;
    UniqueHIcon icon(CreateIconFromWICBitmap(collapsed.Get(), c_iconSide, c_iconSide));
}

// The same WIC and GDI calls, written out flat.
void PlainIconRound(IWICImagingFactory* factory, IStream* stream)
{
    ComPtr<IWICBitmapFrameDecode> frame = DecodeTiff(factory, stream);
    ComPtr<IWICFormatConverter> converter;
    ComPtr<IWICBitmap> memory;
    ComPtr<IWICBitmapScaler> scaler;
    ComPtr<IWICBitmapSource> bgra;
    if (!frame || FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)) ||
        FAILED(factory->CreateBitmapFromSource(converter.Get(), WICBitmapCacheOnLoad, memory.Put())) ||
        FAILED(factory->CreateBitmapScaler(scaler.Put())) ||
        FAILED(scaler->Initialize(memory.Get(), c_iconSide, c_iconSide,
                                  WICBitmapInterpolationModeFromFlags(0, true))) ||
        FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, scaler.Get(), bgra.Put())))
        return;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), c_iconSide, -c_iconSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    GdiObjectHolder colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const UINT stride = c_iconSide * 4;
    if (!colour || FAILED(bgra->CopyPixels(nullptr, stride, stride * c_iconSide, static_cast<BYTE*>(bits))))
        return;
    BYTE mask[c_iconSide * 4] = {};
    const BYTE* pixels = static_cast<const BYTE*>(bits);
    for (int y = 0; y < c_iconSide; ++y)
        for (int x = 0; x < c_iconSide; ++x)
            if (pixels[(y * c_iconSide + x) * 4 + 3] < 0x80)
                mask[y * 4 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    GdiObjectHolder maskBitmap(CreateBitmap(c_iconSide, c_iconSide, 1, 1, mask));
    ICONINFO iconInfo = {TRUE, 0, 0, maskBitmap.Get(), colour.Get()};
    UniqueHIcon icon(CreateIconIndirect(&iconInfo));
}

void LibraryPremultiply(IWICBitmapSource* image)
{
    ComPtr<IWICBitmapSource> result;
    ConvertToPBGRA(image, true, result.Put());
}

void PlainPremultiply(IWICImagingFactory* factory, IWICBitmapSource* image)
{
    ComPtr<IWICFormatConverter> converter;
    ComPtr<IWICBitmap> bitmap;
    ComPtr<IWICBitmapLock> lock;
    const WICRect rect = {0, 0, c_imageSide, c_imageSide};
    UINT stride = 0, size = 0;
    BYTE* data = nullptr;
    if (FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(image, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)) ||
        FAILED(factory->CreateBitmap(c_imageSide, c_imageSide, GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapCacheOnDemand, bitmap.Put())) ||
        FAILED(bitmap->Lock(&rect, WICBitmapLockWrite, lock.Put())) || FAILED(lock->GetStride(&stride)) ||
        FAILED(lock->GetDataPointer(&size, &data)))
        return;
    converter->CopyPixels(&rect, stride, size, data);
}

void Report(const char* what, double library, double plain)
{
    std::printf("%-44s library %9.1f us  plain %9.1f us  ratio %.2f\n", what, library, plain,
                library / plain);
}
} // namespace

int main(int argc, char** argv)
{
    return RunImagingBench(argc, argv, 50, [](int rounds)
    {
        IWICImagingFactory* factory = GetWICImagingFactory();
        ComPtr<IWICBitmap> image = MakeImage(factory);
        ComPtr<IStream> tiff = image ? EncodeTiff(factory, image.Get()) : nullptr;
        if (!tiff)
            return 1;
        std::printf("imaging_bench: %d rounds per run, median of 5 runs\n", rounds);
        Report("decode-convert-icon 256x256 TIFF -> 32x32",
               MicrosecondsPerRound(rounds, [&] { LibraryIconRound(factory, tiff.Get()); }),
               MicrosecondsPerRound(rounds, [&] { PlainIconRound(factory, tiff.Get()); }));
        Report("premultiplying copy 256x256 BGRA -> PBGRA",
               MicrosecondsPerRound(rounds, [&] { LibraryPremultiply(image.Get()); }),
               MicrosecondsPerRound(rounds, [&] { PlainPremultiply(factory, image.Get()); }));
        return 0;
    });
}
