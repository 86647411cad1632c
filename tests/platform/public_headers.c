/* The public headers are C99, and the records keep their layout. */
#include "kvcg/brs.h"
#include "kvcg/cdg.h"
#include "kvcg/core.h"
#include "kvcg/dqm.h"
#include "kvcg/frontend.h"
#include "kvcg/irac.h"
#include "kvcg/types.h"

#define HAS_SIZE(type, size) typedef char type##_has_its_size[sizeof(type) == (size) ? 1 : -1]

HAS_SIZE(ULONG, 4);
HAS_SIZE(PRTSTRUCT3, 232);
HAS_SIZE(HTSTRUCT3, 104);
HAS_SIZE(MEDIAOPT, 128);
HAS_SIZE(JOBDATA, 144);
HAS_SIZE(KVF_COMMON, 20 * sizeof(void*));
