/*
 * Converts the picture to packed RGB and feeds it to libjpeg row by row into an open file. Library
 * errors surface as exceptions, and the compressor is torn down before the file handle closes.
 */
#include "JpegWriter.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace tarvik::pictures {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// libjpeg expects this hook not to return, and its default ends the process; throwing lands in the
// catch block of writeJpeg instead.
[[noreturn]] void failOnJpegError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw std::runtime_error(text);
}

}  // namespace

void writeJpeg(const QImage& image, const QString& path, int quality, bool progressive)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.toLocal8Bit().constData(), "wb"));
    if (!file)
        throw std::runtime_error("cannot write " + path.toStdString());

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = failOnJpegError;
    jpeg_create_compress(&info);
    try {
        jpeg_stdio_dest(&info, file.get());
        info.image_width = JDIMENSION(rgb.width());
        info.image_height = JDIMENSION(rgb.height());
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space and reset the coding settings, so quality,
        // sampling and progression must come after this call.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        // Full-resolution colour keeps the lettering and thin wires clean.
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
        info.optimize_coding = TRUE;
        if (progressive)
            jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // QImage pads rows to four bytes (5 pixels take 16 bytes, not 15), so each row is
            // fetched by its own address.
            JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    } catch (...) {
        jpeg_destroy_compress(&info);
        throw;
    }
    jpeg_destroy_compress(&info);
}

}  // namespace tarvik::pictures
