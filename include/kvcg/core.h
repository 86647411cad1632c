/* The core job and page interface, for callers that fill the print parameters themselves.
 *
 *   InitJob
 *     per page: InitPage, BandOut..., TerminatePage or TerminatePageEx; then ResetJob if wanted
 *   DestroyJob
 *
 * The library serves one job at a time per process. Every function returns 0 or a failure code:
 *
 *   -1 bad page record        -2 call out of order      -5 null handle     -10, -15 internal
 *   -40, -41 text too long    -60 record missing        -61, -62, -63 record of version 0
 *   -200 to -207 bad band     -400 bad weave set-up     -5000 - n banding correction
 *   -10000 - n calibration    -20000 - n weave engine   -30000 - n, -3999 to -2201 colour engine
 *   -4 pixels not widened     601 to 603 the colour engine cannot start the page
 *   1002 out of memory        1003 illegal parameter    1004 link table missing or damaged
 *   1005 page set-up refused  1006 spool function failed
 *
 * A versioned record begins with its version. Every version from 1 is accepted, and an older record
 * may end after its last field. Strings end with a zero byte; all pointers stay the caller's. */
#ifndef KVCG_CORE_H_
#define KVCG_CORE_H_

#include "kvcg/types.h"

KVCG_BEGIN_C

/* ---- The job's print parameters ---- */

/* Bits of `mw_type`. The command language is the first of Q3, PR12 or PR13, and KVC that is set,
 * and language 2 when none is. */
#define KVCG_MW_MW 0x1u /* weaving */
#define KVCG_MW_SP 0x2u
#define KVCG_MW_HS 0x4u /* high speed: print in both directions */
#define KVCG_MW_NK 0x8u
#define KVCG_MW_CL 0x10u        /* clear ink */
#define KVCG_MW_CLAT 0x20u      /* clear ink by pixel attribute; needs CL */
#define KVCG_MW_CLFL 0x40u      /* clear ink on the full page; needs CL */
#define KVCG_MW_MGZT 0x80u      /* monochrome photo */
#define KVCG_MW_BRS 0x100u      /* banding correction */
#define KVCG_MW_MGZTHPAT 0x200u /* highlight point by pixel attribute; needs MGZT */
#define KVCG_MW_SP2 0x400u
#define KVCG_MW_Q3 0x800u   /* command language 3 */
#define KVCG_MW_BPM 0x1000u /* black print mode */
#define KVCG_MW_BSM 0x2000u
#define KVCG_MW_KVC 0x4000u   /* page language */
#define KVCG_MW_PR12 0x8000u  /* raster language, first revision */
#define KVCG_MW_PR13 0x10000u /* raster language, second revision */
#define KVCG_MW_CRDI 0x20000u
#define KVCG_MW_MONO 0x40000u /* monochrome on the raster language's second revision */

/* Bits of `ex_option`. */
#define KVCG_EX_BR 0x1u    /* banner: several pages on one sheet */
#define KVCG_EX_PK 0x2u    /* framed output */
#define KVCG_EX_CP 0x4u    /* the printer makes the copies */
#define KVCG_EX_PC 0x8u    /* the "PC" remote command */
#define KVCG_EX_KV 0x10u   /* the raster covers `src_print_area_ex` */
#define KVCG_EX_AC 0x20u   /* automatic cut */
#define KVCG_EX_CL 0x40u   /* print a cut line */
#define KVCG_EX_FH 0x80u   /* flip horizontally */
#define KVCG_EX_FV 0x100u  /* flip vertically */
#define KVCG_EX_BS 0x200u  /* feed blank sheets */
#define KVCG_EX_TB 0x400u  /* borderless */
#define KVCG_EX_SP 0x800u  /* save paper */
#define KVCG_EX_DP 0x1000u /* duplex */
#define KVCG_EX_US 0x2000u
#define KVCG_EX_TJ 0x4000u  /* first job of a duplex run */
#define KVCG_EX_BJ 0x8000u  /* last job of a duplex run */
#define KVCG_EX_T4 0x10000u /* borderless on all four sides */
#define KVCG_EX_ST 0x20000u
#define KVCG_EX_CB 0x40000u /* composite black */
#define KVCG_EX_TO 0x80000u /* select the bin after a cut */
#define KVCG_EX_OD 0x100000u
#define KVCG_EX_SI 0x200000u   /* silent feed */
#define KVCG_EX_AD 0x400000u   /* automatic duplex */
#define KVCG_EX_NJ 0x800000u   /* the caller writes the job header and trailer */
#define KVCG_EX_FA 0x1000000u  /* fast feed */
#define KVCG_EX_PL 0x2000000u  /* the "US" 02 remote command */
#define KVCG_EX_BL 0x4000000u  /* banner mode 2 */
#define KVCG_EX_NP 0x8000000u  /* announce the next page */
#define KVCG_EX_FD 0x10000000u /* third duplex kind of the link tables */
#define KVCG_EX_NL 0x20000000u /* do not load the printer's defaults at the end */
#define KVCG_EX_NC 0x40000000u /* the "NC" remote command */
#define KVCG_EX_DM 0x80000000u /* `media_type` is a KVDM_MEDIA value; must be set */

/* Bits of `ex_option2`. */
#define KVCG_EX2_BORM 0x1u
#define KVCG_EX2_FMAT 0x2u
#define KVCG_EX2_PHOF 0x4u         /* the raster language's "chku" command */
#define KVCG_EX2_BINA 0x8u         /* two-level grey */
#define KVCG_EX2_FINE 0x10u        /* fine mode */
#define KVCG_EX2_NO_TOP_SKIP 0x20u /* print the blank top of a page too */
#define KVCG_EX2_PAGE_GAP 0x40u    /* leave the print mode's gap between pages */

/* Remote-mode commands of the caller's own, sent unchanged in the job's prologue. The record and
 * its bytes must last until the first page has started. */
typedef struct tagREMOTECMD {
  const BYTE* lpData;
  int32_t nSize;
} REMOTECMD;

/* Which print head is fitted. */
typedef struct tagHEADINFO {
  uint16_t wCount;
  const BYTE* lpData; /* a length, 0 or 1, then that many head bytes */
} HEADINFO;

#define CUTCMD_ONECUT 1
#define CUTCMD_TWOCUT 2
#define CUTCMD_PANORAMA 3

/* The cut request; version 1. */
typedef struct tagCUTCMD {
  uint16_t version;
  int16_t cut_option; /* CUTCMD_... */
  int32_t top;
  int32_t bottom;
} CUTCMD;

/* Borderless trim geometry in source dots; version 1. */
typedef struct tagTRIMINFO {
  uint16_t version;
  POINT src_t4base_parea;
  POINT src_t4base_parea_ex;
  POINT layout_offset;
} TRIMINFO;

/* Bits of MEDIAOPT's `field`. */
#define MEDIAOPT_DUTY 0x1u
#define MEDIAOPT_FEED_OFFSET 0x2u
#define MEDIAOPT_PATH_DELAY 0x4u
#define MEDIAOPT_THICK_01 0x8u
#define MEDIAOPT_VACUUM 0x10u
#define MEDIAOPT_CUT_ADJUST 0x20u
#define MEDIAOPT_PAGE_DELAY 0x40u
#define MEDIAOPT_PALATEN_GAP 0x80u
#define MEDIAOPT_FEED_ROLLER 0x100u
#define MEDIAOPT_AUTO_DP_DELAY 0x200u
#define MEDIAOPT_ROLL_TENSION 0x400u
#define MEDIAOPT_OVERPRINT 0x800u
#define MEDIAOPT_AUTO_DP_DOC 0x1000u
#define MEDIAOPT_PAGE_MARGIN 0x10000u
#define MEDIAOPT_TOP_MARGIN 0x20000u
#define MEDIAOPT_EJECT_ROLLER 0x40000u
#define MEDIAOPT_THICK_001 0x80000u
#define MEDIAOPT_DUTY_MULTI 0x100000u
#define MEDIAOPT_USER_MEDIA 0x200000u
#define MEDIAOPT_FEED_SEQUENCE 0x400000u
#define MEDIAOPT_QMF_MEDIA_ID 0x800000u

#define MEDIAOPT_VERSION 9

/* Media adjustments. A value counts only when its bit is set in `field`. */
typedef struct tagMEDIAOPT_9 {
  uint16_t version;
  uint32_t field;
  int32_t duty; /* 1024 is 100 % */
  int16_t feeding_offset;
  int16_t path_delay_time;
  uint16_t paper_thickness; /* in 0.1 mm with THICK_01, in 0.01 mm with THICK_001 */
  uint16_t vacuum_intensity;
  int32_t cutting_adjustment;
  int16_t page_delay_time;
  /* Version 2 */
  uint16_t platen_gap_mode;
  uint16_t feed_roller_type;
  int16_t auto_dp_delay_time;
  /* Version 3 */
  uint16_t roll_tension_mode;
  /* Version 4 */
  uint16_t num_overprint;
  /* Versions 5 and 6 */
  int32_t auto_dp_doc_type;
  uint16_t reserved[3];
  /* Version 7 */
  uint16_t page_margin;
  uint16_t top_margin;
  uint16_t eject_roller;
  /* Version 8 */
  int32_t multi_duty[16]; /* per ink */
  int32_t user_media_number;
  /* Version 9 */
  int16_t feed_sequence;
  uint32_t qmf_media_id;
} MEDIAOPT;

#define JOBDATA_VERSION 6

/* What the printer is told about the job. Each size counts the bytes of the pointer before it. */
typedef struct tagJOBDATA_6 {
  uint16_t version;
  const BYTE* lpInkSetData;
  int32_t NumInkSetData;
  const char* lpszOwnerName;
  int32_t OwnerNameSize;
  const char* lpszDocName;
  int32_t DocNameSize;
  /* Version 2 */
  const char* lpszHostName;
  int32_t HostNameSize;
  int32_t HostNameType; /* -1 when unknown */
  uint32_t dwJobID;
  /* Version 3 */
  const char* lpszVenderInfo;
  int32_t VenderInfoSize;
  const char* lpszOsVerInfo;
  int32_t OsVerInfoSize;
  /* Version 4 */
  const char* lpszMediaInfo;
  int32_t MediaInfoSize;
  /* Version 5 */
  const BYTE* lpHDDOption;
  int32_t NumHDDOption;
  /* Version 6 */
  int32_t DisablePrinterErrorCheck;
} JOBDATA;

#define BRSDATA_VERSION 3

/* Banding-correction and calibration data. A caller's record is only logged: a job takes its
 * calibration from the files that GetCalibData named. */
typedef struct tagBRSDATA {
  uint32_t version;
  const char* lpszBRS_File;
  const char* lpszCalibFile;
  const char* lpszCDG_File;
  const BYTE* lpRasterCalibData;
  int32_t nRasterCalibDataSize;
  const BYTE* lpIMSCalibData;
  int32_t nIMSCalibDataSize;
  /* Version 3 */
  const char* lpszPrinterName;
  const char* lpszDirectoryPath;
} BRSDATA;

/* A debugging hook that the library stores and never calls by itself. */
typedef int (*DEBUG_EXPORT_FUNC)(void*, void*, void*);

#define PRTSTRUCT3_VERSION 12

/* The job's print parameters. Sizes are in source dots, resolutions in dots per inch. */
typedef struct tagPRTSTRUCT3_12 {
  uint16_t version;
  /* 0 grey, 1 RGB, 2 BGR, 3 XRGB, 4 CMYK, 7 RGBX, 8 BGRX. 132, 135 and 138 are 4, 7 and 10 with
   * 16-bit samples. 1000 more means one plane per component. */
  int32_t src_format;
  /* The ink set: 0 MONO, 1 CMYK, 3 CMYKcm, 4 CMYKcmDY, 6 CMYKcmLk, 7 CMYKRVCl, 8 CMYKRV,
   * 9 CMYKcmLkLLk, 10 CMYmkRVClpk, 11 CMYKC2M2, 12 CMYKROrCl, 13 CMYKROr, 14 CMYmkROrClpk,
   * 15 CMYKcmOrGr, 16 CMYKcmLkLLkOrGr; 101 leaves the choice to the print mode. */
  int32_t prt_format;
  POINT src_resolution;
  POINT prt_resolution;
  POINT src_paper_size;
  POINT src_print_area;
  POINT src_print_area_ex; /* the raster that the caller delivers */
  POINT src_margin;
  int32_t media_type;  /* a KVDM_MEDIA value of the resource file */
  int32_t bit_p_color; /* bits per halftoned dot */
  int32_t num_copy;
  uint32_t mw_type;   /* KVCG_MW_... */
  uint32_t ex_option; /* KVCG_EX_... */
  int32_t printer_ID;
  /* 4 sheet, 256 banner, 279 board, 530 roll; borderless: 264 sheet, 257 banner, 531 roll. */
  int32_t bin_ID;
  int32_t paper_ID;
  int16_t head_ID;
  /* Version 2 */
  const REMOTECMD* lpRemoteCmd;
  /* Version 3 */
  int32_t lut_format; /* `prt_format` in older records */
  const CUTCMD* lpCutCmdData;
  /* Version 4 */
  int32_t trim_left_margin;
  const char* lpSBString; /* pixel shift per ink */
  const MEDIAOPT* lpMediaOpt;
  const JOBDATA* lpJobData;
  /* Version 5 */
  const TRIMINFO* lpTrimInfo;
  /* Version 6 */
  int32_t out_tray_ID;
  /* Version 7 */
  const HEADINFO* lpHeadInfo;
  uint32_t ex_option2; /* KVCG_EX2_... */
  /* Version 8 */
  const char* lpszVRB_File; /* kept, never opened */
  /* Version 9 */
  const BRSDATA* lpBRSData;
  /* Version 10 */
  const void* lpInkInfo_Tbl; /* kept, never read */
  /* Version 11 */
  DEBUG_EXPORT_FUNC lpCheckFunc; /* taken only with a negative `src_format` */
  void* lpIsv;                   /* the caller's own; only logged */
  /* Version 12 */
  int32_t quality_type; /* 1 in older records */
} PRTSTRUCT3;

/* Takes one block of the command stream. Returns non-zero when it took all of it. After a block
 * that it did not take, the job calls it no more: every later call of the job that writes fails
 * with 1006, and DestroyJob still releases the job but fails too. */
typedef int (*SPOOL_FUNC)(void* hParam, const BYTE* bytes, uint32_t length);

/* Where a job's resources come from and where its output goes. */
typedef struct tagOPTION {
  const char* lpszHT_File;          /* kept, never opened */
  const char* lpszMW_File;          /* kept, never opened */
  const char* const* lppszRsc_File; /* resource files; only the first is used */
  int32_t NumRsc;
  SPOOL_FUNC lpfuncSpool;
  void* hParam;
} ONDELOPT;

/* ---- Pages and bands ---- */

/* Monochrome-photo parameters. */
typedef struct tagMGZT_PARAMS {
  int32_t version;
  int32_t circle_x;
  int32_t circle_y;
  int32_t mono_gamma;
  int32_t mono_brightness;
  int32_t mono_contrast;
  int32_t shadow_tonality;
  int32_t highlight_tonality;
  int32_t max_od;
  int32_t highlight_point;
} MGZT_PARAMS;

/* Bits of `page_option`. */
#define HTSTRUCT3_NEXTPAGE 0x1u        /* another page follows */
#define HTSTRUCT3_REMAINING_PAGES 0x2u /* `remaining_pages` says how many */

#define HTSTRUCT3_VERSION 5

/* A page's colour and halftone settings. Those of the first page hold for the whole job. */
typedef struct tagHTSTRUCT3_5 {
  uint16_t version;
  int32_t color_correction; /* 0 P, 2 G, 4 NONE, 5 E_P, 6 ERGB, 7 MGZT, 10 AT, 11 AT2 */
  /* 1 turns the page a quarter, on command language 3 only. The caller then sends the turned
   * picture: its rows run across the page, from the page's right edge to its left, so a page of
   * W by H pixels takes W rows of H pixels each, and each band's rectangle counts in those rows. */
  int32_t doRotation;
  /* 0 NONE, 1 DIFF, 2 CLUST, 3 DISPERS (ordered dither); 5 error diffusion, 6 the same with a
   * thread per ink */
  int32_t halftone_type;
  int32_t brightness;
  int32_t contrast;
  int32_t saturation;
  int32_t r_strength;
  int32_t g_strength;
  int32_t b_strength;
  int32_t gamma;              /* in hundredths */
  int32_t OsCMM;              /* must be 0 */
  const void* lpID_Tbl;       /* only logged */
  const void* lpCalibratePro; /* only logged */
  /* Version 2 */
  const void* lpIwf_Tbl; /* only logged */
  /* Version 3 */
  const void* lpSMBidx_Tbl;       /* printer data for the engine */
  const char* lpSMBCalibrate_Tbl; /* file name of a calibration table */
  const MGZT_PARAMS* lpMGZT_params;
  /* Version 4 */
  uint32_t page_option;
  /* Version 5 */
  int32_t remaining_pages;
} HTSTRUCT3;

/* The pixels of a band. */
typedef struct tagBANDBMP {
  uint32_t WidthBytes; /* from line to line; of one plane for planar data */
  BYTE* Bits;          /* the first line */
  BYTE** PlaneBits;    /* planar data only: the first line of each component */
} BANDBMP;

/* The frame around a band's image. */
typedef struct tagOSDEP3 {
  uint16_t wBandNum;
  uint16_t wCMD; /* 64: language 2 adds the two extra offsets */
  uint32_t dwSize;
  int32_t ImageFrameSize;
  int32_t FrameExtraX;
  int32_t FrameExtraY;
} OSDEP3;

#define TPINFOSTRUCT_VER_1 1

/* How a page ends. */
typedef struct tagTPINFOSTRUCT {
  uint16_t version; /* must be TPINFOSTRUCT_VER_1 */
  int32_t bAbort;
} TPINFOSTRUCT;

/* The dots of one ink, by size. */
typedef struct tagSMLDATA {
  uint32_t dwSmall;
  uint32_t dwMedium;
  uint32_t dwLarge;
} SMLDATA;

/* A request to fetch a printer's calibration data. */
typedef struct tag_CalibDataReq_1 {
  uint32_t version;              /* not read */
  const char* lpszToolPath;      /* the directory of isvtool_lan and isvtool_usb */
  int32_t nConnection;           /* 1 network, anything else USB */
  const char* lpszPrinterName;   /* without "/", and not beginning with "-" */
  const char* lpszDirectoryPath; /* where the calibration files go */
} CalibDataReq;

/* ---- Entry points ---- */

/* A job, from InitJob to DestroyJob. */
typedef void* HONDEL3;

/* Starts a job and empties the debug log. On failure `*handle` is null. */
ERR_CODE InitJob(HONDEL3* handle, const PRTSTRUCT3* lpPRT, const ONDELOPT* lpOPT);

/* Between pages: goes on unchanged when the new records print alike, and otherwise ends the
 * document and starts another under the same handle. */
ERR_CODE ResetJob(HONDEL3* handle, const PRTSTRUCT3* lpPRT, const ONDELOPT* lpOPT);

/* Starts a page; in banner mode, later pages extend the open sheet. */
ERR_CODE InitPage(HONDEL3 handle, const HTSTRUCT3* lpHT);

/* Prints one band. `lpBandRect` places it on the page; `lpClipRect`, relative to the band, is the
 * part to print. The pixels may be changed in place. `lpAtBmp` is only logged; it and `lpOsDep` may
 * be null. */
ERR_CODE BandOut(HONDEL3 handle, const RECT* lpClipRect, const BANDBMP* lpInBmp,
                 const BANDBMP* lpAtBmp, const RECT* lpBandRect, const OSDEP3* lpOsDep);

/* End the page; the second form can abort it. */
ERR_CODE TerminatePage(HONDEL3 handle);
ERR_CODE TerminatePageEx(HONDEL3 handle, const TPINFOSTRUCT* lpTpInfo);

/* Ends the job. The handle is invalid afterwards, whatever the result. */
ERR_CODE DestroyJob(HONDEL3 handle);

/* Writes the ink used on the current page, one value per ink (at most 12). It needs a page to have
 * started, in a print mode that counts dots. */
ERR_CODE GetInkAmount(HONDEL3 handle, uint32_t* lpInk);

/* Runs the calibration tool. Later jobs of this process use the files that it leaves. */
ERR_CODE GetCalibData(const CalibDataReq* request);

KVCG_END_C

#endif /* KVCG_CORE_H_ */
