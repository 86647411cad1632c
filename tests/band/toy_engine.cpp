// The toy engine's entry points.
#include "tests/band/toy_engine.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kvcg::test {
namespace {

ToyEngine* engine = nullptr;

ToyEngine::Instance& Of(DQM_HANDLE handle) { return *static_cast<ToyEngine::Instance*>(handle); }

// Calls `put(line * inks + ink, dot, amount)` for every dot of a call.
template <class Put>
void Convert(const EngineRecords& records, const void* const* source, int count, int start,
             int lines, Put put) {
  const int components = records.image.input_type % DQM_INPUT_INKS;
  const int scale = records.halftone.h_expansion;
  EXPECT_LE(start + count, records.image.h_size_max);
  for (int line = 0; line < lines; ++line) {
    for (int ink = 0; ink < engine->inks; ++ink) {
      for (int dot = start * scale; dot < (start + count) * scale; ++dot) {
        int amount = 0;
        if (ink < components) {
          const auto* values = static_cast<const uint8_t*>(source[line * components + ink]);
          amount = values[dot / scale * records.image.pixel_offset];
          if (records.image.input_type == DQM_INPUT_RGB) amount = 255 - amount;
        }
        put(line * engine->inks + ink, dot, amount);
      }
    }
  }
}

int Create(DQM_HANDLE* handle, const DQM_IMAGE_INFO* image, const DQM_HALFTONE_INFO* halftone,
           const DQM_OPTION_INFO* option, const DQM_CALLBACK_FUNC*, int32_t flags) {
  const int number = static_cast<int>(engine->instances.size());
  engine->tried_intents.push_back(halftone->intent_type);
  if (int status = engine->status("create", number, halftone->intent_type)) return status;
  engine->instances.push_back({{*image, *halftone, *option}, number, flags, {}});
  *handle = &engine->instances.back();
  return 0;
}

// Fills `curves` by line and ink, for the inks that a call halftones; null for none.
uint32_t AskForCurves(const ToyEngine::Instance& instance, uint8_t* const* dot_lines, int y,
                      std::vector<const uint32_t*>& curves) {
  if (!instance.banding.function) return 0;
  std::vector<BRSCORES_INK_POSITION> pairs;
  for (int i = 0; i < std::ssize(curves); ++i) {
    if (dot_lines[i]) pairs.push_back({i % engine->inks, y + i / engine->inks});
  }
  std::vector<const uint32_t*> answers(pairs.size());
  BRSCORES_GET_CORRECTION_INFO request{static_cast<int32_t>(pairs.size()), pairs.data(),
                                       answers.data()};
  const uint32_t status = instance.banding.function(instance.banding.context, &request);
  for (size_t i = 0; i < pairs.size(); ++i) {
    curves[(pairs[i].VPos - y) * engine->inks + pairs[i].InkCode] = answers[i];
  }
  return status;
}

int Halftone(DQM_HANDLE handle, uint8_t* const* dot_lines, int32_t* dots_written,
             const void* const* source, const uint8_t* const*, int32_t count, int32_t start,
             int32_t lines, int32_t y) {
  ToyEngine::Instance& instance = Of(handle);
  instance.calls.push_back(std::to_string(lines) + "@" + std::to_string(y));
  if (y < 0) return 702;
  if (int status = engine->status("halftone", instance.number, y)) return status;
  *dots_written = 0;
  instance.repeats +=
      lines == 2 && source[0] == source[instance.records.image.input_type % DQM_INPUT_INKS];
  std::vector<const uint32_t*> curves(lines * engine->inks);
  if (AskForCurves(instance, dot_lines, y, curves) != 0) return 10001;
  Convert(instance.records, source, count, start, lines, [&](int index, int dot, int amount) {
    if (!dot_lines[index]) return;
    const int line_y = y + index / engine->inks;
    if (curves[index]) amount = curves[index][amount] / 16;
    if (index % engine->inks == engine->dithered_ink) {
      const bool turned = instance.switching > 0 && line_y >= instance.switching;
      if ((dot + line_y + turned) % 2 != 0) amount = 0;
    }
    instance.ink += amount;
    uint8_t& byte = dot_lines[index][dot / 4];
    const int shift = 6 - dot % 4 * 2;
    byte = (byte & ~(3 << shift)) | amount >> 6 << shift;
    *dots_written |= amount >> 6 != 0;
  });
  return 0;
}

int ConvertColor(DQM_HANDLE handle, uint8_t* const* ink_lines, int32_t*, int32_t*,
                 const void* const* source, const uint8_t* const*, int32_t count, int32_t start,
                 int32_t lines, int32_t y) {
  if (int status = engine->status("convert", Of(handle).number, y)) return status;
  Convert(Of(handle).records, source, count, start, lines,
          [&](int line, int dot, int amount) { ink_lines[line][dot] = amount; });
  return 0;
}

}  // namespace

ToyEngine::ToyEngine(int ink_count) : inks(ink_count) { engine = this; }

ToyEngine::~ToyEngine() { EXPECT_TRUE(instances.empty()) << "an instance was not deleted"; }

DqmEntryPoints ToyEngine::Entries() {
  DqmEntryPoints entries{};
  entries.DQM_GetDefaultValue = [](DQM_OPTION_INFO* option) {
    option->intchg_intent_type = DQM_INTENT_NONE;
    return 0;
  };
  entries.create_instance = Create;
  entries.DQM_DeleteInstance = [](DQM_HANDLE handle) {
    engine->instances.remove_if([=](const Instance& instance) { return &instance == handle; });
    return 0;
  };
  entries.DQM_SetBRSFunc = [](DQM_HANDLE handle, const DQM_BRS_FUNC* banding) {
    Of(handle).banding = banding ? *banding : DQM_BRS_FUNC{};
    return 0;
  };
  entries.DQM_StartPage =
      entries.DQM_ResetSwitchingPos = [](DQM_HANDLE handle, const int32_t* positions) {
        Of(handle).switching = positions[0];
        return 0;
      };
  entries.DQM_Halftone = Halftone;
  entries.DQM_ConvertColor = ConvertColor;
  entries.DQM_EndPage = [](DQM_HANDLE handle) {
    return engine->status("end", Of(handle).number, 0);
  };
  entries.get_order = [](DQM_HANDLE, signed char* codes) {
    std::iota(codes, codes + engine->inks, 0);
    return engine->inks;
  };
  entries.DQM_GetDotCount = [](DQM_HANDLE, uint32_t* counts, uint32_t) {
    std::iota(counts, counts + 3 * engine->inks, 1);
    return 0;
  };
  entries.DQM_GetSlut = [](DQM_HANDLE, uint8_t** block, int32_t* size) {
    static uint8_t tables[] = {'L', 'U', 'T'};
    *block = tables;
    *size = sizeof tables;
    return 0;
  };
  return entries;
}

}  // namespace kvcg::test
