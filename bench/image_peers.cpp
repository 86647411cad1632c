/*
 * Compresses a page in memory with libjpeg or libpng and writes the result nowhere, so that
 * neither file access nor a growing buffer adds to the work. Each call creates its codec state,
 * feeds it the page's rows in order and destroys the state again.
 */
#include "bench/image_peers.h"

#include <png.h>

#include <array>
#include <cstdio>

// It needs <cstdio> first.
#include <jpeglib.h>

namespace kvcg::bench {
namespace {

// Serves both as the start and as the refill of the destination: libjpeg gets the same 32768 bytes
// again and overwrites them. TRUE tells it that the buffer was emptied, while FALSE would suspend
// the encoder.
boolean StartChunk(j_compress_ptr info) {
  static std::array<JOCTET, 32768> chunk;
  info->dest->next_output_byte = chunk.data();
  info->dest->free_in_buffer = chunk.size();
  return TRUE;
}

}  // namespace

void EncodeWithLibjpeg(const tools::Image& page) {
  jpeg_error_mgr errors;
  jpeg_compress_struct info;
  jpeg_destination_mgr destination{};
  destination.init_destination = [](j_compress_ptr info) { StartChunk(info); };
  destination.empty_output_buffer = StartChunk;
  destination.term_destination = [](j_compress_ptr) {};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  info.dest = &destination;
  info.image_width = page.width;
  info.image_height = page.height;
  info.input_components = page.channels;
  // The colour space must be set before jpeg_set_defaults, which derives the file's own colour
  // space from it.
  info.in_color_space = page.channels == 4 ? JCS_EXT_RGBX : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 98, TRUE);
  info.dct_method = JDCT_ISLOW;
  // The defaults sample luma at 2x2 against chroma at 1x1. Lowering luma to 1x1 keeps chroma at
  // full resolution.
  info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;

  std::vector<JSAMPROW> rows(page.height);
  for (int y = 0; y < page.height; ++y) rows[y] = const_cast<JSAMPROW>(page.Row(y).data());
  jpeg_start_compress(&info, TRUE);
  // One call takes all the rows, since the destination never suspends.
  jpeg_write_scanlines(&info, rows.data(), page.height);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
}

void EncodeWithLibpng(const tools::Image& page) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, nullptr, [](png_structp, png_bytep, size_t) {}, [](png_structp) {});
  png_set_IHDR(png, info, page.width, page.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  // The header declares three channels, and this makes libpng drop the fourth byte of each pixel.
  // It has to follow png_write_info, which sets the channel count from the header.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < page.height; ++y) png_write_row(png, page.Row(y).data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

}  // namespace kvcg::bench
