// Packed weave resources: a header that stays with the unpacked image, then the bit stream.
#include <algorithm>

#include "platform/guard.h"
#include "resource/packed_stream.h"
#include "weave/container.h"
#include "weave/platform.h"

namespace kvcg::weave {
namespace {

constexpr int kErrNullArgument = 7101;
constexpr int kErrSizeTooSmall = 7103;
constexpr int kErrNoRoom = 7104;
constexpr int kErrNotPacked = 7105;
constexpr int kErrWrongSize = 7106;
constexpr int kErrSignature = 7107;
constexpr int kErrWorkGiven = 7109;
constexpr int kErrEndCode = 7111;
constexpr int kErrOverflow = 7112;
constexpr int kErrWorkMemory = 7114;
constexpr int kErrNoStream = 7115;
constexpr int kErrSizeOfNull = 7117;
constexpr int kErrSizeOfUnpacked = 7118;

constexpr uint32_t kHeaderSize = kContainerHeaderSize;
constexpr size_t kPackedFlagAt = 4;
constexpr uint8_t kPacked = 1;
constexpr uint8_t kSignature[] = {0xAB, 0xB0, 0xA0};

// The header is copied with its flag still saying packed, and the last line clears it. An
// unpacking that fails after the copy therefore leaves a destination that is marked as packed.
void Decompress(Bytes image, MutableBytes destination, Platform& platform) {
  // Comes first because ContainerContentSize() reads all nine header bytes.
  if (image.size() <= kHeaderSize) throw kErrNoStream;
  // Header bytes 5 to 8 of 00 E8 00 03 are reordered to E8 03 00 00, which is 1000.
  const uint64_t size = ContainerContentSize(image.data());
  // The signature comparison at the end takes the first three content bytes, so there must be that
  // many.
  if (size < sizeof(kSignature)) throw kErrSizeTooSmall;
  if (kHeaderSize + size > destination.size()) throw kErrNoRoom;
  if (image[kPackedFlagAt] != kPacked) throw kErrNotPacked;

  std::copy_n(image.begin(), kHeaderSize, destination.begin());
  const MutableBytes content = destination.subspan(kHeaderSize, size);
  // Nothing but the resource's own size tells where the stream ends, so a resource cut short
  // would otherwise unpack with zeros for the bytes that it lost.
  const UnpackResult result = MakeOwned<PackedStreamDecoder>(platform)->Decode(
      image.subspan(kHeaderSize), size, content, PastTheEnd::kNothing);
  if (result == UnpackResult::kEndMarker) throw kErrEndCode;
  if (result == UnpackResult::kOutputFull) throw kErrOverflow;
  if (result == UnpackResult::kCutShort) throw kErrWrongSize;
  if (!std::ranges::equal(content.first(sizeof(kSignature)), kSignature)) throw kErrSignature;
  destination[kPackedFlagAt] = 0;
}

}  // namespace
}  // namespace kvcg::weave

using namespace kvcg::weave;

// Tells how large a destination IRAC_DecompressResource() needs, header included: 1009 bytes for a
// stated content of 1000. On failure *size is left as it was.
uint32_t IRAC_GetResourceDataSize(const uint8_t* image, uint32_t image_size, uint32_t* size) {
  if (image == nullptr || size == nullptr) return kErrSizeOfNull;
  if (image_size <= kHeaderSize) return kErrNoStream;
  if (image[kPackedFlagAt] != kPacked) return kErrSizeOfUnpacked;
  // The sum is made in 64 bits, so a stated size close to UINT32_MAX is refused below and does not
  // wrap to a small one.
  const uint64_t total = kHeaderSize + ContainerContentSize(image);
  if (total > UINT32_MAX) return kErrNoRoom;
  *size = static_cast<uint32_t>(total);
  return 0;
}

uint32_t IRAC_DecompressResource(const uint8_t* image, uint32_t image_size, uint8_t* destination,
                                 uint32_t destination_size, void* work,
                                 const KVF_COMMON* platform) {
  // The caller may not pass a work area; the decoder is allocated through the platform functions
  // instead.
  if (work != nullptr) return kErrWorkGiven;
  if (image == nullptr || destination == nullptr || platform == nullptr) return kErrNullArgument;
  // A code thrown by Decompress() becomes the return value, and 0 means success.
  return kvcg::Guard({kErrWorkMemory, kErrWrongSize}, [&] {
    Platform heap(*platform);
    Decompress({image, image_size}, {destination, destination_size}, heap);
    return 0;
  });
}
