// Sends the schedule's current pass: an image for each colour column of each head that has dots to
// print, with a line for every nozzle.
#pragma once

#include "weave/host/color_switching.h"
#include "weave/host/line_masks.h"
#include "weave/host/positioning.h"

namespace kvcg::weave {

class PassWriter {
 public:
  struct Sources {
    const NormalModeData& data;
    const PlaneTable& planes;
    const RasterBuffer& buffer;
    const OverlapMasks& masks;
    const HorizontalPositioning& horizontal;
    ScheduleObject& schedule;
    RasterEncoder& encoder;
  };
  struct Options {
    bool moves_paper = true;  // ahead of the first image
    bool split = false;
    bool mono = false;
    int64_t fed = 0;  // rasters that have come; the ring holds the last of them
  };

  PassWriter(Heap& heap, const Sources& sources);

  // Each line is sent as it comes, raw or coded.
  void ICM_Draw_Rastergraphics_split(const Options& options);
  // The lines of an image are coded first, as its long header gives their size.
  void ICM_Draw_RLERastergraphics_multi_split(const Options& options);

 private:
  // One colour column of one head.
  struct Row {
    const Column& column;
    int index;
    int head;
  };
  struct Extent {
    LineSpace space;
    int phase = 0;
  };
  struct Image {
    Row row;
    int phase = 0;
    ImageBytes bytes;
    bool compress = false;
    // Of the sub-column:
    int sub_column = 0;
    uint8_t color = 0;
  };
  using ImageSender = void (PassWriter::*)(const Image&);

  int sub_columns() const { return m_options.split ? m_in.data.split.count : 1; }
  bool MasksBySubColumn() const;
  int Variant(const Image& image) const;
  RasterImage Header(const Image& image) const;

  void DrawPass(const Options& options, ImageSender send);
  void DrawRow(const Row& row, const Extent& extent, ImageSender send);
  // Nothing for a blank row. Throws when the ring is too shallow to hold the row's rasters.
  std::optional<Extent> ICM_IsBlank(const Row& row);
  bool CodingPays(const Image& image);
  void SendImage(const Image& image);
  void SendCodedImage(const Image& image);
  void SendLine(Bytes line);
  void ICM_Set_NullRasterdata();

  template <class Visit>
  void ForEachNozzle(const Row& row, int first, int step, Visit&& visit);
  template <class Take>
  void ForEachLine(const Image& image, Take&& take);

  Sources m_in;
  Options m_options;
  Vector<uint8_t> m_work_line;
  Vector<uint8_t> m_zeros;
};

}  // namespace kvcg::weave
