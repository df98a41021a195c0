#include <cstddef>
#include <cstdio>
#include <cstdlib>

// After the standard headers: it needs size_t and FILE declared.
#include <jpeglib.h>

#include "texture_fixtures.h"

namespace fixtures {
namespace {

// A fixture that cannot be made is a broken test set-up, not bad input.
[[noreturn]] void Abort(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  std::fprintf(stderr, "texture fixtures: libjpeg: %s\n", message);
  std::abort();
}

// Where the segment of the given marker (the n-th of them) starts, at its FF.
size_t MarkerAt(const std::vector<uint8_t>& jpeg, uint8_t marker, int nth) {
  for (size_t i = 2; i + 3 < jpeg.size();) {
    if (jpeg[i] != 0xFF) {  // inside entropy-coded data: look for the next marker
      ++i;
      continue;
    }
    const uint8_t code = jpeg[i + 1];
    if (code == marker && --nth == 0) return i;
    if (code == 0x00 || code == 0xFF || (code >= 0xD0 && code <= 0xD7)) {
      ++i;
      continue;
    }
    i += 2 + (size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
  }
  std::fprintf(stderr, "texture fixtures: no marker 0x%02X\n", marker);
  std::abort();
}

}  // namespace

std::vector<uint8_t> ProgressiveJpeg(const std::vector<uint8_t>& jpeg) {
  jpeg_error_mgr errors;
  jpeg_decompress_struct in{};
  in.err = jpeg_std_error(&errors);
  errors.error_exit = Abort;
  jpeg_create_decompress(&in);
  jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&in, TRUE);
  in.out_color_space = JCS_RGB;
  jpeg_start_decompress(&in);
  const size_t rowBytes = size_t{in.output_width} * 3;
  std::vector<uint8_t> rgb(rowBytes * in.output_height);
  while (in.output_scanline < in.output_height) {
    JSAMPROW row = rgb.data() + in.output_scanline * rowBytes;
    jpeg_read_scanlines(&in, &row, 1);
  }

  jpeg_compress_struct out{};
  out.err = jpeg_std_error(&errors);
  errors.error_exit = Abort;
  jpeg_create_compress(&out);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&out, &bytes, &size);
  out.image_width = in.output_width;
  out.image_height = in.output_height;
  out.input_components = 3;
  out.in_color_space = JCS_RGB;
  jpeg_set_defaults(&out);
  jpeg_set_quality(&out, 90, TRUE);
  jpeg_simple_progression(&out);
  jpeg_start_compress(&out, TRUE);
  while (out.next_scanline < out.image_height) {
    JSAMPROW row = rgb.data() + out.next_scanline * rowBytes;
    jpeg_write_scanlines(&out, &row, 1);
  }
  jpeg_finish_compress(&out);
  std::vector<uint8_t> progressive(bytes, bytes + size);
  jpeg_destroy_compress(&out);
  std::free(bytes);
  jpeg_finish_decompress(&in);
  jpeg_destroy_decompress(&in);
  return progressive;
}

std::vector<uint8_t> WithStrayBytes(const std::vector<uint8_t>& jpeg) {
  const std::vector<uint8_t> stray = {0x00, 0x12, 0x34, 0x56, 0x78};
  std::vector<uint8_t> out = jpeg;
  // The later place first, so that the earlier one's offset stays.
  out.insert(out.begin() + static_cast<ptrdiff_t>(MarkerAt(jpeg, 0xDA, 2)), stray.begin(),
             stray.end());
  const size_t frame = MarkerAt(jpeg, 0xC2, 1);
  out.insert(out.begin() + static_cast<ptrdiff_t>(frame), stray.begin(), stray.end());
  return out;
}

}  // namespace fixtures
