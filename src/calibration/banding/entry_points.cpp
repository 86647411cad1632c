// The C interface of the banding-correction core: checks the arguments and hands them on.
#include "calibration/banding/corrector.h"
#include "kvcg/brs.h"
#include "platform/block_length.h"
#include "platform/guard.h"

using namespace kvcg;
using namespace kvcg::calibration;

namespace {

// The body fails by throwing a code; if it reaches its end, the call returns BRSCORE_OK.
template <class Body>
uint32_t Run(Body&& body) {
  return Guard({BRSCORE_ERR_MEMORY, BRSCORE_ERR_NULL_PARAMETER}, [&] {
    body();
    return BRSCORE_OK;
  });
}

template <class T>
T& Given(T* pointer, int code = BRSCORE_ERR_NULL_PARAMETER) {
  if (pointer == nullptr) throw code;
  return *pointer;
}

BandingCorrector& Corrector(BRSCORE_HANDLE instance) {
  return Given(static_cast<BandingCorrector*>(instance), BRSCORE_ERR_NULL_INSTANCE);
}

void CheckKind(const BRSCORES_CORRECTION_KIND_INFO& kind) {
  if (kind.CorrectionTable == nullptr) throw int{BRSCORE_ERR_NULL_TABLE};
  if (kind.Bi_Uni_d_Kind > BRSCORE_UNI_D) throw int{BRSCORE_ERR_DIRECTION};
  // The zone map indexes its list of lower modes with this value and does not check it, so this
  // bound has to match that list.
  if (kind.PaperSource > BRSCORE_BELLOWS) throw int{BRSCORE_ERR_PAPER_SOURCE};
}

BandingTable TableOf(const BRSCORES_CORRECTION_KIND_INFO& kind) {
  return CheckBandingTable(LentBlock(kind.CorrectionTable), SampleForm::k16Bit);
}

int32_t PageLength(const BRSCORES_INIT_INFO& init) {
  if (init.Length <= 0) throw int{BRSCORE_ERR_PAGE_LENGTH};
  return init.Length;
}

void CheckQuery(const BRSCORES_ZONE_QUERY& query) {
  // QueryZones takes a null GetValue to mean fixed zones, so one let through here would leave the
  // zones zero without an error.
  if (!query.Handle || !query.GetValue) throw int{BRSCORE_ERR_NULL_PARAMETER};
}

void CheckModeSelection(const BRSCORES_MODE_SELECTION_INFO& mode) {
  switch (mode.Kind) {
    case BRSCORE_ZONES_FIXED:
      Given(mode.FixedZones);
      return;
    case BRSCORE_ZONES_FROM_QUERY:
      CheckQuery(Given(mode.Query));
      return;
    case BRSCORE_ZONES_FROM_SECOND_QUERY:
      CheckQuery(Given(mode.SecondQuery));
      break;
  }
  // The second query is checked for nulls and then refused like an unknown kind, so just two kinds
  // reach the corrector.
  throw int{BRSCORE_ERR_MODE_KIND};
}

}  // namespace

uint32_t BRSCore_Start(BRSCORE_HANDLE* instance, const BRSCORES_CORRECTION_KIND_INFO* kind,
                       const BRSCORES_INIT_INFO* init, const BRSCORES_MODE_SELECTION_INFO* mode,
                       const KVF_COMMON* platform) {
  return Run([&] {
    // Cleared first, so that a failed start leaves a null handle, which BRSCore_End accepts.
    Given(instance) = nullptr;
    if (!kind || !init || !mode || !platform) throw int{BRSCORE_ERR_NULL_PARAMETER};
    if (!platform->allocate || !platform->release || !platform->copy || !platform->fill) {
      throw int{BRSCORE_ERR_PLATFORM};
    }
    CheckKind(*kind);
    const int32_t length = PageLength(*init);
    const BandingTable table = TableOf(*kind);
    // The corrector follows the pointer for the kind without checking it, so this has to come
    // before it is built.
    CheckModeSelection(*mode);
    *instance = NewInstance<BandingCorrector>(TableHeap(*platform), table, kind->PaperSource,
                                              length, *mode);
  });
}

void BRSCore_End(BRSCORE_HANDLE instance) {
  if (instance != nullptr) DeleteInstance(static_cast<BandingCorrector*>(instance));
}

uint32_t BRSCore_PageInit(BRSCORE_HANDLE instance) {
  return Run([&] {
    BandingCorrector& corrector = Corrector(instance);
    // Goes back to the length given at the start, even after BRSCore_ResetPageInfo: started with
    // 1000 and reset to 600, the next call here selects 1000 again.
    corrector.SelectPage(corrector.full_page_length());
  });
}

uint32_t BRSCore_ResetPageInfo(BRSCORE_HANDLE instance, const BRSCORES_INIT_INFO* init) {
  return Run([&] { Corrector(instance).SelectPage(PageLength(Given(init))); });
}

uint32_t BRSCore_GetCorrectionEx(BRSCORE_HANDLE instance, BRSCORES_GET_CORRECTION_INFO* request,
                                 int32_t table_id) {
  return Run([&] { Corrector(instance).GetCorrection(Given(request), table_id); });
}

uint32_t BRSCore_GetCorrection(BRSCORE_HANDLE instance, BRSCORES_GET_CORRECTION_INFO* request) {
  // 0 is a table's id, not its position, so a set with no table of that id fails with
  // BRSCORE_ERR_NO_SUCH_TABLE.
  return BRSCore_GetCorrectionEx(instance, request, 0);
}

uint32_t BRSCore_GetMemorySize(const BRSCORES_CORRECTION_KIND_INFO* kind, uint32_t* size,
                               uint8_t* valid, const KVF_COMMON*) {
  return Run([&] {
    // Both results are cleared before the other checks, so a refused kind or table leaves a size
    // of 0 marked invalid.
    if (size != nullptr) *size = 0;
    Given(valid) = 0;
    if (!kind || !size) throw int{BRSCORE_ERR_NULL_PARAMETER};
    CheckKind(*kind);
    *size = Saturate<uint32_t>(BandingCorrector::MemorySize(TableOf(*kind)));
    *valid = 1;
  });
}

uint32_t BRSCore_TblExpansion(BRSCORES_EXPANSION_INFO* request, const void* context) {
  return Run([&] {
    if (!request || !context) throw int{BRSCORE_ERR_NULL_PARAMETER};
    if (request->Table == nullptr) throw int{BRSCORE_ERR_NULL_8BIT_TABLE};
    // A size of zero or less only asks for the room needed. If 5000 bytes are needed, 0 brings
    // back 5000, while 4000 fails and leaves the request as it was.
    const bool wanted = request->OutputSize > 0;
    if (wanted && request->Output == nullptr) throw int{BRSCORE_ERR_NULL_TABLE};

    const BandingTable table = CheckBandingTable(LentBlock(request->Table), SampleForm::k8Bit);
    const uint64_t size = ExpandedSize(table);
    // The size goes back in an int32_t, so even a mere question fails when it exceeds INT32_MAX.
    if (std::cmp_greater(size, wanted ? request->OutputSize : INT32_MAX)) {
      throw int{BRSCORE_ERR_BUFFER_TOO_SMALL};
    }
    if (wanted) ExpandBandingTable(table, {static_cast<uint8_t*>(request->Output), size});
    request->OutputSize = static_cast<int32_t>(size);
  });
}
