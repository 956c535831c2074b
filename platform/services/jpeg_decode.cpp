// JPEG through libjpeg (libjpeg-turbo). The library reports a fatal error by calling our
// error_exit, which jumps back to the setjmp in DecodeJpeg. Between that setjmp and any call
// into the library no object with a destructor is alive in these frames, so the jump skips no
// destructor; every value the failure path needs lives in JpegState, reached by a pointer set
// before the setjmp.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "platform/services/picture_decoders.h"

namespace fc::detail {
namespace {

// Progressive files can repeat scans without end to burn time; real pictures use about ten.
constexpr int kMaxScans = 100;
// The library's own working memory (coefficient buffers of progressive files and the like).
constexpr long kMaxWorkingBytes = 64L << 20;

struct JpegState {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool tooLarge;  // the header's size is beyond the limits; nothing decoded
    long long width, height;
};

JpegState* StateOf(j_common_ptr cinfo) {
    // cinfo is the first member of JpegState.
    return reinterpret_cast<JpegState*>(cinfo);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
    JpegState* s = StateOf(cinfo);
    (*cinfo->err->format_message)(cinfo, s->message);
    std::longjmp(s->jump, 1);
}

// A warning means damaged data (a truncated file, a bad Huffman code, …): the library would go
// on with made-up pixels; we refuse the picture instead. Trace messages are ignored.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) OnError(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        JpegState* s = StateOf(cinfo);
        std::snprintf(s->message, sizeof s->message, "more than %d scans", kMaxScans);
        std::longjmp(s->jump, 1);
    }
}

// Everything from the header to the last row. Returns only on success; a failure jumps to the
// caller's setjmp. Holds no object with a destructor.
void ReadAll(JpegState* s, std::span<const uint8_t> bytes, const ImageLimits& limits, Image* out) {
    j_decompress_ptr d = &s->cinfo;
    jpeg_create_decompress(d);
    d->mem->max_memory_to_use = kMaxWorkingBytes;
    d->progress = &s->progress;
    jpeg_mem_src(d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(d, TRUE);
    s->width = d->image_width;
    s->height = d->image_height;
    if (!SizeAllowed(s->width, s->height, limits, nullptr)) {
        s->tooLarge = true;
        return;
    }
    d->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(d);
    if (d->output_components != 4 || d->output_width != d->image_width ||
        d->output_height != d->image_height) {
        std::snprintf(s->message, sizeof s->message, "unexpected output layout");
        std::longjmp(s->jump, 1);
    }
    out->width = static_cast<int>(d->output_width);
    out->height = static_cast<int>(d->output_height);
    out->rgba.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4, 0);
    const size_t stride = static_cast<size_t>(out->width) * 4;
    while (d->output_scanline < d->output_height) {
        JSAMPROW row = out->rgba.data() + stride * d->output_scanline;
        jpeg_read_scanlines(d, &row, 1);
    }
    jpeg_finish_decompress(d);
}

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits, Image* out,
                std::string* error) {
    // Heap, so that nothing in this frame changes between the setjmp and the jump.
    JpegState* const s = new JpegState;
    std::memset(s, 0, sizeof *s);
    s->cinfo.err = jpeg_std_error(&s->errors);
    s->errors.error_exit = OnError;
    s->errors.emit_message = OnMessage;
    s->progress.progress_monitor = OnProgress;
    if (setjmp(s->jump) == 0) {
        ReadAll(s, bytes, limits, out);
        if (!s->tooLarge) {
            jpeg_destroy_decompress(&s->cinfo);
            delete s;
            return true;
        }
    }
    jpeg_destroy_decompress(&s->cinfo);
    if (s->tooLarge) {
        // Said again with the reason, outside the library's frames.
        SizeAllowed(s->width, s->height, limits, error);
    } else if (error) {
        *error = std::string("JPEG does not decode: ") + s->message;
    }
    delete s;
    return false;
}

}  // namespace fc::detail
