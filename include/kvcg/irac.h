/* The weave engine: turns halftoned raster lines into the raster commands of command language 2,
 * and answers questions about the pass schedule of a page.
 *
 * An instance serves one job and one thread at a time. Instances share nothing. Unless said
 * otherwise, a function returns 0 for success or a code that names the module that failed:
 * 10xx entry points and host-side driver, 20xx weave resource, 30xx schedule, 40xx command encoder,
 * 50xx raster buffer, 71xx packed resources, 72xx direct driver, 73xx its resource, 80xx nozzle
 * modules. */
#ifndef KVCG_IRAC_H_
#define KVCG_IRAC_H_

#include "kvcg/types.h"

KVCG_BEGIN_C

/* The platform table: the only way in which the engine reaches memory, resources and the printer.
 * Only `debug_log`, the contexts and the reserved slots may be null. */
typedef struct KVF_COMMON {
  void* (*allocate)(int32_t size); /* null when out of memory; the block need not be cleared */
  void* (*reallocate)(void* block, uint32_t size);
  int (*release)(void* block); /* the result is ignored */
  void (*copy)(void* destination, const void* source, uint32_t count);
  void (*move)(void* destination, const void* source, uint32_t count); /* may overlap */
  void (*fill)(void* destination, int value, uint32_t count);
  /* The zero bytes at either end of a block; `count` when all are zero. */
  uint32_t (*count_leading_zeros)(const void* block, int32_t count);
  uint32_t (*count_trailing_zeros)(const void* block, int32_t count);
  /* Hands printer bytes on. The low byte of the result is 0 when they were not taken. */
  int (*send)(void* context, const uint8_t* bytes, uint32_t count, int flush);
  void* send_context;
  /* A private copy of a resource, or null. The interface passes no length: the weave resource must
   * come unpacked and is read no further than the 9 + S bytes that its header states (an S of 0
   * states no size, and such a resource is refused here, since nothing bounds it), and the
   * direct-mode resource, which states no size, must hold all 12 + 2 x n bytes of its n inks. */
  void* (*get_resource)(void* handle, int32_t id);
  void* resource_handle; /* goes with IRACD_RESOURCE_WEAVE */
  void (*free_resource)(void* handle, void* copy);
  void (*debug_log)(const char* format, ...);
  void* reserved[4];
  void* direct_resource_handle; /* goes with IRACD_RESOURCE_DIRECT */
  void* unused;
} KVF_COMMON;

/* The resources that the engine asks for. */
enum { IRACD_RESOURCE_WEAVE = 256, IRACD_RESOURCE_DIRECT = 768 };

/* One job. Opaque, but for its first byte: 1 for the direct driver, 0 for host-side weaving. */
typedef struct IRAC_INSTANCE_DEF IRAC_INSTANCE_DEF;

enum {
  IRACD_SOURCE_NORMAL = 0,
  IRACD_SOURCE_MAXIMUM = 1,
  IRACD_SOURCE_NODEPTHS = 2,
  IRACD_SOURCE_ROLL_PAPER = 3,
  IRACD_SOURCE_CARDBOARD = 4
};

/* What the engine is started for. */
typedef struct IRACS_IDENTIFIER {
  uint8_t unit_no;       /* the weave unit, up to interface version 1.3 */
  uint32_t paper_source; /* IRACD_SOURCE_... */
  uint16_t major;        /* interface version, 1.0 to 1.5 */
  uint16_t minor;
  uint32_t unit; /* the weave unit, from interface version 1.4 */
} IRACS_IDENTIFIER;

enum { IRACD_MAX_INKS = 32, IRACD_OPEN_ENDED_LENGTH = 21543311 };

/* The raster geometry of a job. */
typedef struct IRACS_PRINTDATA_INFO {
  int32_t h_size; /* bytes of one ink plane of one line */
  int32_t length; /* rasters of a page; IRACD_OPEN_ENDED_LENGTH for a roll */
  uint16_t ink;   /* ink planes, 1 to IRACD_MAX_INKS */
} IRACS_PRINTDATA_INFO;

enum {
  IRACD_INSTRUCTION_T0 = 0x1,       /* the top-of-page command goes with the page's settings */
  IRACD_INSTRUCTION_REFUSED = 0x4,  /* not supported */
  IRACD_INSTRUCTION_DIRECT = 0x8,   /* the printer weaves; without it the host does */
  IRACD_INSTRUCTION_SCHEDULE = 0x10 /* the direct driver also answers the schedule queries */
};

/* Corrections and instructions. The direct driver takes no corrections: they must be 0. */
typedef struct IRACS_OPTION {
  int16_t correction;        /* slant height */
  const int8_t* pixel_shift; /* one per ink plane */
  uint32_t instruction;      /* IRACD_INSTRUCTION_... */
} IRACS_OPTION;

/* The two margins that the driver reports at job start; 0 from the direct driver. */
typedef struct IRACS_VALUE {
  uint16_t margin1;
  uint16_t margin2;
} IRACS_VALUE;

/* A block of halftoned lines. Dots are packed from the most significant bit. */
typedef struct IRACS_RASTERDATA {
  const uint8_t* const* lines; /* plane k of a line starts k * plane_stride bytes into it */
  int32_t plane_stride;
  int32_t line_count; /* only the low 16 bits count, taken as signed */
  int32_t start_raster;
} IRACS_RASTERDATA;

/* Which print heads the unit uses: one byte per head. Lives as long as the instance. */
typedef struct IRACS_USE_HEAD {
  uint32_t count;
  const uint8_t* used;
} IRACS_USE_HEAD;

enum { IRACD_NO_POSITION = 0x7FFFFFFF };

/* The band zones of a page, for banding correction. */
typedef struct IRACS_BRS_INFO {
  uint32_t lower_start;     /* per page; IRACD_NO_POSITION without a lower zone */
  uint32_t base_position;   /* per job */
  uint32_t positioning_gap; /* per page */
  uint8_t upper;            /* per job: whether there is an upper zone, */
  uint8_t lower;            /* a lower zone, */
  uint8_t auto_lower;       /* and an automatic one */
} IRACS_BRS_INFO;

/* Answers of the band-zone queries that are no failures. */
enum { IRACD_BRS_NOT_SUPPORTED = 61, IRACD_BRS_BLANK_SKIP = 62 };

/* The rasters at which the halftone masks switch. `positions` lasts until the next such query. */
typedef struct IRACS_SWITCHING_POSITION {
  uint32_t count;
  const uint32_t* positions;
} IRACS_SWITCHING_POSITION;

/* Ink codes for printing the same inks in several layers. */
typedef struct IRACS_LAYERS_INKCODE {
  uint32_t layers;          /* 1 to 4 */
  uint32_t codes_per_layer; /* 1 to 32 */
  const uint8_t* input;     /* codes_per_layer codes below 0x20 */
  int16_t total;            /* layers * codes_per_layer, at most 32 */
  uint8_t* output;          /* receives `total` codes, layer by layer */
} IRACS_LAYERS_INKCODE;

enum {
  IRACD_CMD_NO_VERTICAL_MOVE = 0x1, /* no ESC ( v */
  IRACD_CMD_NO_METHOD = 0x2,        /* no ESC ( m */
  IRACD_CMD_NO_DOT_SIZE = 0x4       /* no ESC ( e */
};

/* Commands to leave out, and whether the direct driver sends blank lines and planes too. */
typedef struct IRACS_CMD_OPTION {
  uint32_t flags; /* IRACD_CMD_... */
  uint8_t blank_rasters;
} IRACS_CMD_OPTION;

/* Rasters at either end of a page that are not printed. */
typedef struct IRACS_IGNORE_RASTER {
  int32_t top;
  int32_t bottom;
} IRACS_IGNORE_RASTER;

/* Vertical corrections per printer colour, each values[i] / divisors[i] inch. */
typedef struct IRACS_YDS_COLOR {
  int16_t count;
  const uint8_t* colors;
  const int16_t* values;
  const int16_t* divisors;
} IRACS_YDS_COLOR;

/* Ids of IRAC_GetValue, with the record that each fills. */
enum {
  IRACD_VALUE_BRS_STARTJOB = 0,       /* IRACS_BRS_INFO, the fields per job */
  IRACD_VALUE_BRS_STARTPAGE = 1,      /* IRACS_BRS_INFO, the fields per page */
  IRACD_VALUE_MINIMUM_LENGTH = 6,     /* uint32_t, rasters */
  IRACD_VALUE_SWITCHING_POSITION = 7, /* IRACS_SWITCHING_POSITION */
  IRACD_VALUE_USE_HEAD = 8,           /* IRACS_USE_HEAD* */
  IRACD_VALUE_PREBUFF_RASTER = 9,     /* uint32_t; host-side weaving only */
  IRACD_VALUE_LAYERS_INKCODE = 100,   /* IRACS_LAYERS_INKCODE; direct driver only */
  IRACD_VALUE_ESCi_LINENUM = 512      /* uint32_t, lines per raster command; direct driver, 1.5 */
};

/* Ids of IRAC_SetValue, with the record that each reads. */
enum {
  IRACD_SET_VALUE_UNITRASTER = 0,     /* uint32_t: zone positions become multiples of it */
  IRACD_SET_VALUE_LENGTH = 1,         /* uint32_t: the open page's length, before any output */
  IRACD_SET_VALUE_BITLEN = 2,         /* int32_t, 1 or 2 bits per dot; the direct driver needs it */
  IRACD_SET_VALUE_ESCi_FORM = 100,    /* uint8_t: 0 short, 1 long raster header; direct driver */
  IRACD_SET_VALUE_IGNORERASTER = 502, /* IRACS_IGNORE_RASTER; refused up to version 1.5 */
  IRACD_SET_VALUE_ESCi_HEADNO = 513,  /* uint8_t, for the long header; direct driver, 1.5 */
  IRACD_SET_VALUE_CMD_OPTION = 514,   /* IRACS_CMD_OPTION; 1.5 */
  IRACD_SET_VALUE_YDS_COLOR = 614     /* IRACS_YDS_COLOR; host-side weaving, 1.5 */
};

/* Starts a job. On failure nothing stays allocated and *instance is left alone. */
uint32_t IRAC_StartJob(IRAC_INSTANCE_DEF** instance, const IRACS_IDENTIFIER* identifier,
                       const IRACS_PRINTDATA_INFO* print_data, const IRACS_OPTION* option,
                       IRACS_VALUE* value, const KVF_COMMON* platform);

/* Opens a page that starts `left_offset` dots from the left. One engine ink code per plane. */
uint32_t IRAC_StartPage(IRAC_INSTANCE_DEF* instance, int32_t left_offset, const int8_t* ink_codes);

/* Takes lines of the open page. Rasters that are never drawn are blank. */
uint32_t IRAC_DrawData(IRAC_INSTANCE_DEF* instance, const IRACS_RASTERDATA* block);

/* Sends what is left of the page and closes it. */
uint32_t IRAC_EndPage(IRAC_INSTANCE_DEF* instance);

/* Both release the instance, in whatever state it is, and send nothing more. Null is ignored. */
void IRAC_AbortJob(IRAC_INSTANCE_DEF* instance);
void IRAC_EndJob(IRAC_INSTANCE_DEF* instance);

/* Answer or apply a value by its id. */
uint32_t IRAC_GetValue(IRAC_INSTANCE_DEF* instance, int32_t id, void* value);
uint32_t IRAC_SetValue(IRAC_INSTANCE_DEF* instance, int32_t id, const void* value);

/* The size that a packed resource has once unpacked. Fails for a resource that is not packed. */
uint32_t IRAC_GetResourceDataSize(const uint8_t* image, uint32_t image_size, uint32_t* size);

/* Unpacks a packed resource. `work` must be null; the work area comes from `platform`. */
uint32_t IRAC_DecompressResource(const uint8_t* image, uint32_t image_size, uint8_t* destination,
                                 uint32_t destination_size, void* work, const KVF_COMMON* platform);

/* Platform functions for callers that have none of their own. KVF_SendData discards the bytes,
 * KVF_GetResource answers its handle. */
void* KVF_malloc(int32_t size);
void* KVF_realloc(void* block, uint32_t size);
int KVF_free(void* block);
void KVF_memcpy(void* destination, const void* source, uint32_t count);
void KVF_memmove(void* destination, const void* source, uint32_t count);
void KVF_memset(void* destination, int value, uint32_t count);
uint32_t KVF_memsearch(const void* block, int32_t count);
uint32_t KVF_memrsearch(const void* block, int32_t count);
int KVF_SendData(void* context, const uint8_t* bytes, uint32_t count, int flush);
void* KVF_GetResource(void* handle, int32_t id);
void KVF_FreeResource(void* handle, void* copy);

/* Whether a weave information id or a weave parameter id is known. */
int KVF_SendMWInfo(uint32_t id);
int KVF_GetMWParam(uint32_t id);

KVCG_END_C

#endif /* KVCG_IRAC_H_ */
