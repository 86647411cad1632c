// The filter's command line.
#include "tools/filter/request.h"

#include <strings.h>

#include <algorithm>

namespace kvcg::tools {
namespace {

// "3" gives the empty result, the same that a request without --language holds, so a later
// --language 3 undoes an earlier --language 2. Names must match exactly, case included, unlike
// those that go through SameName.
std::optional<PrinterLanguage> ParseLanguage(const std::string& name) {
  if (name == "3") return std::nullopt;
  if (name == "2") return PrinterLanguage::kLanguage2;
  if (name == "raster") return PrinterLanguage::kRaster;
  if (name == "page") return PrinterLanguage::kPage;
  throw UsageError("unknown language " + name + " (there are 3, 2, raster and page)");
}

// Splits at the first '=', so a choice may hold more of them: "A=b=c" gives "A" and "b=c". Either
// side may come out empty, and neither is compared with the options that exist.
OptionChoice ParseChoice(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == text.npos) throw UsageError("-o takes Name=Choice, not " + text);
  return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace

const char kFilterUsage[] =
    R"(Usage: kvcg-filter -r RESOURCE [-o Name=Choice]... [--language L] [--output FILE] IMAGE...
       kvcg-filter --list [Name]...

Turns PNG or binary PNM images, one a page, into the printer's command stream. An image is
printed dot for dot (300 dpi on most media) from the page's top left corner, and cut off where
the page ends. IMAGE may be - for standard input.

  -r, --resource FILE  the printer's resource file
  -o Name=Choice       a print option; by default the first medium, A4 and RGB. A PageSize may
                       also be custom.WxH in points, or with mm, cm or in after it
  --language L         3 (default) prints through the front end. 2, raster and page print
                       through the core interface and take only ColorModel, Mode and PageSize;
                       without a PageSize their paper fits the image
  --output FILE        where the stream goes; - (the default) is standard output
  --list [Name]...     show the options, or all choices of the named ones

What a page cuts off an image is said on standard error, with a page size that would hold it.
When the library fails, its debug log /tmp/Ondel.txt tells more.
  --help               show this text
)";

bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// True for any mention of the option, even one that a later -o overrides; Chose tells which choice
// holds.
bool Request::Sets(const char* option) const {
  return std::ranges::any_of(choices,
                             [&](const auto& made) { return SameName(made.option, option); });
}

// Searches from the back, so after "-o Mode=a -o Mode=b" only "b" is chosen. An option that was
// not set matches no choice, not even its default.
bool Request::Chose(const char* option, const char* choice) const {
  for (auto made = choices.rbegin(); made != choices.rend(); ++made) {
    if (SameName(made->option, option)) return SameName(made->choice, choice);
  }
  return false;
}

// One pass from left to right: a repeated path or language replaces the earlier one, while choices
// and operands pile up in order. --help returns at once, so faults after it go unseen, but one
// before it still throws.
Request ParseRequest(const std::vector<std::string>& arguments) {
  Request request;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Moves the loop's own index, so the value is not read again as an argument. `argument` still
    // refers to the flag, which is why the message names it. The next argument is taken whatever
    // it looks like, even with a leading '-'.
    const auto value = [&] {
      if (++i == arguments.size()) throw UsageError(argument + " needs a value");
      return arguments[i];
    };
    if (argument == "--help" || argument == "-h") {
      request.action = Request::Action::kHelp;
      return request;
    } else if (argument == "--list") {
      request.action = Request::Action::kList;
    } else if (argument == "--resource" || argument == "-r") {
      request.resource_path = value();
    } else if (argument == "--output") {
      request.output_path = value();
    } else if (argument == "--language") {
      request.core_language = ParseLanguage(value());
    } else if (argument == "-o") {
      request.choices.push_back(ParseChoice(value()));
    } else if (argument.starts_with('-') && argument != "-") {
      throw UsageError("unknown flag " + argument + " (try --help)");
    } else {
      request.operands.push_back(argument);
    }
  }
  // Waits for the end of the loop, as flags and images may come in any order. Only printing needs
  // both; --list passes with neither.
  if (request.action == Request::Action::kPrint) {
    if (request.operands.empty()) throw UsageError("no image named (try --help)");
    if (request.resource_path.empty()) throw UsageError("no resource file named (-r FILE)");
  }
  return request;
}

}  // namespace kvcg::tools
