// Build-time tool: draws the resource library's button images as TIFF files
// (8-bit RGBA, straight alpha) and its icons as .ico files (32-bit images of
// several sizes), the custom-action DLL's own icon, and the images of the
// theme-module test fixtures.
//
// draw-images OUT_DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{
struct Color
{
    uint8_t r, g, b;
};

constexpr Color kWhite{255, 255, 255};

// A picture is drawn on a 64 x 64 canvas in layers; each layer says how much
// of a point it covers (0 or 1) and is sampled 4 x 4 per pixel for smooth edges.
using Shape = std::function<bool(double x, double y)>;

// A layer's colour carries no alpha: a point is either fully covered or untouched, and partial
// transparency arises only when Render averages its samples.
struct Layer
{
    Shape shape;
    Color color;
};

Shape Disc(double cx, double cy, double radius)
{
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; };
}

// The radii are in canvas units and both edges belong to the ring. The gap is in degrees and is
// compared with an angle between -180 and 180, so gapFrom must not exceed gapTo, and a single gap
// cannot run across due west.
Shape Ring(double cx, double cy, double inner, double outer, double gapFrom = 0, double gapTo = 0)
{
    return [=](double x, double y)
    {
        const double d = std::hypot(x - cx, y - cy);
        if (d < inner || d > outer)
            return false;
        // Canvas y grows downwards, so it is subtracted from cy to make angles grow
        // counter-clockwise: a point straight above the centre gets 90, not -90.
        const double angle = std::atan2(cy - y, x - cx) * 180 / M_PI; // counter-clockwise from east
        return !(angle >= gapFrom && angle <= gapTo);
    };
}

// A line of the given width with round ends.
Shape Stroke(double x0, double y0, double x1, double y1, double width)
{
    return [=](double x, double y)
    {
        const double dx = x1 - x0, dy = y1 - y0;
        // Position of the point's projection along the line, 0 at the first end and 1 at the
        // second. For Stroke(20, 32, 44, 32, 7) and the point (32, 30), t is 12 * 24 / 576 = 0.5,
        // the nearest point is (32, 32) and the distance 2 is within 3.5. The ends must differ,
        // because the squared length is the divisor.
        double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
        // Holding t within the segment measures points beyond an end from that end, which makes
        // the round cap; without it the line would run on across the canvas.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
    };
}

Shape Box(double left, double top, double right, double bottom)
{
    return [=](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy)
{
    return [=](double x, double y)
    {
        auto side = [&](double px, double py, double qx, double qy)
        { return (qx - px) * (y - py) - (qy - py) * (x - px); };
        // Each value's sign tells on which side of one edge the point lies, and zero means on the
        // edge's line.
        const double s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
        // Both signs are accepted so that the corners may be given in either winding order.
        return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    };
}

struct Picture
{
    std::vector<Layer> layers;
};

// Pixels in rows from the top, each RGBA with straight alpha.
std::vector<uint8_t> Render(const Picture& picture, int size)
{
    // Pixels that no layer covers stay at zero, which is transparent black.
    std::vector<uint8_t> pixels(size_t(size) * size * 4, 0);
    const int samples = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
        {
            double r = 0, g = 0, b = 0, a = 0; // premultiplied sums
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                {
                    // Samples sit at the centres of a 4 x 4 subgrid and are scaled to the canvas.
                    // At size 16 a pixel spans 4 canvas units, so the first pixel is sampled at
                    // 0.5, 1.5, 2.5 and 3.5.
                    const double x = (px + (sx + 0.5) / samples) * 64.0 / size;
                    const double y = (py + (sy + 0.5) / samples) * 64.0 / size;
                    double sr = 0, sg = 0, sb = 0, sa = 0;
                    // The last covering layer wins, so the order of the layers is their stacking
                    // order from bottom to top.
                    for (const Layer& layer : picture.layers)
                        if (layer.shape(x, y))
                            sr = layer.color.r, sg = layer.color.g, sb = layer.color.b, sa = 1;
                    r += sr * sa, g += sg * sa, b += sb * sa, a += sa;
                }
            uint8_t* out = &pixels[(size_t(py) * size + px) * 4];
            const double n = samples * samples;
            // Alpha is the covered share of the 16 samples: 4 covered samples give 255 * 4 / 16 =
            // 63.75, stored as 64.
            out[3] = static_cast<uint8_t>(std::lround(255 * a / n));
            if (a > 0)
            {
                // Dividing by the covered samples, not by all 16, keeps the colour straight: an
                // edge pixel of a lone disc has the disc's full colour and only its alpha drops.
                // The test above also avoids dividing by zero.
                out[0] = static_cast<uint8_t>(std::lround(r / a));
                out[1] = static_cast<uint8_t>(std::lround(g / a));
                out[2] = static_cast<uint8_t>(std::lround(b / a));
            }
        }
    return pixels;
}

// Low byte first, as both TIFF files marked "II" and icon files need; bits above the sixteenth are
// dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, since the stream then stays in its failed state. The
    // program ends at once, so callers have no result to check.
    if (!out)
    {
        std::cerr << "draw-images: cannot write " << path << "\n";
        std::exit(1);
    }
}

// Baseline TIFF, little-endian, one uncompressed strip of RGBA with
// unassociated (straight) alpha.
void WriteTiff(const std::string& path, const Picture& picture, int size)
{
    const std::vector<uint8_t> pixels = Render(picture, size);
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    // The layout is fixed: 8 header bytes, four 16-bit sample depths at 8, pixels at 16, then the
    // directory. For size 64 the pixels take 16384 bytes and the directory starts at 16400.
    const uint32_t bitsOffset = 8, pixelsOffset = 16;
    const uint32_t ifdOffset = pixelsOffset + static_cast<uint32_t>(pixels.size());
    Put32(out, ifdOffset);
    for (int i = 0; i < 4; ++i)
        Put16(out, 8); // BitsPerSample values
    out.resize(pixelsOffset, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());

    // One directory entry; value holds the datum itself when it fits into four bytes, otherwise
    // its offset in the file.
    struct Entry
    {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint16_t kShort = 3, kLong = 4;
    // TIFF requires the entries in ascending tag order, so a new one must be inserted at its
    // place.
    const Entry entries[] = {
        {256, kLong, 1, uint32_t(size)},          // ImageWidth
        {257, kLong, 1, uint32_t(size)},          // ImageLength
        {258, kShort, 4, bitsOffset},             // BitsPerSample 8,8,8,8
        {259, kShort, 1, 1},                      // no compression
        {262, kShort, 1, 2},                      // RGB
        {273, kLong, 1, pixelsOffset},            // StripOffsets
        {277, kShort, 1, 4},                      // SamplesPerPixel
        {278, kLong, 1, uint32_t(size)},          // RowsPerStrip
        {279, kLong, 1, uint32_t(pixels.size())}, // StripByteCounts
        {284, kShort, 1, 1},                      // chunky
        {338, kShort, 1, 2},                      // ExtraSamples: unassociated alpha
    };
    Put16(out, sizeof entries / sizeof entries[0]);
    for (const Entry& entry : entries)
    {
        Put16(out, entry.tag);
        Put16(out, entry.type);
        Put32(out, entry.count);
        // A single short fills the first two bytes of the four-byte field and the rest is padding.
        // The four sample depths need eight bytes, so that entry takes the other branch and writes
        // an offset.
        if (entry.type == kShort && entry.count == 1)
        {
            Put16(out, entry.value);
            Put16(out, 0);
        }
        else
            Put32(out, entry.value);
    }
    Put32(out, 0); // no further IFD
    WriteFile(path, out);
}

// An icon file with one 32-bit image per size (colour bits bottom-up, then the mask).
void WriteIcon(const std::string& path, const Picture& picture)
{
    // Each size must stay below 256, because the icon directory stores width and height in one
    // byte.
    const int sizes[] = {16, 24, 32, 48, 64};
    const int count = sizeof sizes / sizeof sizes[0];
    std::vector<std::vector<uint8_t>> images;
    for (const int size : sizes)
    {
        const std::vector<uint8_t> rgba = Render(picture, size);
        std::vector<uint8_t> image;
        // Start of a 40-byte BITMAPINFOHEADER, whose first field is its own size. The fields up to
        // the bit count take 16 bytes, and the six zeros below fill the other 24.
        Put32(image, 40);
        Put32(image, size);
        Put32(image, size * 2); // colour and mask
        Put16(image, 1);
        Put16(image, 32);
        for (int i = 0; i < 6; ++i)
            Put32(image, 0);
        for (int y = size - 1; y >= 0; --y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
                // Icon bitmaps store blue first, so red and blue change places.
                image.insert(image.end(), {p[2], p[1], p[0], p[3]});
            }
        // Mask rows hold one bit per pixel, padded to a multiple of four bytes: 24 pixels need 4
        // bytes, 48 need 8.
        const int maskStride = ((size + 31) / 32) * 4;
        for (int y = size - 1; y >= 0; --y)
        {
            std::vector<uint8_t> row(maskStride, 0);
            // A set bit marks a fully transparent pixel, with the leftmost pixel in the highest
            // bit: x = 10 sets 0x20 in byte 1. Partly covered edge pixels stay clear and rely on
            // their alpha.
            for (int x = 0; x < size; ++x)
                if (rgba[(size_t(y) * size + x) * 4 + 3] == 0)
                    row[x / 8] |= 0x80 >> (x % 8);
            image.insert(image.end(), row.begin(), row.end());
        }
        images.push_back(image);
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, count);
    // Image data begins after the 6-byte header and five 16-byte entries, at 86. The 16-pixel
    // image takes 40 + 1024 + 64 = 1128 bytes, so the next starts at 1214.
    uint32_t offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i)
    {
        out.push_back(static_cast<uint8_t>(sizes[i]));
        out.push_back(static_cast<uint8_t>(sizes[i]));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    // The images must follow in the order of their entries, or the offsets written above would
    // point to the wrong ones.
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    WriteFile(path, out);
}

// The disc goes in first so that the white glyph shapes lie on top; its radius of 30 leaves a
// margin of 2 units around it.
Picture Badge(Color background, std::vector<Shape> glyph)
{
    Picture picture{{{Disc(32, 32, 30), background}}};
    for (Shape& shape : glyph)
        picture.layers.push_back({std::move(shape), kWhite});
    return picture;
}

Shape Check()
{
    return [](double x, double y)
    { return Stroke(17, 33, 27, 43, 7)(x, y) || Stroke(27, 43, 47, 21, 7)(x, y); };
}
Shape Cross()
{
    return [](double x, double y)
    { return Stroke(21, 21, 43, 43, 7)(x, y) || Stroke(43, 21, 21, 43, 7)(x, y); };
}
Shape Grid()
{
    return [](double x, double y)
    {
        return Box(18, 18, 30, 30)(x, y) || Box(34, 18, 46, 30)(x, y) || Box(18, 34, 30, 46)(x, y) ||
               Box(34, 34, 46, 46)(x, y);
    };
}
// A hook open at its lower left, a stem from its end, and a dot.
Shape QuestionMark()
{
    return [](double x, double y)
    {
        // The gap from -180 to -60 removes the ring's lower left. The ring's middle line, at
        // radius 10.25, ends near (37.1, 31.9), where the stem begins.
        return Ring(32, 23, 7, 13.5, -180, -60)(x, y) || Stroke(37, 31.5, 32, 37, 6.5)(x, y) ||
               Stroke(32, 37, 32, 39, 6.5)(x, y) || Disc(32, 48, 4)(x, y);
    };
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: draw-images OUT_DIR\n";
        return 1;
    }
    const std::string dir = argv[1];
    const Color green{46, 160, 67}, red{207, 34, 46}, grey{110, 118, 129}, blue{31, 111, 235},
        amber{219, 131, 0}, purple{130, 80, 223}, teal{0, 140, 150}, navy{36, 54, 107};

    // Button images.
    WriteTiff(dir + "/button_130.tif", Badge(green, {Check()}), 64);                 // OK, Yes, both
    WriteTiff(dir + "/button_140.tif", Badge(red, {Stroke(20, 32, 44, 32, 7)}), 64); // No
    WriteTiff(dir + "/button_136.tif", Badge(grey, {Cross()}), 64);                  // Cancel, Close
    // The ring is open near the top, from 60 to 110 degrees, and the triangle in that gap points
    // right, making a clockwise arrow.
    WriteTiff(dir + "/button_119.tif",                                               // Retry
              Badge(blue, {Ring(32, 32, 12, 19, 60, 110), Triangle(30, 6, 30, 24, 42, 15)}), 64);
    WriteTiff(dir + "/button_135.tif", // Disk Cleanup
              Badge(amber, {Box(16, 22, 48, 42), Disc(40, 36, 2.5)}), 64);
    WriteTiff(dir + "/button_225.tif", Badge(purple, {Grid()}), 64); // icon cache

    // Icons.
    WriteIcon(dir + "/icon_101.ico", Badge(blue, {Disc(32, 18, 4.5), Stroke(32, 28, 32, 47, 8)}));  // message
    WriteIcon(dir + "/icon_142.ico", Badge(amber, {Stroke(32, 15, 32, 36, 8), Disc(32, 47, 4.5)})); // reboot
    WriteIcon(dir + "/icon_180.ico", Badge(teal, {Disc(32, 18, 4.5), Stroke(32, 28, 32, 47, 8)})); // tooltips
    // The gap from -30 to 30 degrees opens the ring to the right.
    WriteIcon(dir + "/icon_211.ico", Badge(green, {Ring(32, 32, 13, 20, -30, 30)}));               // progress
    WriteIcon(dir + "/icon_214.ico", Badge(purple, {Grid()})); // cache prompt

    // The custom-action DLL's own icon: the Ghostscript question.
    WriteIcon(dir + "/icon_102.ico", Badge(navy, {QuestionMark()}));

    // Theme-module fixtures: a square badge, smaller than the library's image.
    WriteTiff(dir + "/theme_130.tif", Picture{{{Box(4, 4, 60, 60), Color{255, 0, 255}}}}, 24);
    return 0;
}
