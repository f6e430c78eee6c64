// Decoding the program's pictures, whole and scan by scan, and surviving
// damaged ones.
#include "platform/Jpeg.h"
#include "assets/Assets.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using namespace tarvik;

namespace {

// Makes small JPEG pictures in memory with libjpeg and gives them to the two decoders: decodeJpeg
// for the whole picture, decodeJpegProgressively for one callback per scan. Encoding and checking
// both take their colours from expectedColour, so they agree on what a right picture is. Damaged
// inputs are cut from a good encoding, and the last test turns to the program's own pictures.
constexpr int width = 64, height = 48;

// Four flat quadrants: easy to check after lossy compression.
QColor expectedColour(int x, int y)
{
    if (y < height / 2)
        return x < width / 2 ? QColor(220, 30, 30) : QColor(30, 200, 40);
    return x < width / 2 ? QColor(30, 40, 210) : QColor(240, 240, 240);
}

// Compresses the quadrants at quality 92, one byte a pixel for grey and three for colour. The
// standard error manager ends the process on a fatal error, so no failure comes back to the
// caller.
QByteArray encode(bool progressive, bool grey = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates its own and replaces it as the data grows, so pointer
    // and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    // Has to come after jpeg_set_defaults, which clears the scan script, and before
    // jpeg_start_compress, which reads it.
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Sized for colour, 192 bytes; a grey row uses only the first 64.
    std::vector<unsigned char> row(width * 3);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const QColor c = expectedColour(x, y);
            if (grey) {
                row[x] = uchar(qGray(c.rgb()));
            } else {
                row[x * 3] = uchar(c.red());
                row[x * 3 + 1] = uchar(c.green());
                row[x * 3 + 2] = uchar(c.blue());
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray data(reinterpret_cast<const char*>(buffer), int(size));
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress leaves the output buffer to the caller. By now data holds its own copy
    // of the bytes.
    std::free(buffer);
    return data;
}

// Compares the middle of each quadrant, away from the blurred edges.
void expectQuadrants(const QImage& image, bool grey, int tolerance = 12)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(width, height));
    // The nearest colour edge is 14 pixels away, as with y 38 against the border at 24.
    for (const QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(10, 38), QPoint(50, 38)}) {
        const QColor want = expectedColour(p.x(), p.y());
        const QColor got = image.pixelColor(p);
        if (grey) {
            EXPECT_NEAR(got.red(), qGray(want.rgb()), tolerance);
            EXPECT_EQ(got.red(), got.green());
            EXPECT_EQ(got.green(), got.blue());
        } else {
            EXPECT_NEAR(got.red(), want.red(), tolerance) << p.x() << ',' << p.y();
            EXPECT_NEAR(got.green(), want.green(), tolerance) << p.x() << ',' << p.y();
            EXPECT_NEAR(got.blue(), want.blue(), tolerance) << p.x() << ',' << p.y();
        }
    }
}

TEST(Jpeg, DecodesBaselineProgressiveAndGreyPictures)
{
    expectQuadrants(decodeJpeg(encode(false)), false);
    expectQuadrants(decodeJpeg(encode(true)), false);
    expectQuadrants(decodeJpeg(encode(false, true)), true);
}

TEST(Jpeg, ProgressivePictureArrivesScanByScan)
{
    std::vector<QImage> scans;
    const int count = decodeJpegProgressively(encode(true), [&](const QImage& image) { scans.push_back(image); });
    EXPECT_GT(count, 1);
    ASSERT_EQ(int(scans.size()), count);
    expectQuadrants(scans.back(), false);
    for (const QImage& scan : scans)
        EXPECT_EQ(scan.size(), QSize(width, height));
}

TEST(Jpeg, BaselinePictureArrivesInOneScan)
{
    std::vector<QImage> scans;
    EXPECT_EQ(decodeJpegProgressively(encode(false), [&](const QImage& image) { scans.push_back(image); }), 1);
    ASSERT_EQ(scans.size(), 1u);
    expectQuadrants(scans[0], false);
}

TEST(Jpeg, DamagedPicturesGiveNothingAndDoNotCrash)
{
    for (const bool progressive : {false, true}) {
        const QByteArray good = encode(progressive);
        // The zero padding restores the full length, so the last case is wrong in content only,
        // while the cut ones are short.
        const std::vector<std::pair<const char*, QByteArray>> cases = {
            {"empty", QByteArray()},
            {"not a picture", QByteArray("Телефонный справочник")},
            {"start marker only", good.left(2)},
            {"header only", good.left(200)},
            {"cut in the middle", good.left(good.size() / 2)},
            {"end marker missing", good.left(good.size() - 2)},
            {"zeros after the header", good.left(200) + QByteArray(good.size() - 200, '\0')},
        };
        for (const auto& [name, data] : cases) {
            // The whole-picture decoder is all or nothing: losing just the two bytes of the end
            // marker already gives a null image. The scan decoder may deliver some scans before it
            // meets the damage; its return value must then match the number of callbacks.
            EXPECT_TRUE(decodeJpeg(data).isNull()) << name << (progressive ? " progressive" : " baseline");
            int delivered = 0;
            const int scans = decodeJpegProgressively(data, [&](const QImage& image) {
                ++delivered;
                EXPECT_FALSE(image.isNull());
            });
            EXPECT_EQ(scans, delivered) << name;
        }
    }
}

TEST(Jpeg, TheProgramsOwnPicturesDecodeAtTheirSizes)
{
    const std::vector<std::pair<QByteArray, QSize>> pictures = {
        {assets::splashJpeg(), QSize(640, 503)},
        {assets::authorPhotoJpeg(), QSize(774, 491)},
        {assets::aboutJpeg(), QSize(574, 337)},
    };
    for (const auto& [data, size] : pictures)
        EXPECT_EQ(decodeJpeg(data).size(), size);

    QImage last;
    // Each scan overwrites last, so what remains is the final one, which must equal the whole
    // decode pixel for pixel.
    EXPECT_GT(decodeJpegProgressively(assets::aboutJpeg(), [&](const QImage& scan) { last = scan; }), 1);
    EXPECT_EQ(last, decodeJpeg(assets::aboutJpeg()));
}

}  // namespace
