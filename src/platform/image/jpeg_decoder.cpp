// JPEG through libjpeg(-turbo). Its warnings (data it had to skip) still
// give the picture it decoded, as image viewers show it, except for a file
// that ends before its scans do, whose rest libjpeg fills grey; that one and
// its errors fail with libjpeg's own message.
#include <csetjmp>
#include <cstdio>

// After the standard headers: it needs size_t and FILE declared.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/image/image_decoders.h"

namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole image: past this many the file is refused rather than decoded for
// minutes. Encoders write at most a few dozen.
constexpr int MostScans = 1000;

struct JpegErrors {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  char endedEarly[JMSG_LENGTH_MAX];  // the premature end's warning, once given
};

[[noreturn]] void Stop(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->manager.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Trace messages and warnings go nowhere, but for the file's premature end,
// which is kept: the picture decodes regardless, and is refused afterwards
// unless an error ends it first.
void KeepEarlyEnd(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF && !errors->endedEarly[0])
    errors->manager.format_message(info, errors->endedEarly);
}

void LimitScans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > MostScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", MostScans);
    std::longjmp(errors->jump, 1);
  }
}

// Adobe's CMYK JPEGs store the inks inverted, so each colour is ink times
// black over 255.
void CmykToBgra(DecodedImage& image) {
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    const unsigned c = image.bgra[i], m = image.bgra[i + 1], y = image.bgra[i + 2],
                   k = image.bgra[i + 3];
    image.bgra[i] = static_cast<uint8_t>((y * k + 127) / 255);
    image.bgra[i + 1] = static_cast<uint8_t>((m * k + 127) / 255);
    image.bgra[i + 2] = static_cast<uint8_t>((c * k + 127) / 255);
    image.bgra[i + 3] = 255;
  }
}

// The decoding between setjmp and the jump back: it touches only the
// decoder and the caller's objects, none of this frame's own (a string
// built here could be lost to the jump). False with libjpeg's message in
// errors, or with the reason from the size check.
bool Decode(jpeg_decompress_struct& info, JpegErrors& errors, const std::vector<uint8_t>& bytes,
            ImageLimits limits, DecodedImage& image, std::string& reason) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!CheckImageSize(info.image_width, info.image_height, limits, reason)) return false;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  image.width = info.output_width;
  image.height = info.output_height;
  image.hasAlpha = false;
  image.bgra.resize(size_t{image.width} * image.height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.bgra.data() + size_t{info.output_scanline} * image.width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  if (cmyk) CmykToBgra(image);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
                std::string& reason) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = Stop;
  errors.manager.emit_message = KeepEarlyEnd;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  info.progress = &progress;
  bool decoded = Decode(info, errors, bytes, limits, image, reason);
  if (!decoded && errors.message[0]) reason = NotAnImage("libjpeg", errors.message);
  if (decoded && errors.endedEarly[0]) {
    decoded = false;
    reason = NotAnImage("libjpeg", errors.endedEarly);
  }
  jpeg_destroy_decompress(&info);
  return decoded;
}
