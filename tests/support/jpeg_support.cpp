/*
 * Turns test images into JPEG streams with the encoder under test and reads them back with
 * independent decoders. EncodeJpeg() lays the pixels out in memory as a pattern asks and feeds
 * them to CJpegAPI strip by strip, keeping the output of each call as a chunk; Join() makes one
 * stream of the chunks. That stream can go to libjpeg for pixels or coefficients, or to the `jpeg`
 * program for samples of 12 bits that are reduced to 8.
 */
#include "tests/support/jpeg_support.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <sstream>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "tests/support/data.h"
#include "tests/support/scratch.h"

namespace kvcg::test {
namespace {

// Holds a decompressor from its header to its end. In between, the user must read all scanlines or
// the coefficients, since jpeg_finish_decompress() treats stopping early as a fatal error. The
// stream is not copied and has to outlive this object, which must not be copied or moved itself
// because `info` points to `errors`.
struct Libjpeg {
  explicit Libjpeg(Bytes stream) {
    // The error manager comes first because creating the decompressor can already report through
    // it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, stream.data(), stream.size());
    jpeg_read_header(&info, TRUE);
  }
  ~Libjpeg() {
    jpeg_finish_decompress(&info);
    // Checked after the finish, which reads on to the end marker and can still raise warnings.
    EXPECT_EQ(errors.num_warnings, 0);
    jpeg_destroy_decompress(&info);
  }

  jpeg_error_mgr errors;
  jpeg_decompress_struct info;
};

}  // namespace

SDataPattern BaselinePattern() {
  return {.layout = SDataPattern::Layout::kSpareLast,
          .quality = SDataPattern::Quality::kQ10,
          .range_mode = 1,
          .float_transform = 1,
          .dqt_multiplier = 1};
}

SDataPattern ExtendedPattern() {
  SDataPattern pattern = BaselinePattern();
  pattern.dc_16bit = 1;
  pattern.dqt_multiplier = 16;
  return pattern;
}

Chunks EncodeJpeg(const tools::Image& image, SDataPattern pattern, size_t capacity) {
  using Sampling = SDataPattern::Sampling;
  // Any layout but the packed one has a spare byte in each pixel, and `first` moves the samples
  // past it when it leads.
  const size_t pixel_size = image.channels + (pattern.layout != SDataPattern::Layout::kPacked);
  const size_t first = pattern.layout == SDataPattern::Layout::kSpareFirst;
  const size_t pitch = image.width * pixel_size + 5;
  // The gap of 5 bytes is left out after the last row, so the buffer ends with that row's last
  // pixel. Two rows of 10 pixels of 4 bytes take 45 + 40 = 85 bytes.
  std::vector<uint8_t> rows = Random(1).Noise(pitch * image.height - 5);
  for (int y = 0; y < image.height; ++y) {
    for (size_t i = 0; i < image.pitch(); ++i) {
      // With three channels and a leading spare byte, sample 3 is the red of pixel 1: it goes to
      // byte 1 * 4 + 1 + 0 = 5 of its row in RGB order, and to byte 7 in BGR order.
      const size_t c = pattern.order == SDataPattern::Order::kBgr ? 2 - i % 3 : i % image.channels;
      rows[y * pitch + i / image.channels * pixel_size + first + c] = image.Row(y)[i];
    }
  }

  Chunks chunks;
  std::vector<uint8_t> out(32768);
  // Copies the output at once, because the next call writes over `out`.
  const auto keep = [&](size_t length) { chunks.push_back(ToVector(Bytes(out).first(length))); };
  // Halving the chroma vertically makes an MCU 16 rows high instead of 8, and a strip has to match
  // it. Grey images have no chroma, so their strips stay at 8 rows.
  const bool tall = image.channels == 3 &&
                    (pattern.sampling == Sampling::k1x2 || pattern.sampling == Sampling::k2x2);
  CJpegAPI encoder;
  keep(encoder.Open(out, image.width, image.height, pattern, pitch));
  for (int y = 0; y < image.height; y += tall ? 16 : 8) {
    encoder.SetData(Bytes(rows).subspan(y * pitch), capacity);
    // A strip may take several calls, and the one that answers kNoInput adds no chunk. The last
    // strip may be short: 20 rows in strips of 16 leave 4.
    for (CJpegAPI::Chunk chunk;
         (chunk = encoder.Compress(out)).progress != CJpegAPI::Progress::kNoInput;) {
      keep(chunk.length);
    }
  }
  keep(encoder.Close(out));
  return chunks;
}

std::vector<uint8_t> Join(const Chunks& chunks) {
  std::vector<uint8_t> joined;
  for (const auto& chunk : chunks) joined.insert(joined.end(), chunk.begin(), chunk.end());
  return joined;
}

tools::Image DecodeWithLibjpeg(Bytes stream) {
  Libjpeg decoder(stream);
  jpeg_decompress_struct& info = decoder.info;
  // Repeats chroma samples instead of smoothing between them. It has to be set after the header is
  // read, which resets it, and before decompression starts.
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  auto image = tools::Image::Filled(info.output_width, info.output_height, info.num_components, 0);
  for (int y = 0; y < image.height; ++y) {
    JSAMPROW row = image.Row(y).data();
    jpeg_read_scanlines(&info, &row, 1);
  }
  return image;
}

tools::Image DecodeWithJpegProgram(Bytes stream) {
  const ScratchDirectory scratch;
  scratch.Write("in.jpg", stream);
  // It exits with 0 on damaged data too; only its standard error tells.
  const std::string command =
      "cd '" + scratch.path().string() + "' && jpeg in.jpg out.pnm >/dev/null 2>errors";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadText(scratch / "errors"), "");

  const std::string file = ReadText(scratch / "out.pnm");
  std::istringstream header(file);
  std::string magic;
  int width = 0, height = 0, max_value = 0;
  header >> magic >> width >> height >> max_value;
  EXPECT_EQ(max_value, 4095);
  auto image = tools::Image::Filled(width, height, magic == "P6" ? 3 : 1, 0);
  // The samples are the last bytes of the file, so the length of the text header does not matter.
  // Each takes two bytes, high byte first, because the maximum is above 255.
  ByteReader samples(AsBytes(file).last(image.pixels.size() * 2));
  // Rounds to the nearest of 256 levels: 2040 gives 128, while 4088 and above would give 256 and
  // are held at 255.
  for (uint8_t& sample : image.pixels) sample = std::min((samples.U16Be() + 8) / 16, 255);
  return image;
}

std::vector<std::vector<jpeg::Block<int16_t>>> ReadCoefficients(Bytes stream) {
  Libjpeg decoder(stream);
  jpeg_decompress_struct& info = decoder.info;
  // Undoes the entropy coding but neither dequantises nor transforms. The arrays belong to `info`,
  // so the blocks are copied out before `decoder` goes.
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
  std::vector<std::vector<jpeg::Block<int16_t>>> components(info.num_components);
  for (int c = 0; c < info.num_components; ++c) {
    // These sizes leave out blocks that merely fill up an MCU.
    for (JDIMENSION y = 0; y < info.comp_info[c].height_in_blocks; ++y) {
      const JBLOCKROW row = *info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info),
                                                          arrays[c], y, 1, FALSE);
      for (JDIMENSION x = 0; x < info.comp_info[c].width_in_blocks; ++x) {
        components[c].push_back(std::to_array(row[x]));
      }
    }
  }
  return components;
}

std::vector<std::vector<uint8_t>> ExampleHuffmanSegments() {
  jpeg_error_mgr errors;
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // jpeg_set_defaults() needs the colour space to be set. It also installs the Huffman tables, so
  // nothing has to be compressed.
  info.in_color_space = JCS_RGB;
  info.input_components = 3;
  jpeg_set_defaults(&info);

  std::vector<std::vector<uint8_t>> segments;
  // The high digit of an id is 0 for DC and 1 for AC, the low one is the table's number.
  for (const uint8_t id : {0x00, 0x01, 0x10, 0x11}) {
    const JHUFF_TBL& table = *(id & 0x10 ? info.ac_huff_tbl_ptrs : info.dc_huff_tbl_ptrs)[id & 1];
    const uint8_t symbols = id & 0x10 ? 162 : 12;
    ByteWriter segment;
    // The length counts itself (2), the id (1), the 16 code counts and the symbols, so a DC
    // segment has 19 + 12 = 31. libjpeg leaves bits[0] unused, hence the subspan.
    segment.U16Be(0xFFC4).U16Be(19 + symbols).U8(id);
    segment.Append(Bytes(table.bits).subspan(1)).Append(Bytes(table.huffval).first(symbols));
    segments.push_back(segment.Release());
  }
  jpeg_destroy_compress(&info);
  return segments;
}

}  // namespace kvcg::test
