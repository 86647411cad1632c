/*
 * Plays the printer for a stream of commands and returns the dots that its nozzles would leave, by
 * ink, raster and column. RowsOf first turns the model into rows of nozzles with their places and
 * inks. HeadPrinter then takes the commands in order, keeps the paper and carriage position, and
 * fires the matching row for each image. A stream that real heads could not print, or that prints
 * a dot twice, ends in an exception. Only the model's first unit, mode and paper source are used.
 */
#include "tests/weave/head_printer.h"

#include <algorithm>

#include "tools/printer/command_syntax.h"
#include "tools/printer/dot_page.h"

namespace kvcg::test {
namespace {

struct NozzleRow {
  int head = 0;
  int code = 0;
  int64_t top = 0;  // rasters below the head top
  int pitch = 0;
  int nozzles = 0;
  std::map<int, int> inks;  // from which nozzle on the row is filled with which
};

// The key is the nozzle from which an ink applies, up to the next key. Nozzle 0 is always present,
// and an entry that names the same nozzle replaces the earlier one.
std::map<int, int> InksOf(const tools::WeaveUnit& unit, size_t column) {
  std::map<int, int> inks{{0, unit.colors[column]}};
  for (size_t area = 0; area < unit.areas.inks.size(); ++area) {
    if (unit.areas.colors[area] != unit.colors[column]) continue;
    inks[unit.areas.rows[area]] = unit.areas.inks[area];
  }
  const auto& layers = unit.layered_halftone;
  for (int stack = 0; stack < layers.stacks && !layers.area_inks.empty(); ++stack) {
    // The entries run from the last column to the first. With four colours and two stacks, stack 1
    // of column 0 is entry (4 - 1 - 0) * 2 + 1 = 7.
    const size_t entry = (unit.colors.size() - 1 - column) * layers.stacks + stack;
    inks[layers.starts[entry]] = layers.area_inks[entry];
  }
  return inks;
}

// The sub-columns of a split stand between each other.
std::vector<NozzleRow> RowsOf(const tools::WeaveModel& model) {
  const tools::WeaveUnit& unit = model.units[0];
  const int pitch = model.modes[0].pitch;
  const int split = unit.split.count;
  tools::Numbers offsets = unit.color_offsets;
  // Columns without an offset get 0.
  offsets.resize(unit.colors.size());
  std::vector<NozzleRow> rows;
  int64_t first_nozzle = 0;
  for (int head = 0; head < std::ssize(model.nozzles); ++head) {
    // A head begins where the one before ends, less their overlap. With 100 nozzles, an overlap of
    // 10 and a split of 2, that is 180 nozzles further down.
    if (head > 0) first_nozzle += (model.nozzles[head - 1] - model.overlaps[head - 1]) * split;
    for (size_t column = 0; column < unit.colors.size(); ++column) {
      for (int sub_column = 0; sub_column < split; ++sub_column) {
        // The number of rows so far serves as the index, so the loops must keep the order of the
        // split's colours.
        const int code = split > 1 ? unit.split.colors[rows.size()]
                                   : unit.colors[column] + head * unit.head_color_step;
        rows.push_back({head, code, (first_nozzle + sub_column) * pitch - offsets[column],
                        pitch * split, static_cast<int>(model.nozzles[head]),
                        InksOf(unit, column)});
      }
    }
  }
  return rows;
}

class HeadPrinter {
 public:
  explicit HeadPrinter(const tools::WeaveModel& model)
      : m_rows(RowsOf(model)),
        m_dot_step(model.units[0].horizontal_resolution / model.units[0].commands.head_resolution),
        m_y(model.units[0].sources[0].head_top_base) {}

  void Take(const tools::Command& command) {
    ByteReader in(command.parameters);
    // The feed is relative and adds up, while the horizontal position is absolute and returns to 0
    // with CR. Other commands are ignored.
    if (command.name == "ESC ( v") Feed(in.I32());
    if (command.name == "ESC ( $") m_x = in.U32();
    if (command.name == "ESC i") Print(ReadHeadImage(command));
    if (command.name == "CR") m_x = 0;
  }

  Dots dots;

 private:
  void Feed(int32_t rasters) {
    if (rasters < 0) throw std::runtime_error("the paper is fed backwards");
    m_y += rasters;
  }

  void Print(const HeadImage& image) {
    const tools::DotBlock& block = image.block;
    const int head_number = image.head_number;
    // Heads are numbered from 1. With 0 the image names no head, and its colour code alone
    // decides.
    const auto row = std::ranges::find_if(m_rows, [&](const NozzleRow& known) {
      return known.code == block.color && (head_number == 0 || head_number == known.head + 1);
    });
    // An image has to serve every nozzle of its row, with an even number of bytes for each.
    if (row == m_rows.end() || row->nozzles != block.lines || block.line_bytes % 2 != 0) {
      throw std::runtime_error("an image fits no row of nozzles");
    }
    for (int nozzle = 0; nozzle < block.lines; ++nozzle) Fire(*row, nozzle, block);
  }

  void Fire(const NozzleRow& row, int nozzle, const tools::DotBlock& block) {
    // Finds the last start at or above this nozzle on the row. With starts 0 and 48, nozzle 47
    // takes the first ink and 48 the second. The entry for 0 ensures that there is one.
    const int ink = std::prev(row.inks.upper_bound(nozzle))->second;
    const int64_t raster = m_y + row.top + nozzle * row.pitch;
    for (int column = 0; column < block.width(); ++column) {
      const int size = block.Dot(column, nozzle);
      // The insertion fails if the dot is already there, even at another size.
      if (size != 0 && !dots.insert({{ink, raster, m_x + column * m_dot_step}, size}).second) {
        throw std::runtime_error("a dot of raster " + std::to_string(raster) + " is printed twice");
      }
    }
  }

  std::vector<NozzleRow> m_rows;
  int m_dot_step;
  int64_t m_x = 0;
  int64_t m_y;
};

}  // namespace

HeadImage ReadHeadImage(const tools::Command& command) {
  ByteReader header(command.parameters);
  HeadImage image;
  tools::DotBlock& block = image.block;
  block.color = header.U8();
  const bool coded = header.U8() & 1;
  block.bits = header.U8();
  block.line_bytes = header.U16();
  block.lines = header.U16();
  // The short form of the header ends before the head number, and 0 then stands for none.
  image.head_number = header.AtEnd() ? 0 : header.U8();
  block.packed = coded ? tools::ExpandRuns(command.data, 1)
                       : std::vector(command.data.begin(), command.data.end());
  return image;
}

Dots PrintWithHeads(const tools::WeaveModel& model, Bytes commands) {
  HeadPrinter printer(model);
  const tools::Stream stream(commands);
  for (const tools::Command& command : stream.commands()) printer.Take(command);
  // A member is not moved by itself on return, so the move spares a copy of the map.
  return std::move(printer.dots);
}

}  // namespace kvcg::test
