// An engine simple enough to predict: a dot's code is the top two bits of its ink, and the first
// three inks are what red, green and blue lack. It notes its calls and fails on request.
//
// Where asked, it also shows what depends on the line: banding correction bends an ink's amount
// through the curve of its line, and one ink can be dithered, in a checkerboard that turns over at
// the first switching position.
#pragma once

#include <functional>
#include <list>
#include <string>

#include "band/dqm_dll.h"
#include "band/engine_records.h"
#include "kvcg/brs.h"

namespace kvcg::test {

class ToyEngine {
 public:
  struct Instance {
    EngineRecords records;
    int number;  // 0 for the first that was created
    int flags;
    std::vector<std::string> calls;  // to DQM_Halftone: "<rows>@<y>"
    int repeats = 0;                 // calls whose two lines were the same one
    int ink = 0;                     // the sum of all amounts that it halftoned
    DQM_BRS_FUNC banding{};
    int switching = 0;  // the line where the dithered ink turns over, if above 0
  };

  // There is one at a time, because the entry points have no context.
  explicit ToyEngine(int inks);
  ~ToyEngine();

  static DqmEntryPoints Entries();

  int inks;
  std::list<Instance> instances;  // that are alive
  std::vector<int> tried_intents;
  int dithered_ink = -1;

  // The status for a call, by its name, the instance's number and the intent or the line (0 for
  // "end", the page's end).
  std::function<int(std::string_view call, int instance, int value)> status =
      [](std::string_view, int, int) { return 0; };
};

}  // namespace kvcg::test
