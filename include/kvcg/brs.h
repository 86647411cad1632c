/* The banding-correction core: a tone curve for every raster line and ink of a page.
 *
 * The curves come from a banding-correction table, which holds one per ink for each raster of three
 * zones: the upper zone at the top of the page, the normal zone that repeats over its body, and the
 * lower zone at its foot. The weave engine says where the zones lie.
 *
 * BRSCore_GetCorrection and BRSCore_GetCorrectionEx only read an instance and may run side by side.
 * Every other call on an instance must run alone. */
#ifndef KVCG_BRS_H_
#define KVCG_BRS_H_

#include "kvcg/irac.h"
#include "kvcg/types.h"

KVCG_BEGIN_C

/* One instance. */
typedef void* BRSCORE_HANDLE;

/* Results of the entry points. */
enum {
  BRSCORE_OK = 0,
  BRSCORE_ERR_NULL_INSTANCE = 1,
  BRSCORE_ERR_NULL_PARAMETER = 2,
  BRSCORE_ERR_NULL_8BIT_TABLE = 3,
  BRSCORE_ERR_PAPER_SOURCE = 5,
  BRSCORE_ERR_INK = 6, /* no pairs, or an ink that the table lacks */
  BRSCORE_ERR_DIRECTION = 7,
  BRSCORE_ERR_NULL_TABLE = 8,
  BRSCORE_ERR_BUFFER_TOO_SMALL = 9,
  BRSCORE_ERR_PAGE_LENGTH = 10,
  BRSCORE_ERR_NULL_ARRAY = 11,
  BRSCORE_ERR_PLATFORM = 12,
  BRSCORE_ERR_MEMORY = 101,
  BRSCORE_ERR_GRADATION = 201,
  BRSCORE_ERR_RASTER_DIVISOR = 202,
  BRSCORE_ERR_INK_COUNT = 203,
  BRSCORE_ERR_HEADER_CHECKSUM = 206,
  BRSCORE_ERR_LIST_CHECKSUM = 207,
  BRSCORE_ERR_TABLE_SIZE = 208, /* also a wrong data checksum in a 16-bit table */
  BRSCORE_ERR_TABLE_ID = 209,
  BRSCORE_ERR_NO_SUCH_TABLE = 210,
  BRSCORE_ERR_DATA_CHECKSUM = 211, /* 8-bit tables only */
  BRSCORE_ERR_VERSION = 212,
  BRSCORE_ERR_POSITION = 501,
  BRSCORE_ERR_ZONE_QUERY = 601,
  BRSCORE_ERR_MODE_WITHOUT_CORRECTION = 603,
  BRSCORE_ERR_BLANK_SKIPPING = 604,
  BRSCORE_ERR_MODE_KIND = 606
};

/* Bi_Uni_d_Kind */
enum { BRSCORE_BI_D = 0, BRSCORE_UNI_D = 1 };

/* PaperSource. Roll paper has no lower zone. */
enum {
  BRSCORE_NORMAL = 0,
  BRSCORE_MAXIMUM = 1,
  BRSCORE_NODEPTHS = 2,
  BRSCORE_ROLLPAPER = 3,
  BRSCORE_BELLOWS = 4
};

/* What is to be corrected, and with which table. */
typedef struct BRSCORES_CORRECTION_KIND_INFO_tag {
  const void* CorrectionTable; /* in the 16-bit form; not needed after the start */
  uint32_t MediaID;            /* not used */
  uint32_t Bi_Uni_d_Kind;
  uint32_t Mode; /* not used */
  uint32_t PaperSource;
} BRSCORES_CORRECTION_KIND_INFO;

/* The page to be corrected. */
typedef struct BRSCORES_INIT_INFO_tag {
  int32_t Length; /* of the page, in vertical positions */
} BRSCORES_INIT_INFO;

/* Shaped like IRAC_GetValue. It is asked for values 0 and 1, with an IRACS_BRS_INFO to fill. */
typedef uint32_t (*BRSCORE_QUERY_FUNC)(IRAC_INSTANCE_DEF* handle, int32_t value_id, void* value);

/* A weave engine instance, and the function that asks it where the zones lie. */
typedef struct BRSCORES_ZONE_QUERY_tag {
  IRAC_INSTANCE_DEF* Handle;
  BRSCORE_QUERY_FUNC GetValue;
} BRSCORES_ZONE_QUERY;

/* Kind */
enum {
  BRSCORE_ZONES_FROM_QUERY = 1,
  BRSCORE_ZONES_FROM_SECOND_QUERY = 2, /* not supported */
  BRSCORE_ZONES_FIXED = 4
};

/* Where the zones of a page come from. Only the pointer that `Kind` names is read. */
typedef struct BRSCORES_MODE_SELECTION_INFO_tag {
  uint32_t Kind;
  const BRSCORES_ZONE_QUERY* Query;
  const BRSCORES_ZONE_QUERY* SecondQuery;
  const IRACS_BRS_INFO* FixedZones;
} BRSCORES_MODE_SELECTION_INFO;

/* An ink code of the table, and a vertical position on the page. */
typedef struct BRSCORES_INK_POSITION_tag {
  int32_t InkCode;
  int32_t VPos;
} BRSCORES_INK_POSITION;

/* One line's request. Each pair is answered with null for no correction, or with 256 corrected
 * levels in sixteenths, which last as long as the instance. */
typedef struct BRSCORES_GET_CORRECTION_INFO_tag {
  int32_t Count;
  const BRSCORES_INK_POSITION* Pairs;
  const uint32_t** Curves;
} BRSCORES_GET_CORRECTION_INFO;

/* A table for BRSCore_TblExpansion, and the room for its expanded form. */
typedef struct BRSCORES_EXPANSION_INFO_tag {
  const void* Table; /* in the 8-bit form */
  void* Output;
  int32_t OutputSize; /* in: the room in `Output`, or 0 to ask; out: the expanded table's size */
} BRSCORES_EXPANSION_INFO;

/* Creates an instance, which answers null curves until the first BRSCore_PageInit. `platform` must
 * have its allocate, free, copy and fill slots. `*instance` is null after a failure. */
uint32_t BRSCore_Start(BRSCORE_HANDLE* instance, const BRSCORES_CORRECTION_KIND_INFO* kind,
                       const BRSCORES_INIT_INFO* init, const BRSCORES_MODE_SELECTION_INFO* mode,
                       const KVF_COMMON* platform);

/* Frees the instance. Null is ignored. */
void BRSCore_End(BRSCORE_HANDLE instance);

/* Starts a page of the length given at the start, and finds its zones. */
uint32_t BRSCore_PageInit(BRSCORE_HANDLE instance);

/* Like BRSCore_PageInit, for a page that has become shorter because its blank top was skipped. */
uint32_t BRSCore_ResetPageInfo(BRSCORE_HANDLE instance, const BRSCORES_INIT_INFO* init);

/* Answers a request from the table with the given id. A refused request is left untouched. */
uint32_t BRSCore_GetCorrectionEx(BRSCORE_HANDLE instance, BRSCORES_GET_CORRECTION_INFO* request,
                                 int32_t table_id);

/* The same for table 0. */
uint32_t BRSCore_GetCorrection(BRSCORE_HANDLE instance, BRSCORES_GET_CORRECTION_INFO* request);

/* The bytes that an instance for this table would take. `*valid` becomes 1 on success. */
uint32_t BRSCore_GetMemorySize(const BRSCORES_CORRECTION_KIND_INFO* kind, uint32_t* size,
                               uint8_t* valid, const KVF_COMMON* platform);

/* Checks an 8-bit table and expands it into the 16-bit form. `context` must not be null. */
uint32_t BRSCore_TblExpansion(BRSCORES_EXPANSION_INFO* request, const void* context);

KVCG_END_C

#endif /* KVCG_BRS_H_ */
