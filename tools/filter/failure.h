// What the filter says of the library's failures: what its codes mean, and where it logs more.
#pragma once

#include <kvcg/types.h>

#include <string>

namespace kvcg::tools {

// Takes note of the debug log as it is before the first job, for DebugLogNote.
void NoteDebugLog();
// "more in the debug log /tmp/Ondel.txt" where the log has changed since NoteDebugLog and holds
// something; else that it could not be written, and why, as far as can be seen from outside.
std::string DebugLogNote();

// "a link table is missing or damaged (core code 1004; ...)", from the list in the core's header,
// ending with `log_note`.
std::string CoreFailure(ERR_CODE code, const std::string& log_note = DebugLogNote());
// The front end has a single code for all that fails, so this says little more than where to look.
std::string DriverFailure(int code, const std::string& log_note = DebugLogNote());

// What a failure after the job began adds of the stream: that the job ended after `whole` pages,
// the next one, if it had begun, cancelled so that a printer at the other end feeds no part of it,
// or printed as far as it came where the language cannot cancel a page. A file that appears whole
// is not kept, so it needs no such words.
std::string EndedEarly(const std::string& problem, int whole, bool page_open, bool can_cancel,
                       bool appears_whole);

}  // namespace kvcg::tools
