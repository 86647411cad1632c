/* The colour and halftone engine: turns raster lines into ink quantities and dot lines, counts the
 * dots, and builds the tables with which a printer does the same by itself.
 *
 * Entry points return 0 or one of the codes listed with them; DQM_GetErrorInfo may tell the cause.
 * An instance is used by one thread at a time. */
#ifndef KVCG_DQM_H_
#define KVCG_DQM_H_

#include "kvcg/types.h"

KVCG_BEGIN_C

/* One instance. Deleting it frees everything that it allocated. */
typedef void* DQM_HANDLE;

enum {
  DQM_MAX_INKS = 12,
  DQM_DUTY_ONE = 1024,         /* a duty factor of 1.0 */
  DQM_EXPANSION_HALF = 0x20001 /* two input pixels make one output pixel */
};

/* input_type. Ink planes are given as DQM_INPUT_INKS + their number (1, or 4 to 12). */
enum { DQM_INPUT_RGB = 3, DQM_INPUT_CMYK = 4, DQM_INPUT_INKS = 100 };

/* output_type 0, intent_type -1 and intent_type 7. */
enum { DQM_OUTPUT_MONO = 0, DQM_INTENT_NONE = -1, DQM_INTENT_MGZT = 7 };

/* ht_type. */
enum { DQM_HT_DITHER = 3, DQM_HT_ERROR_DIFFUSION = 5, DQM_HT_HYBRID = 6 };

/* Create flags: what the job start builds. */
enum {
  DQM_CREATE_QRSL2 = 1, /* the data for converting and halftoning */
  DQM_CREATE_SLUT = 2,  /* the printer-side table block */
  DQM_CREATE_RH = 4     /* the RH data */
};

/* The input lines. */
typedef struct _DQM_IMAGE_INFO {
  int32_t input_type;
  int32_t element_size;  /* bytes per component: 1 or 2 */
  int32_t pixel_offset;  /* elements from one pixel of a component line to the next */
  int32_t intent_offset; /* bytes from one intent byte to the next; 0 without intent lines */
  int32_t h_size_max;    /* the widest band, in input pixels */
} DQM_IMAGE_INFO;

/* The output. The fields from media_type to bit_per_color select a row of the print-mode index. */
typedef struct _DQM_HALFTONE_INFO {
  int32_t output_type; /* the ink set */
  int32_t media_type;
  int32_t intent_type; /* document type of the first intent */
  int32_t cm_sub_type;
  int32_t ht_type;
  int32_t h_resolution;
  int32_t v_resolution;
  int32_t bit_per_color; /* bits per dot in the low four bits, a variant above them */
  int32_t ht_sub_type;
  int32_t h_expansion; /* numerator | divisor << 16: 1, 2, 4, 8 or DQM_EXPANSION_HALF */
  int32_t v_expansion;
} DQM_HALFTONE_INFO;

/* Adjustments of three-component colour; all but gamma run from -50 to 50. */
typedef struct _DQM_COLOR_ADJUST_INFO {
  int32_t gamma; /* in hundredths, 50 to 300; -1 keeps the LUT's own */
  int32_t brightness;
  int32_t contrast;
  int32_t saturation;
  int32_t r_strength;
  int32_t g_strength;
  int32_t b_strength;
} DQM_COLOR_ADJUST_INFO;

/* Adjustments of monochrome photos. */
typedef struct _DQM_MGZT_ADJUST_INFO {
  int32_t circle_x; /* toning: a point within 75 of the colour circle's centre */
  int32_t circle_y;
  int32_t mono_gamma;      /* in hundredths */
  int32_t mono_brightness; /* this and the next three: -25 to 25 */
  int32_t mono_contrast;
  int32_t shadow_tonality;
  int32_t highlight_tonality;
  int32_t max_od;          /* -50 to 0 */
  int32_t highlight_point; /* 1 puts a little ink on white */
} DQM_MGZT_ADJUST_INFO;

/* The options. The three blocks may be null; they state their own length and are copied. */
typedef struct _DQM_OPTION_INFO {
  DQM_COLOR_ADJUST_INFO color_adjust;
  DQM_MGZT_ADJUST_INFO mgzt_adjust;
  const void* printer_id;           /* the printer's correction identifiers */
  const void* calib_table;          /* one calibration curve per ink */
  int32_t multi_duty[DQM_MAX_INKS]; /* 0 to 4096 per output ink; or see DQM_SetDutyFactorValue */
  const void* user_spec_color;      /* ink amounts of the user's own colours */
  int32_t clear_flag;               /* clear ink: 1, 2 none; 3 not on white; 4 alone; 5 both */
  int32_t intchg_intent_type;       /* document type of the second intent */
  int32_t intchg_clear_flag;
} DQM_OPTION_INFO;

/* What an instance gets its memory and resources from. Every function must be present. */
typedef struct _DQM_CALLBACK_FUNC {
  void* (*allocate)(size_t count, size_t size); /* zero-filled */
  void (*release)(void* block);
  void* (*get_resource)(void* context, uint32_t* size, int32_t id, int32_t kind);
  void (*free_resource)(void* context, void* block);
  void* context;
  void* (*copy_memory)(void* destination, const void* source, size_t count);
  void* (*fill_memory)(void* destination, int byte, size_t count);
  int (*compare_memory)(const void* a, const void* b, size_t count);
  char* (*copy_string)(char* destination, const char* source);
  int (*compare_strings)(const char* a, const char* b);
  int (*compare_prefixes)(const char* a, const char* b, size_t count);
  size_t (*string_length)(const char* text);
  int (*string_to_int)(const char* text);
} DQM_CALLBACK_FUNC;

/* Asked once per halftoned line for each ink's tone curve. The request is in kvcg/brs.h. */
struct BRSCORES_GET_CORRECTION_INFO_tag;
typedef struct _DQM_BRS_FUNC {
  uint32_t (*function)(void* context, struct BRSCORES_GET_CORRECTION_INFO_tag* request);
  void* context;
} DQM_BRS_FUNC;

/* The data-shift hook. It is never called: a record with both fields set is refused. */
typedef struct _DQM_DATA_SHIFT_FUNC {
  int (*function)(void* context, void* request);
  void* context;
} DQM_DATA_SHIFT_FUNC;

/* Keys of DQM_SetValue, with the value that each takes and the codes that refuse it. */
enum {
  DQM_KEY_REDUCTION_METHOD = 16,   /* int32_t, halving by 0 ink, 1 decoded mean; 20123, 20124 */
  DQM_KEY_TEXT_ENHANCE = 17,       /* int32_t, 0 or 3; 20121, 20122 */
  DQM_KEY_PATTERN_DITHER_0 = 256,  /* int32_t[12], to 255 for C and M, else 0; 20112, 20117 */
  DQM_KEY_PATTERN_DITHER_1 = 257,  /* the same for the second intent; 20113, 20118 */
  DQM_KEY_UNDER_WHITE = 258,       /* int32_t, 0 or 1; 20114, 20115 */
  DQM_KEY_DUTY_0 = 768,            /* int32_t[12] like multi_duty; 20107 */
  DQM_KEY_DUTY_1 = 769,            /* the same for the second intent; 20108 */
  DQM_KEY_WPRINT_OUTPUT = 1024,    /* int32_t, 0 white, 1 reduced colours, 2 both; 20109 */
  DQM_KEY_WPRINT_WHITE = 1025,     /* DQM_WPRINT_WHITE_INFO; 20110 */
  DQM_KEY_WPRINT_REDUCTION = 1026, /* DQM_WPRINT_REDUCTION_INFO; 20111 */
  DQM_KEY_ADDITIONAL_LUT_0 = 1280, /* DQM_ADDITIONAL_LUT; 20119 */
  DQM_KEY_ADDITIONAL_LUT_1 = 1281  /* the same for the second intent; 20120 */
};

/* How much white goes under the colours. Weights and amounts have 12 fraction bits. */
typedef struct _DQM_WPRINT_WHITE_INFO {
  uint32_t weight[DQM_MAX_INKS]; /* per LUT ink, up to 8.0 */
  uint32_t cap[DQM_MAX_INKS];    /* per LUT ink, up to 255.0 */
  uint32_t total;                /* up to 255.0 */
  uint32_t minimum;              /* up to total */
  uint32_t scale;                /* a whole number up to 16 */
} DQM_WPRINT_WHITE_INFO;

/* How colours and white are reduced in light areas. */
typedef struct _DQM_WPRINT_REDUCTION_INFO {
  uint32_t component_count; /* 3 */
  uint32_t level[4];        /* up to 255; the fourth is not read */
  uint32_t threshold[4];    /* likewise */
  uint32_t color_curve;     /* numbers of two of the curves */
  uint32_t white_curve;
  uint32_t reserved;
  /* The number of curves, the bytes 00 01 02 0C, then 256 little-endian 16-bit values for each. */
  const void* curves;
} DQM_WPRINT_REDUCTION_INFO;

/* Ink values that the RH data carries beside a LUT. They are copied. */
typedef struct _DQM_ADDITIONAL_LUT {
  int32_t size;
  const void* data;
} DQM_ADDITIONAL_LUT;

/* ---- RH data ----
 * The job's tables in compact form, for a halftoning stage outside the engine. Blocks hold bytes or
 * little-endian 16-bit values, stay the instance's, and are null where there are none. LUT entries
 * hold the inks in output order, padded to a multiple of four. */

enum { DQM_RH_MAX_INKS = 8, DQM_RH_MAX_DITHERS = 4, DQM_RH_MAX_DOT_RATES = 8 };

/* The inks, and how each is halftoned. */
typedef struct _DQM_RH_COMMON_DATA {
  uint8_t ink_count;
  uint16_t dither_offset[DQM_RH_MAX_INKS]; /* horizontal, per halftone colour */
  /* 0 for ordered dither; for error diffusion the ink's smallest dot in use, from 1. */
  uint8_t diffusion_kind[DQM_RH_MAX_INKS];
} DQM_RH_COMMON_DATA;

/* The dither matrices and the dot rates that the inks use. */
typedef struct _DQM_RH_DITHER_DATA {
  uint8_t matrix_count;
  uint8_t matrix_index[DQM_RH_MAX_INKS]; /* per halftone colour */
  uint16_t width[DQM_RH_MAX_DITHERS];
  uint16_t height[DQM_RH_MAX_DITHERS];
  uint16_t h_shift[DQM_RH_MAX_DITHERS];
  const uint8_t* mask[DQM_RH_MAX_DITHERS]; /* width x height thresholds */
  uint8_t dot_rate_count;
  uint8_t dot_rate_index[2][DQM_RH_MAX_INKS]; /* per intent and halftone colour */
  /* Per level three rates: of any dot, of medium and large ones, of large ones. */
  const uint8_t* dot_rate[DQM_RH_MAX_DOT_RATES];
} DQM_RH_DITHER_DATA;

/* Tables for halftoning by unit blocks; only dithers that are stored as such blocks have them. */
typedef struct _DQM_RH_UBEC_DATA {
  uint32_t set_count;
  uint16_t blocks_across[DQM_RH_MAX_DITHERS];
  uint16_t blocks_down[DQM_RH_MAX_DITHERS];
  uint8_t block_width[DQM_RH_MAX_DITHERS];
  uint8_t block_height[DQM_RH_MAX_DITHERS];
  uint16_t shift[DQM_RH_MAX_DITHERS];             /* horizontal, in blocks */
  uint32_t set_index[DQM_RH_MAX_INKS];            /* per halftone colour */
  const uint8_t* encode[DQM_RH_MAX_DITHERS];      /* per block, 32 steps of ink to a code */
  const uint8_t* pre_decode[DQM_RH_MAX_DITHERS];  /* per block, 32 codes to a combination of dots */
  const uint8_t* post_decode[DQM_RH_MAX_DITHERS]; /* per combination, 32 bits: 2 for each dot */
  const uint8_t* order[DQM_RH_MAX_DITHERS];       /* per block, 8 bytes: the dot of each place */
} DQM_RH_UBEC_DATA;

/* Everything; pairs are by intent. */
typedef struct _DQM_RH_DATA {
  DQM_RH_COMMON_DATA common;
  uint8_t intent_count;
  const uint8_t* pre_position;                 /* 256 positions on the LUT's grid, in 8.8 */
  const uint8_t* calibration[DQM_RH_MAX_INKS]; /* 256 levels with 4 fraction bits */
  uint16_t grid_count;
  const uint8_t* pre_lut[2]; /* 17 x 17 x 17 entries */
  const uint8_t* additional_lut[2];
  const uint8_t* gray_table[2];    /* 64 entries */
  const uint8_t* encode_table[2];  /* 257 values */
  const uint8_t* decode_table[2];  /* 256 values */
  const uint8_t* grid_position[2]; /* 64 positions on the pre-LUT: cell << 8 | 128ths */
  const uint8_t* lut[2];           /* 64 x 64 x 64 entries */
  const uint8_t* mgzt_lut[2];      /* 256 bytes */
  DQM_RH_DITHER_DATA dither;
  DQM_RH_UBEC_DATA ubec;
} DQM_RH_DATA;

/* Kinds of DQM_GetRHLutData. */
enum { DQM_RH_PRE_LUT = 0, DQM_RH_FULL_LUT = 1, DQM_RH_MGZT_LUT = 2 };

/* The LUTs of one kind, with the positions and calibration that go with them. */
typedef struct _DQM_RH_LUT_DATA {
  uint8_t intent_count;
  const uint8_t* pre_position; /* not for DQM_RH_MGZT_LUT */
  const uint8_t* calibration[DQM_RH_MAX_INKS];
  uint16_t grid_count;
  /* Per intent. DQM_RH_PRE_LUT: pre_lut to grid_position of DQM_RH_DATA; else just that LUT. */
  const uint8_t* blocks[2][6];
} DQM_RH_LUT_DATA;

/* ---- Creation and deletion ---- */

/* Fills in the default options. 101: null. */
int DQM_GetDefaultValue(DQM_OPTION_INFO* option);

/* Replaces the per-ink duties by one factor, 128 to 8192, that scales the LUT. Only a
 * three-component LUT or a four-component grid is scaled: monochrome photos and direct ink input
 * have neither, so there the factor does nothing and the per-ink duties no longer apply either.
 * 2201: null; 2203: out of range. */
int DQM_SetDutyFactorValue(DQM_OPTION_INFO* option, int32_t value);

/* Creates an instance without reading a resource; null options mean the defaults. 20001: null
 * argument; 20002, 20003: callback missing; 20003, 20004: no memory; 20005: option block refused.
 */
int DQM_CreateInstanceEx(DQM_HANDLE* handle, const DQM_IMAGE_INFO* image,
                         const DQM_HALFTONE_INFO* halftone, const DQM_OPTION_INFO* option,
                         const DQM_CALLBACK_FUNC* callbacks, int32_t flags);

/* Sets a value between DQM_CreateInstanceEx and DQM_StartJob. 20101, 20102: null handle, value;
 * 20103, 20105: wrong time; 20106: unknown key; 20116: unknown ink set; or the key's codes. */
int DQM_SetValue(DQM_HANDLE handle, int32_t key, const void* value);

/* Reads the resources and builds what the create flags ask for. 20201: null; 20202, 20204: wrong
 * time; 20205: resources; 20206: conversion or halftone type; 20207 to 20209: the part of flag 1,
 * 2, 4; 20210, 20211: data unfit for halftoning; 20217, 20218, 20220: values that do not agree. */
int DQM_StartJob(DQM_HANDLE handle);

/* DQM_CreateInstanceEx (201) and DQM_StartJob (202). A failure leaves nothing to delete. */
int DQM_CreateInstance(DQM_HANDLE* handle, const DQM_IMAGE_INFO* image,
                       const DQM_HALFTONE_INFO* halftone, const DQM_OPTION_INFO* option,
                       const DQM_CALLBACK_FUNC* callbacks, int32_t flags);

/* Has no effect. 20301: null. */
int DQM_EndJob(DQM_HANDLE handle);

/* Frees the instance; null is ignored. */
int DQM_DeleteInstance(DQM_HANDLE handle);

/* ---- Pages and bands ----
 * From here on, a code given as N01 is for a null handle, N02 for a failure and N03 for a job that
 * has not started. */

/* Installs banding correction, or removes it for a null record or function. 301 to 303. */
int DQM_SetBRSFunc(DQM_HANDLE handle, const DQM_BRS_FUNC* function);

/* Resets the data shift. 401 to 403. */
int DQM_SetDataShiftFunc(DQM_HANDLE handle, const DQM_DATA_SHIFT_FUNC* function);

/* Has no effect. 1601, 1603. */
int DQM_SetABRFunc(DQM_HANDLE handle);

/* Starts a page. The positions are a count and that many ascending lines at which the next dither
 * area takes over; one word follows the count even when it is 0. 601 to 603. */
int DQM_StartPage(DQM_HANDLE handle, const int32_t* switching_positions);

/* Replaces the page's positions by as many new ones. 501, 502. */
int DQM_ResetSwitchingPos(DQM_HANDLE handle, const int32_t* switching_positions);

/* Converts and halftones `count` pixels from `start` of one or two lines, the first being line `y`
 * of the page. Source and dot lines are indexed [line * components or inks + k]; `intent_lines` is
 * read when intent_offset is not 0; `dots_written`, if given, tells whether any dot was placed.
 * Ink planes (DQM_INPUT_INKS + N) are read in the LUT's ink order, that of DQM_ConvertColor's ink
 * lines, while dot lines come out in output order, that of DQM_GetOutputColorOrder; the two differ
 * in most ink sets, so planes passed in output order print on the wrong inks. 701, 702. */
int DQM_Halftone(DQM_HANDLE handle, uint8_t* const* dot_lines, int32_t* dots_written,
                 const void* const* source_lines, const uint8_t* const* intent_lines, int32_t count,
                 int32_t start, int32_t lines, int32_t y);

/* Converts only, into ink lines in the LUT's ink order, and tells which of their bytes it wrote.
 * Monochrome photos give two bytes per pixel. 801, 802. */
int DQM_ConvertColor(DQM_HANDLE handle, uint8_t* const* ink_lines, int32_t* written_start,
                     int32_t* written_length, const void* const* source_lines,
                     const uint8_t* const* intent_lines, int32_t count, int32_t start,
                     int32_t lines, int32_t y);

/* Has no effect. 901. */
int DQM_EndPage(DQM_HANDLE handle);

/* ---- Queries ---- */

/* Writes the codes of an ink set's inks, up to 12, and returns their number; 0 on failure. */
int DQM_GetOutputColorOrderRough(int32_t output_type, signed char* codes,
                                 const DQM_CALLBACK_FUNC* callbacks);

/* The same for a started instance, whose print mode may name another black. */
int DQM_GetOutputColorOrder(DQM_HANDLE handle, signed char* codes);

/* The bytes of a dot line, per ink. 1001: null; 1002: no inks; 1003: size 0; 1004: not started. */
int DQM_GetOutputBufferSize(DQM_HANDLE handle, int32_t* sizes);

/* The bytes of an ink line of DQM_ConvertColor. 1101 to 1103. */
int DQM_GetInkBufferSize(DQM_HANDLE handle, int32_t* size);

/* Three counts per ink (small, medium, large) of the dots since the last reading, in units of
 * 10^digits. 1201: null; 1202: no counts; 1203: digits above 9; 1204: a count was clipped. */
int DQM_GetDotCount(DQM_HANDLE handle, uint32_t* counts, uint32_t digits);

/* The same counts, exactly. 1301, 1302. */
int DQM_GetDotCount64(DQM_HANDLE handle, uint64_t* counts);

/* The printer-side table block, which stays the instance's. 1401 to 1403. */
int DQM_GetSlut(DQM_HANDLE handle, uint8_t** block, int32_t* size);

/* The double-gamma values, for levels 0 and 255, of the LUT and of each ink's dot sizes. 1501: null
 * handle; 1502: null argument; 1508: not started; 1503: no inks; 1504, 1505: the LUT, an ink has
 * none; 1506: the inks differ; 1507: the LUT differs from the inks. */
int DQM_GetDoubleGamma(DQM_HANDLE handle, int32_t* lut_0, int32_t* lut_255, int32_t* sml_0,
                       int32_t* sml_255);

/* The RH data or a part of it, and its size with all the blocks that it points to. `index` must be
 * 0; `unused` is not read. 1701 to 1703, 1801 to 1803, and so on to 2103. */
int DQM_GetRHData(DQM_HANDLE handle, const DQM_RH_DATA** data, uint32_t* size);
int DQM_GetRHCommonData(DQM_HANDLE handle, const DQM_RH_COMMON_DATA** data, uint32_t* size,
                        int32_t unused);
int DQM_GetRHLutData(DQM_HANDLE handle, const DQM_RH_LUT_DATA** data, uint32_t* size, int32_t kind);
int DQM_GetRHDitherData(DQM_HANDLE handle, const DQM_RH_DITHER_DATA** data, uint32_t* size,
                        int32_t index);
int DQM_GetRHUBECData(DQM_HANDLE handle, const DQM_RH_UBEC_DATA** data, uint32_t* size,
                      int32_t index);

/* The first cause of failure that any instance has recorded, or 0. `text` may be null. */
int DQM_GetErrorInfo(const char** text);

/* Not provided: always 2305. */
int DQM_GetColorConvertData(DQM_HANDLE handle, uint8_t* inks, const uint8_t* color);

/* ---- The table of entry points that the driver core binds ----
 * Each is its namesake above under a second name. */

int A_KvhtDQM_GetDefaultValue(DQM_OPTION_INFO* option);
int A_KvhtDQM_GetOutputColorOrderRough(int32_t output_type, signed char* codes,
                                       const DQM_CALLBACK_FUNC* callbacks);
int A_KvhtDQM_CreateInstance(DQM_HANDLE* handle, const DQM_IMAGE_INFO* image,
                             const DQM_HALFTONE_INFO* halftone, const DQM_OPTION_INFO* option,
                             const DQM_CALLBACK_FUNC* callbacks, int32_t flags);
int A_KvhtDQM_DeleteInstance(DQM_HANDLE handle);
int A_KvhtDQM_SetBRSFunc(DQM_HANDLE handle, const DQM_BRS_FUNC* function);
int A_KvhtDQM_StartPage(DQM_HANDLE handle, const int32_t* switching_positions);
int A_KvhtDQM_Halftone(DQM_HANDLE handle, uint8_t* const* dot_lines, int32_t* dots_written,
                       const void* const* source_lines, const uint8_t* const* intent_lines,
                       int32_t count, int32_t start, int32_t lines, int32_t y);
int A_KvhtDQM_ConvertColor(DQM_HANDLE handle, uint8_t* const* ink_lines, int32_t* written_start,
                           int32_t* written_length, const void* const* source_lines,
                           const uint8_t* const* intent_lines, int32_t count, int32_t start,
                           int32_t lines, int32_t y);
int A_KvhtDQM_EndPage(DQM_HANDLE handle);
int A_KvhtDQM_GetOutputColorOrder(DQM_HANDLE handle, signed char* codes);
int A_KvhtDQM_GetOutputBufferSize(DQM_HANDLE handle, int32_t* sizes);
int A_KvhtDQM_GetDotCount(DQM_HANDLE handle, uint32_t* counts, uint32_t digits);
int A_KvhtDQM_GetSlut(DQM_HANDLE handle, uint8_t** block, int32_t* size);
int A_KvhtDQM_ResetSwitchingPos(DQM_HANDLE handle, const int32_t* switching_positions);

KVCG_END_C

#endif /* KVCG_DQM_H_ */
