/* The calibration data generator: turns a printer's measurements and the calibration resources into
 * correction tables, and into the table sections with which a printer corrects itself.
 *
 * One product takes CDG_GenerateData, CDG_GetData, a copy by the caller and CDG_ReleaseData. An
 * instance serves one thread at a time. Results are 0 for success, CDG_ERR_* for the calls
 * themselves, and codes from 1501 up for what a generation found wrong with its data. */
#ifndef KVCG_CDG_H_
#define KVCG_CDG_H_

#include "kvcg/types.h"

KVCG_BEGIN_C

/* One instance of the generator. */
typedef void* CDG_HANDLE;

enum { CDG_OK = 0, CDG_ERR_PARAMETER = 1, CDG_ERR_EXHAUSTED = 2 };

/* The job's command language. */
typedef uint32_t CDG_MODE;
enum { CDG_MODE_QRSL2 = 1, CDG_MODE_QRSL3 = 2 };

/* Generation modes, each with its product and its parameter record. */
enum {
  CDG_GENERATE_RC_DATA = 1,  /* banding-correction table; CDG_RC_PARAM */
  CDG_GENERATE_RC_SLUT = 2,  /* table section 0x60001; CDG_PRINT_MODE_INFO */
  CDG_GENERATE_IMS_DATA = 3, /* calibration table; CDG_IMS_PARAM */
  CDG_GENERATE_IMS_SLUT = 4, /* table section 0x70001; CDG_PRINT_MODE_INFO */
  CDG_GENERATE_CID_DATA = 5  /* calibration table; CDG_CID_PARAM; CDG_MODE_QRSL3 only */
};

/* Kinds of CDG_Option. */
enum { CDG_OPTION_ACCUMULATED_MEMORY = 1 };

/* What the generator uses of its host. Only `get_resource_id` and `context` may be null. The table
 * is not copied: it must outlive the instance. */
typedef struct _CDG_CALLBACK_FUNC {
  void* (*allocate)(size_t count, size_t size); /* zero-filled, or null */
  void (*release)(void* block);
  void* (*copy_memory)(void* destination, const void* source, size_t count);
  void* (*fill_memory)(void* destination, int byte, size_t count);
  int (*compare_memory)(const void* a, const void* b, size_t count);
  char* (*copy_string)(char* destination, const char* source);
  int (*compare_strings)(const char* a, const char* b);
  int (*compare_prefixes)(const char* a, const char* b, size_t count);
  size_t (*string_length)(const char* text);
  int (*string_to_int)(const char* text);
  /* A resource's bytes and their count, or null. */
  void* (*get_resource)(void* context, uint32_t* size, int32_t id, int32_t kind);
  /* The id of an ink's dot-size resource, or -1. Tables for CDG_MODE_QRSL3 need it. */
  int32_t (*get_resource_id)(void* context, int32_t selector, int32_t ink_code, int32_t kind);
  void (*free_resource)(void* context, void* block);
  void* context;
} CDG_CALLBACK_FUNC;

/* The keys under which the resources describe a print mode. */
typedef struct _CDG_PRINT_MODE_INFO {
  uint32_t output_type; /* the ink set; 0 is monochrome */
  uint32_t media_type;
  uint32_t color_correction;
  uint32_t sub_type;
  uint32_t halftone_type;
  uint32_t h_resolution;
  uint32_t v_resolution;
  uint32_t output_bits;
  uint32_t unit; /* the four weave units, a byte each, lowest first */
} CDG_PRINT_MODE_INFO;

/* Sample forms of a banding-correction table. */
enum { CDG_SAMPLES_16BIT = 1, CDG_SAMPLES_8BIT = 2 };

/* The parameters of CDG_GENERATE_RC_DATA. */
typedef struct _CDG_RC_PARAM {
  CDG_PRINT_MODE_INFO print_mode;
  uint32_t sample_form;
  int32_t table_resolution; /* vertical; it must divide the print mode's */
  const void* data;         /* an "RCHC" block */
  int32_t size;
} CDG_RC_PARAM;

/* The parameters of CDG_GENERATE_IMS_DATA. */
typedef struct _CDG_IMS_PARAM {
  CDG_PRINT_MODE_INFO print_mode;
  uint32_t head_count;
  const uint8_t* head_in_use; /* `head_count` flags; further heads count as unused */
  const void* data;           /* an "ICCR" block */
  int32_t size;
} CDG_IMS_PARAM;

/* The parameters of CDG_GENERATE_CID_DATA. */
typedef struct _CDG_CID_PARAM {
  CDG_PRINT_MODE_INFO print_mode;
  const void* correction_ids; /* the printer's identification block, or null */
} CDG_CID_PARAM;

/* A new instance, which allocates only through `callbacks`: CDG_OK, CDG_ERR_PARAMETER when an
 * argument or a memory or text function is missing, or CDG_ERR_EXHAUSTED. */
uint32_t CDG_CreateInstance(CDG_HANDLE* handle, const CDG_CALLBACK_FUNC* callbacks);

/* Frees everything that the instance holds. Null is ignored. */
void CDG_DeleteInstance(CDG_HANDLE handle);

/* Generates the product of `mode`, in place of the one before. */
uint32_t CDG_GenerateData(CDG_HANDLE handle, CDG_MODE language, uint32_t mode,
                          const void* parameters);

/* The last product, which the instance keeps until it is released or replaced. */
uint32_t CDG_GetData(CDG_HANDLE handle, const void** data, uint32_t* size);

/* Frees the last product. Null is ignored. */
void CDG_ReleaseData(CDG_HANDLE handle);

/* CDG_OPTION_ACCUMULATED_MEMORY answers all the bytes that the instance has ever allocated. */
uint32_t CDG_Option(CDG_HANDLE handle, uint32_t reserved1, uint32_t kind, const void* reserved2,
                    uint32_t* value);

KVCG_END_C

#endif /* KVCG_CDG_H_ */
