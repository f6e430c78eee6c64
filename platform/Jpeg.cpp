// JPEG pictures through libjpeg. libjpeg ends the process on a fatal error
// unless told otherwise; here every error jumps back and the picture is
// given up, so a damaged picture never takes the program down.
#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace tarvik {

namespace {

struct ErrorJump {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to us
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Warnings are about damaged data (a picture cut short, bytes out of place);
// such a picture is given up as well. Trace messages are ignored.
void jumpOnWarning(j_common_ptr info, int level)
{
    if (level < 0)
        jumpOnError(info);
}

void keepQuiet(j_common_ptr) {}

// One decompression of a buffer. Every libjpeg call runs through guarded():
// the jump lands there, in a frame that holds no C++ object needing cleanup.
class Decompressor {
public:
    explicit Decompressor(const QByteArray& data) : data_(data)
    {
        info_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = jumpOnError;
        errors_.manager.emit_message = jumpOnWarning;
        errors_.manager.output_message = keepQuiet;
        ok_ = guarded([this] { jpeg_create_decompress(&info_); });
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    // Reads the header and starts decompressing; returns the picture to fill.
    QImage start(bool scanByScan)
    {
        ok_ = ok_ && guarded([&] {
            jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(data_.constData()),
                         static_cast<unsigned long>(data_.size()));
            jpeg_read_header(&info_, TRUE);
            const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
            info_.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
            info_.buffered_image = scanByScan ? TRUE : FALSE;
            jpeg_start_decompress(&info_);
        });
        if (!ok_)
            return QImage();
        QImage image(int(info_.output_width), int(info_.output_height), QImage::Format_RGB888);
        if (image.isNull())
            ok_ = false;  // too large to hold
        if (info_.out_color_space == JCS_CMYK)
            cmykRow_.resize(std::size_t(info_.output_width) * 4);
        return image;
    }

    bool ok() const { return ok_; }
    bool inputComplete() { return jpeg_input_complete(&info_); }
    bool startScan()
    {
        return ok_ = ok_ && guarded([this] { jpeg_start_output(&info_, info_.input_scan_number); });
    }
    bool finishScan()
    {
        return ok_ = ok_ && guarded([this] { jpeg_finish_output(&info_); });
    }
    // Reads on to the end marker: a picture cut short is damaged even when
    // every row could be drawn.
    bool finish()
    {
        return ok_ = ok_ && guarded([this] { jpeg_finish_decompress(&info_); });
    }

    bool readRows(QImage& image)
    {
        if (!ok_)
            return false;
        image.bits();  // detached here, outside the guarded call
        const bool cmyk = info_.out_color_space == JCS_CMYK;
        const bool inverted = info_.saw_Adobe_marker;
        return ok_ = guarded([&] {
            while (info_.output_scanline < info_.output_height) {
                const int y = int(info_.output_scanline);
                JSAMPROW row = cmyk ? cmykRow_.data() : image.scanLine(y);
                if (jpeg_read_scanlines(&info_, &row, 1) != 1)
                    std::longjmp(errors_.jump, 1);
                if (cmyk)
                    cmykToRgb(cmykRow_.data(), image.scanLine(y), int(info_.output_width), inverted);
            }
        });
    }

private:
    template <typename Step>
    bool guarded(Step&& step)
    {
        if (setjmp(errors_.jump))
            return false;
        step();
        return true;
    }

    // Adobe writes CMYK inverted; others plainly.
    static void cmykToRgb(const JSAMPLE* cmyk, uchar* rgb, int width, bool inverted)
    {
        for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
            const int k = inverted ? cmyk[3] : 255 - cmyk[3];
            for (int c = 0; c < 3; ++c) {
                const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
                rgb[c] = uchar(ink * k / 255);
            }
        }
    }

    const QByteArray& data_;  // Not owned.
    jpeg_decompress_struct info_{};
    ErrorJump errors_{};
    std::vector<JSAMPLE> cmykRow_;
    bool ok_ = false;
};

}  // namespace

QImage decodeJpeg(const QByteArray& data)
{
    Decompressor decompressor(data);
    QImage image = decompressor.start(false);
    if (!decompressor.readRows(image) || !decompressor.finish())
        return QImage();
    return image;
}

int decodeJpegProgressively(const QByteArray& data, const std::function<void(const QImage&)>& onScan)
{
    Decompressor decompressor(data);
    QImage image = decompressor.start(true);
    int scans = 0;
    // Each pass shows the picture as far as the scans read so far tell it;
    // finishing a pass reads on to the start of the next scan.
    while (decompressor.ok() && !decompressor.inputComplete()) {
        if (!decompressor.startScan() || !decompressor.readRows(image) || !decompressor.finishScan())
            break;
        ++scans;
        onScan(image);
    }
    return scans;
}

}  // namespace tarvik
