// An engine simple enough to predict: a dot's code is the top two bits of its ink, and the first
// three inks are what red, green and blue lack. It notes its calls and fails on request.
#pragma once

#include <functional>
#include <list>
#include <string>

#include "band/dqm_dll.h"
#include "band/engine_records.h"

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
  };

  // There is one at a time, because the entry points have no context.
  explicit ToyEngine(int inks);
  ~ToyEngine();

  static DqmEntryPoints Entries();

  int inks;
  std::list<Instance> instances;  // that are alive
  std::vector<int> tried_intents;

  // The status for a call, by its name, the instance's number and the intent or the line.
  std::function<int(std::string_view call, int instance, int value)> status =
      [](std::string_view, int, int) { return 0; };
};

}  // namespace kvcg::test
