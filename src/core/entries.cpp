// The core's job and page entries: argument checks and logging around the job object.
#include <memory>
#include <new>

#include "core/band_clip.h"
#include "core/caller_records.h"
#include "core/ondel.h"
#include "kvcg/core.h"
#include "platform/debug_log.h"
#include "resource/resource_file.h"

namespace kvcg {
namespace {

// Wraps the job object's operations as entry points that return error codes, log each call and let
// COndel do the work. InitJob creates the job and its log, and the handle then stands for both
// until DestroyJob deletes them. Most entries in between go through Enter, which checks the
// handle, batches the logs and runs the operation under Guard. Refused arguments are thrown as
// codes, and PageCall also records a memory shortage on the job.
constexpr FailureCodes kFailures{.out_of_memory = kErrInternal, .other = kErrInternal};

struct Entry {
  const char* name;
  const char* caption;
};

constexpr Entry kInitJob{"InitJob", "NARVAPI2::InitJob()"};
constexpr Entry kResetJob{"ResetJob", "NARVAPI2::ResetJob()"};
constexpr Entry kInitPage{"InitPage", "NARVAPI2::InitPage()"};
constexpr Entry kBandOut{"BandOut", "NARVAPI2::BandOut()"};
constexpr Entry kTerminatePage{"TerminatePage", "NARVAPI2::TerminatePage()"};
constexpr Entry kTerminatePageEx{"TerminatePageEx", "NARVAPI2::TerminatePageEx()"};
constexpr Entry kDestroyJob{"DestroyJob", "NARVAPI2::DestroyJob()"};
constexpr Entry kGetInkAmount{"GetInkAmount", "NARVAPI2::GetInkAmount()"};

// Makes each log one write per call.
class LoggedCall {
 public:
  // A null job_log batches the debug log alone, for calls that have no job. Otherwise the log must
  // outlive this object, whose members still refer to its file while they are destroyed.
  explicit LoggedCall(CISVLog* job_log)
      : m_debug(&DebugLogFile()), m_job(job_log != nullptr ? &job_log->file() : nullptr) {
    _DEBUG_MESSAGE_START();
  }
  // Runs before the members are destroyed, so the closing message still belongs to the batch.
  ~LoggedCall() { _DEBUG_MESSAGE_STOP(); }

 private:
  LogBatch m_debug;
  LogBatch m_job;
};

// The text goes through "%s" because a record may contain percent signs, which must not be read as
// a format.
void LogRecord(CISVLog& job_log, const RecordText& record) {
  _DEBUG_MESSAGE_X(record.debug_caption, "%s", record.debug_text.c_str());
  job_log._MESSAGE_X(record.caption, "%s", record.text.c_str());
}

// Without a job there is no job log to write to, hence the static message.
ERR_CODE RefuseHandle(const Entry& entry) {
  const LoggedCall call(nullptr);
  _DEBUG_MESSAGE_X(entry.caption, "Illegal Ondel3 handle");
  CISVLog::_STATIC_MESSAGE_X(entry.caption, "Illegal HONDEL3 handle   ErrorCode=%d\n\n",
                             kErrIllegalHandle);
  return kErrIllegalHandle;
}

// Names the job object's method, while LogEntryFailure names the entry. Both return OndelLog's
// result, so a caller can log and pass on the code in one expression.
ERR_CODE LogOperationFailure(COndel& job, const Entry& entry, ERR_CODE code) {
  return job.OndelLog(code, entry.caption, "failed to COndel::%s()", entry.name);
}

ERR_CODE LogEntryFailure(COndel& job, const Entry& entry, ERR_CODE code) {
  return job.OndelLog(code, entry.caption, "failed to %s()", entry.name);
}

// `operation` returns the job object's result, and throws the code of a refusal.
template <class Operation>
ERR_CODE Enter(const Entry& entry, HONDEL3 handle, Operation&& operation) {
  if (handle == nullptr) return RefuseHandle(entry);
  // The handle must come from InitJob and not have been passed to DestroyJob; the cast cannot
  // check either.
  COndel& job = *static_cast<COndel*>(handle);
  // Created before the first message, so that everything the call logs falls into one batch.
  const LoggedCall call(job.GetCISVLog());
  job.OndelLog(kOk, entry.caption, "%s", "");
  return Guard(
      kFailures,
      [&] {
        const ERR_CODE code = operation(job);
        return code == kOk ? job.OndelLog(kOk, entry.caption, "End")
                           : LogOperationFailure(job, entry, code);
      },
      [&](ERR_CODE code) {
        if (code != kOk) LogEntryFailure(job, entry, code);
      });
}

// A call of a page, or a reset between pages, that the library could not carry out leaves the job
// without what it asked for, and the job's end says so. A refusal of the caller's arguments is only
// the call's.
template <class Operation>
auto PageCall(Operation&& operation) {
  // The wrapper refers to `operation` without owning it, so it has to be used within the
  // expression that creates it, as the entries do.
  return [&](COndel& job) -> ERR_CODE {
    try {
      return operation(job);
    } catch (const std::bad_alloc&) {
      job.NoteFailure(kFailures.out_of_memory);
      // Rethrown so that Guard still turns it into this call's result; NoteFailure only keeps it
      // for the end of the job.
      throw;
    }
  };
}

std::unique_ptr<COndel> StartJob(const PRTSTRUCT3* lpPRT, const ONDELOPT* lpOPT, CISVLog& log) {
  // No job object exists yet, so a refusal is written straight to both logs.
  CallerRecords records(lpPRT, lpOPT, [&](ERR_CODE code, const char* text) {
    _DEBUG_MESSAGE_X(kInitJob.caption, "%s\t\t\tErrorCode = %d\n\n", text, code);
    log._MESSAGE_X(kInitJob.caption, "%s   ErrorCode=%d\n\n", text, code);
  });
  _DEBUG_SET_FUNCTION(records.prt().lpCheckFunc);
  LogRecord(log, {kInitJob.caption, ""});
  records.Upgrade([&](const RecordText& record) { LogRecord(log, record); });

  // A file that cannot be opened shows as a missing link table. One that is damaged is refused
  // here, since the entries it lost might be any of the job's.
  switch (kvs_resLoadFile(lpOPT->lppszRsc_File[0])) {
    case kResourceFileLowMemory:
      // Thrown as a code, unlike a std::bad_alloc, for which kFailures has kErrInternal.
      throw kErrOutOfMemory;
    case kResourceFileDamaged:
      throw kErrLinkResource;
    default:
      break;
  }

  auto job =
      std::make_unique<COndel>(records.source().b16BitColorMode, records.source().bPlanarFormat);
  // The job holds a plain pointer and the caller still owns the log: if InitJob fails below, the
  // job is destroyed and the log remains for the failure message.
  job->SetCISVLog(&log);
  // The upgraded records belong to `records` and die with this function, so the pointers in prt()
  // that lead to them hold only during this call.
  if (const ERR_CODE code = job->InitJob(records.prt(), *lpOPT)) {
    throw LogOperationFailure(*job, kInitJob, code);
  }
  return job;
}

void LogBand(COndel& job, const RECT& clip, const BANDBMP& bitmap, const BANDBMP* attributes,
             const RECT& band, const OSDEP3* os_dep) {
  const void* bits = bitmap.Bits;
  // The fields of os_dep can be read only when it is given. The other form prints the attribute
  // bitmap's address instead.
  if (os_dep != nullptr) {
    job.OndelLog(kOk, kBandOut.caption,
                 "lpClipRect (left, top), (right, bottom) = (%d, %d), (%d, %d)\n"
                 "inBMP.WidthBytes = %d\ninBMP.Bits = 0x%p\n"
                 "lpBandRect (left, top), (right, bottom) = (%d, %d), (%d, %d)\nlpOsDep = 0x%p\n"
                 "lpOsdep->wBandNum = %d  not use \nlpOsdep->wCMD = %d not use \n"
                 "lpOsdep->dwSize = %d not use \nlpOsdep->ImageFrameSize = %d\n",
                 clip.left, clip.top, clip.right, clip.bottom, bitmap.WidthBytes, bits, band.left,
                 band.top, band.right, band.bottom, static_cast<const void*>(os_dep),
                 os_dep->wBandNum, os_dep->wCMD, os_dep->dwSize, os_dep->ImageFrameSize);
  } else {
    job.OndelLog(kOk, kBandOut.caption,
                 "lpClipRect (left, top), (right, bottom) = (%d, %d), (%d, %d)\n"
                 "inBMP.WidthBytes = %d\ninBMP.Bits = 0x%p\natBMP\t\t= 0x%p\n"
                 "lpBandRect (left, top), (right, bottom) = (%d, %d), (%d, %d)\nlpOsDep = 0x%p\n",
                 clip.left, clip.top, clip.right, clip.bottom, bitmap.WidthBytes, bits,
                 static_cast<const void*>(attributes), band.left, band.top, band.right, band.bottom,
                 static_cast<const void*>(os_dep));
  }
}

}  // namespace
}  // namespace kvcg

using namespace kvcg;

ERR_CODE InitJob(HONDEL3* handle, const PRTSTRUCT3* lpPRT, const ONDELOPT* lpOPT) {
  if (handle == nullptr) return RefuseHandle(kInitJob);
  *handle = nullptr;
  _DEBUG_MESSAGE_INIT();

  // Declared outside `start` so that it survives a throw: the failure handler can still write to
  // it after the batch has ended.
  std::unique_ptr<CISVLog> log;
  const auto start = [&] {
    // Allocated inside the guarded function, so running out of memory here becomes a returned code
    // too. The handler then finds `log` empty, which is why it tests it.
    log = std::make_unique<CISVLog>();
    const LoggedCall call(log.get());
    *handle = StartJob(lpPRT, lpOPT, *log).release();
    // From here on the job's handle stands for its log as well.
    log.release()->_MESSAGE_X(kInitJob.caption, "End   ErrorCode=%d\n\n", kOk);
    return kOk;
  };
  // On failure the caller's handle stays null, since it is set only once StartJob has returned a
  // job.
  return Guard(kFailures, start, [&](ERR_CODE code) {
    _DEBUG_MESSAGE_X(kInitJob.caption, "failed to InitJob()");
    if (log) log->_MESSAGE_X(kInitJob.caption, "failed to InitJob()   ErrorCode=%d\n\n", code);
  });
}

ERR_CODE ResetJob(HONDEL3* handle, const PRTSTRUCT3* lpPRT, const ONDELOPT* lpOPT) {
  // A null pointer to the handle is refused in the same way as a null handle.
  return Enter(kResetJob, handle != nullptr ? *handle : nullptr, PageCall([&](COndel& job) {
                 // Refuse throws after this callback returns, so the callback only has to log.
                 CallerRecords records(lpPRT, lpOPT, [&](ERR_CODE code, const char* text) {
                   job.OndelLog(code, kResetJob.caption, "%s", text);
                 });
                 records.Upgrade([&](const RecordText& record) {
                   job.OndelLog(kOk, record.caption, "%s", record.text.c_str());
                 });
                 // As in StartJob, the upgraded records last only until this operation ends.
                 if (const ERR_CODE code = job.ResetJob(records.prt(), records.source(), *lpOPT)) {
                   throw LogOperationFailure(job, kResetJob, code);
                 }
                 return kOk;
               }));
}

ERR_CODE InitPage(HONDEL3 handle, const HTSTRUCT3* lpHT) {
  return Enter(kInitPage, handle, PageCall([&](COndel& job) {
                 std::optional<HTSTRUCT3> page = GetHTSTRUCT3(lpHT);
                 if (!page) {
                   throw job.OndelLog(kErrFailed, kInitPage.caption,
                                      "illegal structure version (HTSTRUCT3)");
                 }
                 // `page` is the upgraded copy, so the version the caller passed is taken from
                 // lpHT.
                 LogRecord(*job.GetCISVLog(), Describe(*page, lpHT->version));
                 if (page->lpMGZT_params != nullptr) {
                   LogRecord(*job.GetCISVLog(), Describe(*page->lpMGZT_params));
                 }
                 return job.InitPage(*page);
               }));
}

ERR_CODE BandOut(HONDEL3 handle, const RECT* lpClipRect, const BANDBMP* lpInBmp,
                 const BANDBMP* lpAtBmp, const RECT* lpBandRect, const OSDEP3* lpOsDep) {
  return Enter(kBandOut, handle, PageCall([&](COndel& job) {
                 // The attribute bitmap and lpOsDep may be null; the other three are dereferenced
                 // below.
                 if (lpClipRect == nullptr || lpInBmp == nullptr || lpBandRect == nullptr) {
                   throw job.OndelLog(
                       kErrIllegalBand, kBandOut.caption,
                       "illegal parameter (lpClipRect, lpInBmp or lpBandRect) = NULL");
                 }
                 // Logged before clipping, so the log shows the rectangle as the caller gave it.
                 LogBand(job, *lpClipRect, *lpInBmp, lpAtBmp, *lpBandRect, lpOsDep);
                 RECT clip = *lpClipRect;
                 // A clip that sticks out is cut and reported, not refused. With a band 800 wide
                 // and 100 high, {-5, 0, 900, 100} becomes {0, 0, 800, 100}.
                 if (OptimizeParamsBandOut(clip, *lpBandRect)) {
                   job.OndelLog(kOk, kBandOut.caption, "Warning: Optimized Parameter");
                 }
                 return job.BandOut(clip, *lpInBmp, *lpBandRect, lpOsDep);
               }));
}

ERR_CODE TerminatePage(HONDEL3 handle) {
  return Enter(kTerminatePage, handle, [](COndel& job) { return job.TerminatePage(); });
}

ERR_CODE TerminatePageEx(HONDEL3 handle, const TPINFOSTRUCT* lpTpInfo) {
  return Enter(kTerminatePageEx, handle, PageCall([&](COndel& job) {
                 // The version is checked before bAbort is read, as another version could have a
                 // different layout.
                 if (lpTpInfo == nullptr || lpTpInfo->version != TPINFOSTRUCT_VER_1) {
                   throw job.OndelLog(kErrFailed, kTerminatePageEx.caption,
                                      "illegal structure version (TPINFOSTRUCT)");
                 }
                 job.OndelLog(kOk, kTerminatePageEx.caption,
                              "[TPINFOSTRUCT]\nversion(structure version) = %d\nbAbort = %d\n",
                              lpTpInfo->version, lpTpInfo->bAbort);
                 return job.TerminatePageEx(*lpTpInfo);
               }));
}

// Consumes the handle whatever the result: job and log are deleted even when the job's end reports
// a failure, so the handle must not be used again.
ERR_CODE DestroyJob(HONDEL3 handle) {
  if (handle == nullptr) return RefuseHandle(kDestroyJob);
  auto* const released = static_cast<COndel*>(handle);
  // The order of declarations matters. Locals are destroyed in reverse, so the batch ends first,
  // then the job goes, and the log last, after everything that uses it.
  const std::unique_ptr<CISVLog> log(released->GetCISVLog());
  const std::unique_ptr<COndel> job(released);

  const LoggedCall call(log.get());
  job->OndelLog(kOk, kDestroyJob.caption, "%s", "");
  // Guard covers only this step, so the messages below are still written when it fails.
  const ERR_CODE code = Guard(kFailures, [&] { return job->DestroyJob(); });
  if (code != kOk) LogOperationFailure(*job, kDestroyJob, code);
  // Written on failure as well, with the code, whereas Enter writes "End" only after success.
  job->OndelLog(code, kDestroyJob.caption, "End");
  return code == kOk ? kOk : LogEntryFailure(*job, kDestroyJob, code);
}

ERR_CODE GetInkAmount(HONDEL3 handle, uint32_t* lpInk) {
  // Runs without PageCall, so a memory shortage during this query fails the call but is not noted
  // here against the job.
  return Enter(kGetInkAmount, handle, [&](COndel& job) {
    if (lpInk == nullptr) {
      throw job.OndelLog(kErrMissingRecord, kGetInkAmount.caption,
                         "illegal parameter lpInk = NULL");
    }
    return job.GetInkAmount(lpInk);
  });
}
