/*
 * Turns one pass of the schedule into raster commands. DrawPass takes the columns and heads in
 * turn, ICM_IsBlank leaves out rows without dots and measures the others, and DrawRow sets the
 * position and sends an image per sub-column, raw or coded. Both ways get their lines from
 * ForEachLine, where a LineMasker picks the dots that belong to the nozzle. The options of the
 * pass, the work line and the line of zeros are shared members, so a writer draws one pass at a
 * time.
 */
#include "weave/host/pass_writer.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrWorkLineMemory = 1031;
constexpr int kErrZerosMemory = 1043;

// With this split kind, each sub-column counts as a row of nozzles of its own for the masks.
constexpr int kSplitMasksApart = 2;

// A nozzle that prints, and the line that it prints.
struct ActiveNozzle {
  // Refers to a local of ForEachNozzle's loop, so it must not be kept after the visit.
  const NozzleInfo& info;
  int plane;
  int number;
  LineKey line;
};

}  // namespace

// Both buffers are a byte longer than a line, as DrawRow may round an odd width up. m_zeros takes
// its size from m_work_line, which therefore has to be made first.
PassWriter::PassWriter(Heap& heap, const Sources& sources)
    : m_in(sources),
      m_work_line(MakeTable<uint8_t>(heap, sources.buffer.line_size() + 1, kErrWorkLineMemory)),
      m_zeros(MakeTable<uint8_t>(heap, m_work_line.size(), kErrZerosMemory)) {}

// Visits the printing nozzles among `first`, `first` + `step`, ... from the top. Where two stack
// slots claim a nozzle, the upper one has it.
template <class Visit>
void PassWriter::ForEachNozzle(const Row& row, int first, int step, Visit&& visit) {
  // Carried on from slot to slot without a restart, which is what leaves a contested nozzle to the
  // upper slot.
  int nozzle = first;
  for (const StackSlot& slot : row.column.slots) {
    // In mono the nozzle data come from the upper column's plane, but the ink and the plane handed
    // to the visitor stay those of the slot.
    const int plane = m_options.mono ? m_in.schedule.MLE_GetUpperColumnIndex() : slot.plane;
    const NozzleInfo info = m_in.schedule.MLE_GetNozzleInfo(row.head, plane);
    const int end = std::min<int>(info.range.end, m_in.data.heads.nozzles[row.head]);
    // Rounding the gap up keeps to the sub-column: from nozzle 1 in steps of 2, a range that
    // starts at 6 is entered at 7.
    nozzle += RoundUp(std::max(info.range.first - nozzle, 0), step);
    for (; nozzle < end; nozzle += step) {
      if (info.StateOf(nozzle) == kNozzleIdle) continue;
      const LineKey line{info.RasterOf(nozzle), slot.ink, info.HalftoneIndexOf(nozzle),
                         info.identifiers.first - 1};
      visit(ActiveNozzle{info, slot.plane, nozzle, line});
    }
  }
}

// Hands over the masked line of every nozzle of the image, or nothing for an empty one.
template <class Take>
void PassWriter::ForEachLine(const Image& image, Take&& take) {
  const int step = sub_columns();
  LineMasker masker(
      m_in.masks, {image.phase, image.bytes.offset, Variant(image), MasksBySubColumn() ? step : 1});
  masker.ICM_SetReadingPositionPOLMaskInfo(m_in.schedule.MLE_GetPOLPassNo(), image.row.index);
  // `take` is called once for each nozzle of the sub-column, in order. If of 8 nozzles only 5
  // prints, sub-column 1 of 2 hands over empty lines for 1 and 3, the line of 5, and an empty one
  // for 7.
  int next = image.sub_column;
  const auto skip_to = [&](int nozzle) {
    for (; next < nozzle; next += step) take(Bytes());
  };
  ForEachNozzle(image.row, image.sub_column, step, [&](const ActiveNozzle& nozzle) {
    const Bytes line = m_in.buffer.RBM_GetRasterdata(nozzle.line);
    // `next` stays behind here, so a later skip_to supplies the empty line.
    if (line.empty()) return;
    skip_to(nozzle.number);
    // A masked copy lies in the work line, which the next nozzle overwrites, so `take` has to use
    // it at once.
    take(masker.Apply(line.subspan(image.bytes.offset, image.bytes.width), nozzle.info,
                      nozzle.plane, nozzle.number, m_work_line));
    next += step;
  });
  skip_to(m_in.data.heads.nozzles[image.row.head]);
}

void PassWriter::ICM_Draw_Rastergraphics_split(const Options& options) {
  DrawPass(options, &PassWriter::SendImage);
}

void PassWriter::ICM_Draw_RLERastergraphics_multi_split(const Options& options) {
  DrawPass(options, &PassWriter::SendCodedImage);
}

void PassWriter::DrawPass(const Options& options, ImageSender send) {
  m_options = options;
  m_in.schedule.MLE_MakeHeadTable();
  // A blank pass leaves its feed to the next one.
  bool must_move = options.moves_paper;
  const Table<Column> columns = m_in.planes.columns();
  for (int index = 0; index < std::ssize(columns); ++index) {
    if (options.mono && IndexOf(m_in.data.mono_color.colors, columns[index].color) < 0) continue;
    for (int head = 0; head < m_in.data.heads.count(); ++head) {
      const Row row{columns[index], index, head};
      const std::optional<Extent> extent = ICM_IsBlank(row);
      if (!extent) continue;
      // Runs before the first row that has dots and not again in this pass.
      if (std::exchange(must_move, false)) m_in.encoder.KVC_SendVPos(m_in.schedule.MLE_GetVPos());
      DrawRow(row, *extent, send);
    }
  }
}

std::optional<PassWriter::Extent> PassWriter::ICM_IsBlank(const Row& row) {
  std::optional<Extent> extent;
  // Steps through single nozzles, so the margins hold for all sub-columns and their images can
  // share one position and width.
  ForEachNozzle(row, 0, 1, [&](const ActiveNozzle& nozzle) {
    const int64_t age = m_options.fed - nozzle.line.raster;
    // With 100 rasters fed and a depth of 64, a nozzle may ask for rasters 36 to 99. Others have
    // not come yet or are out of the buffer's reach.
    if (age < 1 || age > m_in.data.buffer_depth) throw kErrMalformedResource;
    const std::optional<LineSpace> space = m_in.buffer.RBM_GetSpacesize(nozzle.line);
    if (!space) return;
    const LineSpace known = extent ? extent->space : *space;
    // The margins of the row are the smallest of its lines: 5 and 3 joined with 2 and 9 give 2 and
    // 3. The phase is that of the last line with dots.
    extent = {{std::min(known.left, space->left), std::min(known.right, space->right)},
              nozzle.line.phase};
  });
  return extent;
}

void PassWriter::DrawRow(const Row& row, const Extent& extent, ImageSender send) {
  const size_t first_byte = m_in.buffer.RBM_CalcRasterTop(extent.space.left);
  const int64_t position = m_in.horizontal.ICM_Calc_hpos(m_in.buffer, extent.phase, first_byte);
  Image image{row, extent.phase,
              m_in.buffer.RBM_CalcRasterGraphicsWidth(first_byte, extent.space.right)};
  // Makes the width even: 7 bytes become 8.
  image.bytes.width += image.bytes.width % 2;
  // Settled once for the row, before the loop, so its sub-columns are sent alike.
  image.compress = CodingPays(image);
  for (; image.sub_column < sub_columns(); ++image.sub_column) {
    image.color = m_options.split
                      ? m_in.planes.SubColumnColor(row.column, row.head, image.sub_column)
                      : m_in.planes.ColorOnHead(row.column, row.head);
    if (m_options.split && image.color == SplitRecord::kNoColor) continue;
    m_in.encoder.KVC_SendHPos(position);
    (this->*send)(image);
    m_in.encoder.KVC_SendCR();
  }
}

// Judged by the unmasked lines, and only where they are not split into phases.
bool PassWriter::CodingPays(const Image& image) {
  const RasterEncoder& encoder = m_in.encoder;
  if (!encoder.KVC_CheckCompress()) return false;
  if (m_in.data.phase_count > 1 || m_in.data.compression) return true;
  const size_t width = image.bytes.width;
  // Starts with every nozzle of the head, and the walk takes off those that have data.
  size_t empty_lines = m_in.data.heads.nozzles[image.row.head];
  const size_t raw = empty_lines * width;
  size_t coded = 0;
  ForEachNozzle(image.row, 0, 1, [&](const ActiveNozzle& nozzle) {
    const Bytes line = m_in.buffer.RBM_GetRasterdata(nozzle.line);
    // Past the raw size the answer is settled. Lines skipped for that reason stay among the empty
    // ones and can only add to a sum that is already too large.
    if (line.empty() || coded > raw) return;
    coded += encoder.KVC_ClacRunLengthEncodingSize(line.subspan(image.bytes.offset, width));
    --empty_lines;
  });
  // A tie goes to coding. If 28 of 128 nozzles code to 90 bytes each and an empty line to 2, then
  // 2520 + 200 = 2720 stands against 12800 raw bytes at a width of 100.
  return coded + empty_lines * encoder.KVC_ClacRunLengthEncodingSize({m_zeros.data(), width}) <=
         raw;
}

bool PassWriter::MasksBySubColumn() const {
  return m_options.split && m_in.data.split.kind == kSplitMasksApart;
}

// Colours that stand at different heights get different variants of a gradation mask.
int PassWriter::Variant(const Image& image) const {
  const int index_nozzle = m_in.schedule.MLE_GetIndexNozzle(image.row.column.slots.front().plane);
  // The last sub-column keeps the variant of its column and earlier ones count up from it: of two,
  // sub-column 0 adds 1. MaskPattern::Row brings a number past the last variant back to it.
  return index_nozzle + (MasksBySubColumn() ? sub_columns() - 1 - image.sub_column : 0);
}

RasterImage PassWriter::Header(const Image& image) const {
  // Has to agree with the number of lines that ForEachLine hands over: 8 nozzles in 2 sub-columns
  // make 4.
  const size_t lines = m_in.data.heads.nozzles[image.row.head] / sub_columns();
  return {.color = image.color,
          .width = image.bytes.width,
          .lines = lines,
          .compress = image.compress,
          .head = static_cast<uint8_t>(image.row.head + 1),
          .data_size = lines * image.bytes.width};
}

void PassWriter::SendImage(const Image& image) {
  RasterEncoder& encoder = m_in.encoder;
  // SendLine and ICM_Set_NullRasterdata test the same flag, so header and data use the same family
  // of commands.
  if (m_in.data.compression) {
    encoder.KVC_SendRasterImage_head_multi(Header(image));
  } else {
    encoder.KVC_SendRasterImage_head(Header(image), m_zeros.data());
  }
  ForEachLine(image, [&](Bytes line) { line.empty() ? ICM_Set_NullRasterdata() : SendLine(line); });
  // Lines of one image lie sub_columns() nozzles apart, hence the product.
  encoder.KVC_SetNozzlePitch(m_in.schedule.MLE_GetNozzlePitchIncludedNozzleInfo() * sub_columns());
}

void PassWriter::SendLine(Bytes line) {
  // No length goes along with the pointer, so the line must be as wide as the header said.
  if (m_in.data.compression) return m_in.encoder.KVC_SendRasterImage_data_multi(line.data());
  m_in.encoder.KVC_SendRasterImage_data(line.data(), /*use_blank_line=*/false);
}

void PassWriter::ICM_Set_NullRasterdata() {
  // This way has no blank-line flag, so the zeros go out as an ordinary line.
  if (m_in.data.compression) return SendLine(m_zeros);
  m_in.encoder.KVC_SendRasterImage_data(m_zeros.data(), /*use_blank_line=*/true);
}

void PassWriter::SendCodedImage(const Image& image) {
  RasterEncoder& encoder = m_in.encoder;
  RasterImage header = Header(image);
  // The raw size does not apply. The lines are encoded before anything is sent, because the header
  // goes out ahead of the data and carries their total size.
  header.data_size = 0;
  ForEachLine(image, [&](Bytes line) {
    header.data_size += line.empty() ? encoder.KVC_EncodeNullRastergraphics(header.width)
                                     : encoder.KVC_EncodeRastergraphics(line);
  });
  encoder.KVC_SendRasterImage_head_multi(header);
  // No pointer is given, since the lines have already gone to the encoder in the loop above.
  encoder.KVC_SendRasterImage_data_multi(nullptr);
}

}  // namespace kvcg::weave
