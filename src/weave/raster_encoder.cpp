/*
 * Builds printer commands as short byte sequences and passes them to the platform's send function,
 * throwing a command's own code when its bytes are refused. A header call keeps the image's form
 * in m_image, and the data calls read it to choose between raw, coded and blank-line bytes, so a
 * header has to precede its data. Lines of an image of known size are coded into m_band first and
 * go out in one call that empties it. Vertical positions are tracked in m_position and sent as
 * relative moves, which an amount in m_pending_move replaces once.
 */
#include "weave/raster_encoder.h"

#include "weave/run_length.h"

namespace kvcg::weave {
namespace {

constexpr int kErrHorizontalPosition = 4001;
constexpr int kErrShortHeaderSize = 4002;
constexpr int kErrHeaderSize = 4003;
constexpr int kErrBandMemory = 4009;
constexpr int kErrImageMemory = 4010;
constexpr int kErrSendResolution = 4012;
constexpr int kErrSendMethod = 4013;
constexpr int kErrSendSettingsHead = 4014;
constexpr int kErrSendSettings = 4015;
constexpr int kErrSendMove = 4016;
constexpr int kErrSendHorizontal = 4017;
constexpr int kErrSendShortHeader = 4018;
constexpr int kErrSendLine = 4019;
constexpr int kErrSendReturn = 4020;
constexpr int kErrSendDirection = 4021;
constexpr int kErrSendDotSize = 4022;
constexpr int kErrSendTC = 4023;
constexpr int kErrSendColorMono = 4024;
constexpr int kErrSendHeader = 4025;
constexpr int kErrSendData = 4026;
constexpr int kErrSendZeroMove = 4027;

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kCarriageReturn[] = {0x0D};
constexpr uint8_t kCompressionRunLength = 1;
constexpr uint8_t kCompressionLongHeader = 4;
constexpr uint8_t kTranslatedBitField = 3;

// ESC, a letter and little-endian fields. These are sent for every plane of every band, so they are
// put together on the stack.
class Command {
 public:
  explicit Command(char letter) { Add<uint8_t>(kEscape).Add<uint8_t>(letter); }
  // ESC ( with a letter and the size of what follows.
  Command(char letter, size_t size) : Command('(') { Add<uint8_t>(letter).Add<uint16_t>(size); }

  template <std::integral T>
  Command& Add(uint64_t value) {
    StoreLe<T>(&m_bytes[m_size], value);
    m_size += sizeof(T);
    return *this;
  }

  // A view into this object, so it may be used only while the command lives. A temporary passed to
  // Send lives until that statement ends.
  operator Bytes() const { return {m_bytes.data(), m_size}; }

 private:
  // The long raster header fills this exactly: 2 bytes for ESC and the letter, 3 for colour,
  // compression and bit field, 4 for width and lines, 1 for head and 4 for the data size. A longer
  // command needs a larger array.
  std::array<uint8_t, 14> m_bytes{};
  size_t m_size = 0;
};

// Positions wrap like the 32-bit field that carries them.
int32_t Wrapped(int64_t rasters) { return static_cast<int32_t>(rasters); }

// How many base units make one dot: 1440 over 720 gives 2. A resolution of 0 gives 0 instead of a
// division by zero.
int StepOf(int base_resolution, int resolution) {
  return resolution == 0 ? 0 : base_resolution / resolution;
}

}  // namespace

RasterEncoder RasterEncoder::KVC_Constructor_for_STM(Platform& platform, int8_t run_length) {
  CommandPart commands;
  commands.run_length = run_length;
  return {platform, commands};
}

void RasterEncoder::KVC_StartPage_for_STM(size_t band_bytes) {
  m_position = 0;
  m_band_size = 0;
  if (!KVC_CheckCompress() || m_band.size() >= RunLengthRoom(band_bytes)) return;
  m_band = MakeTable<uint8_t>(m_platform, RunLengthRoom(band_bytes), kErrBandMemory);
}

RasterEncoder RasterEncoder::KVC_Constructor(Platform& platform, const CommandPart& commands,
                                             uint32_t version, size_t width, size_t lines) {
  RasterEncoder encoder(platform, commands);
  encoder.KVC_SetAPIVersion(version);
  if (!encoder.KVC_CheckCompress()) return encoder;
  // An odd width is sent a byte wider.
  const size_t room = RunLengthRoom(width + 1);
  encoder.m_blank_line = MakeTable<uint8_t>(platform, room, kErrImageMemory);
  // Room for at least one line even when `lines` is 0, because KVC_SendRasterImage_data codes its
  // line here as well.
  encoder.m_band = MakeTable<uint8_t>(platform, room * std::max<size_t>(lines, 1), kErrImageMemory);
  return encoder;
}

void RasterEncoder::KVC_StartPage(int32_t position) {
  m_position = position;
  // The feeds of blank passes at the end of the last page were never sent.
  m_pending_move = 0;
}

void RasterEncoder::Send(Bytes bytes, int code, bool flush) const {
  if (!m_platform.Send(bytes, flush)) throw code;
}

void RasterEncoder::SendMove(int32_t rasters, int code) const {
  if (!Omits(IRACD_CMD_NO_VERTICAL_MOVE)) Send(Command('v', 4).Add<int32_t>(rasters), code);
}

// With the position at 100, a request for 130 sends a move of 30; with 12 pending it sends 12
// instead and still records 130. The position is recorded even if the option flags suppress the
// command, and a move of 0 sends nothing.
void RasterEncoder::KVC_SendVPos(int32_t position) {
  const int32_t move = m_pending_move != 0 ? std::exchange(m_pending_move, 0)
                                           : Wrapped(int64_t{position} - m_position);
  if (move != 0) SendMove(move, kErrSendMove);
  m_position = position;
}

void RasterEncoder::KVC_SendVPosZero() { SendMove(0, kErrSendZeroMove); }

int32_t RasterEncoder::KVC_SetVPos(int32_t position) {
  const int32_t difference = Wrapped(int64_t{position} - std::exchange(m_position, position));
  return m_pending_move != 0 ? std::exchange(m_pending_move, 0) : difference;
}

// Amounts add up until a positioning uses them. A sum of 0 counts as nothing pending, and the
// plain difference applies again.
void RasterEncoder::KVC_Set_arc_vpos(int32_t amount) {
  m_pending_move = Wrapped(int64_t{m_pending_move} + amount);
}

void RasterEncoder::KVC_ChangeCurrentHeadPos(int32_t amount) {
  m_position = Wrapped(int64_t{m_position} + amount);
}

void RasterEncoder::KVC_SendHPos(int64_t dots) {
  if (dots < 0 || dots > INT32_MAX) throw kErrHorizontalPosition;
  if (dots > 0) Send(Command('$', 4).Add<int32_t>(dots), kErrSendHorizontal);
}

void RasterEncoder::SendHeader(const RasterImage& image, uint8_t bit_field, HeaderForm form,
                               int code) {
  // Kept for the data calls. Compression holds only if the run-length parameter is non-zero too,
  // so that header and data agree on the form.
  m_image = image;
  m_image.compress = image.compress && KVC_CheckCompress();
  const bool is_long = form == HeaderForm::kLong;
  Command header('i');
  header.Add<uint8_t>(image.color)
      .Add<uint8_t>((m_image.compress ? kCompressionRunLength : 0) |
                    (is_long ? kCompressionLongHeader : 0))
      .Add<uint8_t>(bit_field)
      .Add<uint16_t>(image.width)
      .Add<uint16_t>(image.lines);
  if (is_long) header.Add<uint8_t>(image.head).Add<uint32_t>(image.data_size);
  Send(header, code);
}

void RasterEncoder::SendTranslatedHeader(RasterImage image, HeaderForm form, int code) {
  const uint8_t color = image.color;
  uint8_t bit_field = m_commands.bit_field;
  // Compares with the colour as it came in, so a translated colour is not translated again:
  // sources 1 and 2 with targets 2 and 5 turn 1 into 2, not 5. Where several entries match, the
  // last one counts.
  for (size_t i = 0; i < m_commands.source_colors.size(); ++i) {
    if (m_commands.source_colors[i] != color) continue;
    image.color = m_commands.target_colors[i];
    bit_field = kTranslatedBitField;
  }
  SendHeader(image, bit_field, form, code);
}

void RasterEncoder::KVC_SendRasterImage_head(const RasterImage& image, const uint8_t* blank_line) {
  if (image.width > INT16_MAX || image.lines > INT16_MAX) throw kErrShortHeaderSize;
  if (image.compress && KVC_CheckCompress()) {
    // The blank line is coded before the header goes out, so a lack of room throws with nothing of
    // this image sent.
    if (RunLengthRoom(image.width) > m_blank_line.size()) throw kErrImageMemory;
    m_blank_line_size = Code({blank_line, image.width}, m_blank_line.data());
  }
  SendTranslatedHeader(image, HeaderForm::kShort, kErrSendShortHeader);
}

void RasterEncoder::KVC_SendRasterImage_data(const uint8_t* line, bool use_blank_line) {
  Bytes data(line, m_image.width);
  if (m_image.compress && use_blank_line) {
    data = {m_blank_line.data(), m_blank_line_size};
  } else if (m_image.compress) {
    // The code goes behind any lines already held in m_band, and m_band_size is not advanced, so
    // the next line may overwrite it once it has been sent.
    uint8_t* const code = RoomFor(data.size());
    data = {code, Code(data, code)};
  }
  Send(data, kErrSendLine);
}

void RasterEncoder::KVC_SendRasterImage_head_stm(const RasterImage& image, int bits_per_dot,
                                                 HeaderForm form) {
  if (image.width > INT16_MAX || image.lines > INT16_MAX) throw kErrHeaderSize;
  SendHeader(image, static_cast<uint8_t>(bits_per_dot), form, kErrSendHeader);
}

void RasterEncoder::KVC_SendRasterImage_head_multi(const RasterImage& image) {
  if (image.width > UINT16_MAX || image.lines > UINT16_MAX) throw kErrHeaderSize;
  SendTranslatedHeader(image, HeaderForm::kLong, kErrSendHeader);
}

void RasterEncoder::KVC_SendRasterImage_data_multi(const uint8_t* line) {
  // Empties the band before sending, so a refused send leaves none of this image for the next one.
  // The amount is limited to the size that the header announced.
  const size_t coded = std::min(m_image.data_size, std::exchange(m_band_size, 0));
  Send(m_image.compress ? Bytes(m_band).first(coded) : Bytes(line, m_image.width), kErrSendData);
}

void RasterEncoder::KVC_SendCR() { Send(kCarriageReturn, kErrSendReturn, true); }

// The sign of the parameter picks the encoder. The callers have ruled out 0, which means no
// compression.
size_t RasterEncoder::Code(Bytes line, uint8_t* code) const {
  const int8_t parameter = m_commands.run_length;
  return parameter > 0 ? KVC_RunLengthEncoding_Plus(line, code, parameter)
                       : KVC_RunLengthEncoding_Minus(line, code, parameter);
}

uint8_t* RasterEncoder::RoomFor(size_t width) {
  // The encoders get a bare pointer and no length, so the room has to be checked before they run.
  // m_band_size must not exceed the size of the band, or the unsigned subtraction would wrap.
  if (RunLengthRoom(width) > m_band.size() - m_band_size) throw kErrImageMemory;
  return m_band.data() + m_band_size;
}

size_t RasterEncoder::KVC_EncodeRastergraphics(Bytes line) {
  if (!KVC_CheckCompress()) return line.size();
  const size_t size = Code(line, RoomFor(line.size()));
  m_band_size += size;
  return size;
}

size_t RasterEncoder::KVC_EncodeNullRastergraphics(size_t width) {
  if (!KVC_CheckCompress()) return width;
  const size_t size = EncodeZeros(width, RoomFor(width), m_commands.run_length);
  m_band_size += size;
  return size;
}

size_t RasterEncoder::KVC_ClacRunLengthEncodingSize(Bytes line) const {
  return KVC_CheckCompress() ? RunLengthSize(line, m_commands.run_length) : INT32_MAX;
}

void RasterEncoder::KVC_SendInitializeCommand(int32_t position, bool send_tc) {
  const CommandPart& unit = m_commands;
  Send(Command('D', 4)
           .Add<int16_t>(unit.base_resolution)
           .Add<uint8_t>(StepOf(unit.base_resolution, unit.vertical_resolution))
           .Add<uint8_t>(StepOf(unit.base_resolution, unit.horizontal_resolution)),
       kErrSendResolution);
  if (!Omits(IRACD_CMD_NO_METHOD)) {
    const bool is_short = (unit.flags & CommandPart::kShortMethod) != 0;
    Send(is_short ? Command('m', 1).Add<uint8_t>(unit.method)
                  : Command('m', 4).Add<uint32_t>(unit.method),
         kErrSendMethod);
  }
  if (!unit.settings.empty()) {
    // The announced size covers the byte 1 and the settings that follow in the next send, so 6
    // bytes of settings give 7. Nothing may be sent between the two.
    Send(Command('f', unit.settings.size() + 1).Add<uint8_t>(1), kErrSendSettingsHead);
    Send(unit.settings, kErrSendSettings);
  }
  if (!Omits(IRACD_CMD_NO_DOT_SIZE)) {
    Send(Command('e', 2).Add<uint8_t>(0).Add<uint8_t>(unit.dot_size), kErrSendDotSize);
  }
  if (send_tc) KVC_SendTCCommand(position);
}

void RasterEncoder::KVC_SendTCCommand(int32_t position) {
  KVC_SendVPos(position);
  // In one flushed piece: that is how the spooler knows to follow it with its dummy data.
  Send(Command('d', 1).Add<uint8_t>(0), kErrSendTC, true);
}

void RasterEncoder::KVC_SendColorMonoSelection(uint8_t selection) {
  Send(Command('K', 2).Add<uint8_t>(0).Add<uint8_t>(selection), kErrSendColorMono);
}

void RasterEncoder::KVC_SendDirection(uint8_t direction) {
  Send(Command('U').Add<uint8_t>(direction), kErrSendDirection);
}

}  // namespace kvcg::weave
