// The front end with edited options, lines and orders of calls.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "fuzz/support/job_files.h"
#include "fuzz/support/target.h"
#include "kvcg/frontend.h"

namespace kvcg::fuzz {
namespace {

// Runs one print job through the kvcg front end as a list of numbered calls, which edits can swap
// for others. Run sets up the printer, library and options, builds the list, and hands each number
// to Make, which performs the call. Output comes back through Write, which has no context argument
// and so finds the printer through a global. The numbers are what inputs hold, and Make relies on
// kStartPage to kAbortPage standing together.
enum Call {
  kNothing,
  kInitialize,
  kSetResource,
  kSetOptions,
  kStartJob,
  kStartPage,
  kLines,
  kEndPage,
  kAbortPage,
  kEndJob,
  kAttributes,
  kRelease,
};

struct Option {
  const char* name;
  const char* choice;
};

// A stream that takes nothing of a header fails every later job of the process, so this one fails
// only between header and trailer.
Printer* printer = nullptr;
// Make sets this before each call: true for the numbers 5 to 8, kStartPage to kAbortPage, and
// false for the others.
bool may_fail = false;

// The printer sees the bytes even when its refusal is then hidden by reporting the full count.
int Write(const unsigned char* bytes, int count) {
  return printer->Take(bytes, count) || !may_fail ? count : -1;
}

int Initialize() {
  KVCG_CALLBACKS callbacks{
      .unused = nullptr, .allocate = Allocate, .deallocate = Release, .required = {}};
  std::ranges::fill(callbacks.required, std::abort);
  return kvcgInitialize("model", &callbacks);
}

std::string EditedText(const std::string& name, std::string_view text, Edits& edits) {
  return std::string(AsText(edits.Edited(name, AsBytes(text))));
}

// The sample's choice, or another of those that the front end lists.
std::string ChoiceFor(const Option& option, Edits& edits) {
  int count = 0;
  kvcgGetChoiceList(option.name, &count, nullptr);
  // The sample's choice takes index 0, which Choice gives when nothing is edited; three listed
  // choices make four entries.
  std::vector<const char*> choices(1 + count, option.choice);
  kvcgGetChoiceList(option.name, &count, choices.data() + 1);
  return choices[edits.Choice(std::string(option.name) + ".choice", choices.size())];
}

// Choices outlast kvcgRelease, so each run gives every option one.
int SetOptions(Colors colors, Edits& edits) {
  const Option options[] = {
      {"MediaType", "M360_Speed"},
      {"ColorModel", colors == Colors::kBlack ? "Gray" : "RGB"},
      {"HighSpeed", "On"},
      {"Mode", "Standard"},
      {"AutoCut", "Off"},
      {"InkDensity", "100"},
      {"PageSize", edits.Flag("PageSize.metric") ? "custom.10.7x15.3cm" : "custom.302.6x432"}};
  int code = KVCG_OK;
  for (const Option& option : options) {
    const std::string name = option.name;
    // The unedited name reaches the option itself even when an edit turns the name below into
    // another.
    kvcgSetPrintOption(option.name, "");
    code |= kvcgSetPrintOption(EditedText("name." + name, name, edits).c_str(),
                               EditedText(name + ".text", ChoiceFor(option, edits), edits).c_str());
  }
  return code;
}

int SendLines(Edits& edits) {
  const int blank = edits.Between("lines.blank", 1, 0, 2000);
  const int count = edits.Between("lines.count", 3, 0, 140);
  // The range lets lengths of 0 and -1 through to the front end; the buffer below still has one
  // byte then.
  const int length = edits.Between("lines.length", 100, -1, 50000);
  int code = KVCG_OK;
  for (int y = 0; y < blank; ++y) code |= kvcgRasterOut(Block{255}.data(), 1, 0);
  for (int y = 0; y < count; ++y) {
    code |= kvcgRasterOut(Pixels(std::max(length, 1), edits.Seed() + y).data(), length, 0);
  }
  return code;
}

int AskAttributes(Edits& edits) {
  int count = 0, value;
  kvcgGetOptionList(&count, nullptr);
  kvcgGetOptionList(&count, std::vector<const char*>(count).data());
  return kvcgGetPageAttribute(static_cast<int>(edits.Value("lines.attribute", 0, {1, 2, 3})),
                              &value);
}

int Make(int call, Colors colors, Edits& edits) {
  may_fail = call >= kStartPage && call <= kAbortPage;
  switch (call) {
    case kInitialize:
      return Initialize();
    case kSetResource:
      return kvcgSetResource(KVCG_RESOURCE_FILE,
                             WriteFile("sample.res", JobResources(colors, edits).Finish()).c_str());
    case kSetOptions:
      return SetOptions(colors, edits);
    case kStartJob:
      return kvcgStartJob(Write, EditedText("name.job", "1234", edits).c_str());
    case kStartPage:
      return kvcgStartPage();
    case kLines:
      return SendLines(edits);
    case kEndPage:
    case kAbortPage:
      return kvcgEndPage(call == kAbortPage);
    case kEndJob:
      return kvcgEndJob();
    case kAttributes:
      return AskAttributes(edits);
    case kRelease:
      return kvcgRelease();
    // An edited number outside the enum, such as 12, ends here like kNothing and counts as
    // success.
    default:
      return KVCG_OK;
  }
}

}  // namespace

int SampleCount() { return 3; }

bool Run(int sample, Edits& edits) {
  Calibrate(edits.Flag("sample.calibrated"), edits);
  const auto colors = static_cast<Colors>(sample);
  Printer paper(edits);
  // Write uses this pointer, so it is set before the first call into the library; it is good only
  // until Run returns.
  printer = &paper;
  Initialize();
  SetOptions(colors, edits);

  std::vector<int> calls = {kNothing, kSetResource, kNothing, kStartJob, kAttributes, kStartPage,
                            kLines,   kNothing,     kEndPage, kNothing,  kEndJob,     kNothing};
  // Two from the end is just before kEndJob, so the page joins the first job; this must come
  // before the second job is appended.
  if (edits.Flag("calls.twice")) calls.insert(calls.end() - 2, {kStartPage, kLines, kEndPage});
  if (edits.Flag("calls.second_job"))
    calls.insert(calls.end(), {kStartJob, kStartPage, kEndPage, kEndJob});
  // Places go by position: calls.10 is kEndJob, or the added kStartPage when calls.twice is set.
  edits.VaryEach("calls", calls, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  bool printed = true;
  // &= does not short-circuit, so the calls after a failed one are still made.
  for (const int call : calls) printed &= Make(call, colors, edits) == KVCG_OK;
  Make(kRelease, colors, edits);
  return printed;
}

}  // namespace kvcg::fuzz
