/* The scalar types and geometry records that the public headers share. */
#ifndef KVCG_TYPES_H_
#define KVCG_TYPES_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KVCG_BEGIN_C extern "C" {
#define KVCG_END_C }
#else
#define KVCG_BEGIN_C
#define KVCG_END_C
#endif

/* These widths are part of the records' layout: LONG and ULONG are 32 bits on every host. */
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t BOOL;
typedef BYTE* LPBYTE;

/* Result of a core operation: 0 for success. */
typedef int32_t ERR_CODE;

/* A rectangle; `right` and `bottom` lie just outside it. */
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;
typedef const RECT* LPCRECT;

/* A value across (x) and one down (y): a point, a size or a resolution. */
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

#endif /* KVCG_TYPES_H_ */
