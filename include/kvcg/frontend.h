/* The front end: what a print filter calls to turn raster lines into the printer's command stream.
 *
 *   kvcgInitialize, kvcgSetResource, kvcgSetPrintOption ...
 *     kvcgStartJob
 *       kvcgStartPage, kvcgRasterOut for each line, kvcgEndPage
 *     kvcgEndJob
 *   kvcgRelease
 *
 * Its state is process-wide: one thread drives one job at a time. Every function that returns an
 * int gives KVCG_OK or one of the KVCG_ERR codes. */
#ifndef KVCG_FRONTEND_H_
#define KVCG_FRONTEND_H_

#include "kvcg/types.h"

KVCG_BEGIN_C

enum {
  KVCG_OK = 0,
  KVCG_ERR_FAILED = -1000,   /* the print stream, the raster path or the core failed */
  KVCG_ERR_MEMORY = -1001,   /* the filter's allocator returned null */
  KVCG_ERR_ARGUMENT = -1200, /* a bad argument or setting, or a call out of order */
  KVCG_ERR_CALLBACKS = -1300 /* the callback record is incomplete */
};

/* What the filter lends the front end from kvcgInitialize to kvcgRelease. */
typedef struct tagKVCG_CALLBACKS {
  void (*unused)(void); /* never read */
  void* (*allocate)(size_t size);
  void (*deallocate)(void* block);
  void (*required[5])(void); /* never called, but none may be null */
} KVCG_CALLBACKS;

/* Takes bytes for the printer and returns how many it took, or a negative error. It should take
 * them all: only the job's header and trailer are offered again after a short count. A write that
 * is not taken whole fails the rest of its job: each later call that would write gives
 * KVCG_ERR_FAILED and writes nothing, and no trailer follows. The next job starts afresh. */
typedef int (*KVCG_PRINT_STREAM)(const unsigned char* bytes, int count);

/* Kinds of kvcgSetResource. */
enum { KVCG_RESOURCE_FILE = 1 };

/* Kinds of kvcgGetPageAttribute. */
enum {
  KVCG_PAGE_WIDTH = 0,  /* pixels of a raster line */
  KVCG_PAGE_HEIGHT = 1, /* raster lines of a page */
  KVCG_PAGE_FLAG_2 = 2, /* both flags are 0 on these models */
  KVCG_PAGE_FLAG_3 = 3
};

/* Starts the front end. Every `model` name is served alike, but it must not be null. */
int kvcgInitialize(const char* model, const KVCG_CALLBACKS* callbacks);

/* Ends the front end and returns its memory; also succeeds when it was not started. A job that is
 * still open is dropped without another byte being written. */
int kvcgRelease(void);

/* The interface version. Either pointer may be null. */
void kvcgGetVersion(int* major, int* minor);

/* Names the printer's resource file. The path is copied; the file is read when a job starts. */
int kvcgSetResource(int kind, const char* path);

/* With null `names`, stores the number of options in `count`. Otherwise fills `names`, which must
 * have room for that number, and leaves `count` alone. The strings are static. */
int kvcgGetOptionList(int* count, const char** names);

/* The same for the choices of one option. "media" may stand for "PageSize" here. */
int kvcgGetChoiceList(const char* option, int* count, const char** choices);

/* Records a choice for all later jobs of the process. Case does not matter. An unknown option is
 * ignored and an unknown choice unsets its option, both without error.
 *
 * "PageSize" also takes a size without its variant ("A4" is "A4_Roll"), and "custom.WxH" in points
 * or followed by "in", "cm" or "mm". */
int kvcgSetPrintOption(const char* option, const char* choice);

/* An attribute of the pages of the job that was started last. */
int kvcgGetPageAttribute(int kind, int* value);

/* Opens a job and writes its header. "MediaType" and "PageSize" must be set. `job_id` has at most
 * 31 characters; the printer is told the decimal number that it begins with. */
int kvcgStartJob(KVCG_PRINT_STREAM print_stream, const char* job_id);

/* Opens the next page of the job. A page that the core refuses is reported on standard error. */
int kvcgStartPage(void);

/* Takes the next line of the page: R, G, B for each pixel or, when "ColorModel" is "Gray", one
 * byte; 255 is white. A short line is filled up with white, a long one is cut, and lines beyond
 * the page's end are dropped. `unused` is not read. */
int kvcgRasterOut(const unsigned char* line, int bytes, int unused);

/* Ends the page, also when it fails. With a non-zero `abort`, pending lines are not printed. */
int kvcgEndPage(int abort);

/* Ends the job, also when it fails. A page that is still open is cancelled, and the job fails. The
 * trailer follows whenever the core could end its part of the stream whole, after a failure too,
 * so that a printer leaves the job. */
int kvcgEndJob(void);

KVCG_END_C

#endif /* KVCG_FRONTEND_H_ */
