// A job's start: the parts that every job has, then those of its command language.
#include "band/irac.h"
#include "commands/generator_qpage.h"
#include "commands/generator_qrsl2.h"
#include "commands/generator_qrsl3.h"
#include "commands/generator_qrslr.h"
#include "core/calibration_request.h"
#include "core/ondel.h"
#include "core/page_geometry.h"
#include "core/setup_records.h"
#include "platform/memory.h"
#include "resource/resource_access.h"
#include "resource/resource_cache.h"

namespace kvcg {
namespace {

constexpr const char* kInitJob = "COndel::InitJob()";
constexpr const char* kInitQrsl2 = "COndel::InitJob_QRSL2()";
constexpr const char* kInitQrsl3 = "COndel::InitJob_QRSL3()";

constexpr int kDotLines = 2;
// The calibration engines are built in, so their bindings' file name is a formality.
constexpr const char* kBindingName = "dummy";

std::unique_ptr<COndelBuffer> MakeResolutionBuffer(const CPrtMode& mode) {
  const PRTSTRUCT3& prt = mode.m_PRTStruct;
  const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
  // A value of -1 leaves the depth to the print record's bit_p_color. Any other value counts by
  // its two lowest bits, so 6 gives 2.
  const int mode_bits = info.ModeData.shHTInfoOutBpp;
  return std::make_unique<COndelBuffer>(
      info.nNumPlane, mode_bits == -1 ? prt.bit_p_color : mode_bits & 3,
      info.bSrcMarginXignore ? 0 : prt.src_margin.x, PrintArea(mode).x, prt.src_resolution,
      prt.prt_resolution, kDotLines, /*allocate=*/true);
}

// Builds the command set of one revision from the sizes and margins of the print mode. Both
// heights grow by nExtraLength, because PageGap() moves the bands down by that much: 6000 rows
// with an extra length of 100 become 6100.
template <class Revision>
std::unique_ptr<CQRSL3V1> MakeCommands(const CPrtMode& mode) {
  const PRTSTRUCT3& prt = mode.m_PRTStruct;
  const auto with_gap = [&](POINT size) {
    return POINT{size.x, size.y + mode.m_PRTInfo.nExtraLength};
  };
  // Without a borderless trim the pointer is null and the shift stays zero, which leaves the
  // source margins as they are.
  const TRIMINFO* trim = BorderlessTrim(mode);
  const POINT shift = trim != nullptr ? trim->layout_offset : POINT{};
  return std::make_unique<Revision>(prt.src_resolution, prt.prt_resolution,
                                    with_gap(prt.src_paper_size), with_gap(prt.src_print_area_ex),
                                    POINT{prt.src_margin.x + shift.x, prt.src_margin.y + shift.y});
}

// This and the next two give null for a value that no printer has.
std::unique_ptr<CQRSL3V1> CommandsOfRevision(const CPrtMode& mode) {
  // Revisions -1, 0 and 1 share one command set and 2 has its own. For any other number
  // InitJob_QRSL3() turns the null into a logged failure of the job's start.
  const int revision = mode.m_PRTInfo.TargetVer;
  if (revision >= -1 && revision <= 1) return MakeCommands<CQRSL3V1_1>(mode);
  return revision == 2 ? MakeCommands<CQRSL3V1_2>(mode) : nullptr;
}

// Dereferences `parts.commands` and `parts.spooler`, so both must exist before this is called.
std::unique_ptr<CEncodeBuffer> BufferOfEncoding(const JobParts& parts) {
  const CPrtMode& mode = *parts.m_lpCPrtMode;
  // The same extra length that MakeCommands() adds to the page, so that the buffer's height and
  // the commands' heights agree.
  const int height = mode.m_PRTStruct.src_print_area_ex.y + mode.m_PRTInfo.nExtraLength;
  switch (mode.m_PRTInfo.EncodeMode) {
    // An encode mode of -1 is treated like 0.
    case -1:
    case 0:
      return std::make_unique<CEncodeJpegPlusBuffer>(*parts.spooler, *parts.commands, height);
    case 1:
      return std::make_unique<CEncodeRhv2Buffer>(*parts.spooler, *parts.commands, height);
    case 2:
      return std::make_unique<CEncodeJpegBuffer>(*parts.spooler, *parts.commands, height);
    default:
      return nullptr;
  }
}

// Gives each generator the constructor arguments that its language has. The choice is made at
// compile time, so a generator class need not accept the argument lists of the other branches. On
// language 3 the commands and the encode buffer are dereferenced and must have been made first.
template <class Generator>
std::unique_ptr<CMWCmd> MakeGenerator(const JobParts& parts) {
  const CPrtMode& mode = *parts.m_lpCPrtMode;
  const auto make = [&](auto&&... more) {
    return std::make_unique<Generator>(mode.m_PRTStruct, mode.m_PRTInfo, *parts.spooler,
                                       mode.m_media_options, more...);
  };
  if constexpr (std::is_same_v<Generator, CMWCmd_QRSLR>) {
    return make();
  } else if constexpr (std::is_base_of_v<CMWCmd_QRSL3, Generator>) {
    return make(mode.CutCmd(), mode.TrimInfo(), mode.JobData(), *parts.commands,
                *parts.encode_buffer);
  } else {
    return make(mode.CutCmd(), mode.TrimInfo(), mode.JobData());
  }
}

// An ordinary table value, not a fallback: a device that has no row of its own does not drop back
// to the base generator.
constexpr int kBaseTarget = -1;

struct GeneratorChoice {
  CommandLanguage language;
  int target;
  std::unique_ptr<CMWCmd> (*make)(const JobParts&);
};

// CreateMWCmd() looks for a row in which both the language and the target match exactly. Language
// 3 with target 2, for example, has no row and is reported as unsupported. A new generator can be
// chosen only once it has a row here.
constexpr GeneratorChoice kGenerators[] = {
    {CommandLanguage::kQrsl3, kBaseTarget, MakeGenerator<CMWCmd_QRSL3>},
    {CommandLanguage::kQrsl3, 1, MakeGenerator<CMWCmd_QRSL3_1>},
    {CommandLanguage::kQrsl2, kBaseTarget, MakeGenerator<CMWCmd_QRSL2>},
    {CommandLanguage::kQrsl2, 1, MakeGenerator<CMWCmd_QRSL2_1>},
    {CommandLanguage::kQrsl2, 2, MakeGenerator<CMWCmd_QRSL2_2>},
    {CommandLanguage::kPage, kBaseTarget, MakeGenerator<CMWCmd_QPAGE>},
    {CommandLanguage::kRaster, kBaseTarget, MakeGenerator<CMWCmd_QRSLR>},
};

struct Target {
  const char* language_name;
  int device;
};

// The name serves the log and the device the table lookup. The raster language has no target field
// to read, so it gets the base target, which is the one row it has.
Target TargetOf(CommandLanguage language, const tagPRTINFOSTRUCT& info) {
  switch (language) {
    case CommandLanguage::kQrsl2:
      return {"QRSL2", info.target_qrsl2};
    case CommandLanguage::kQrsl3:
      return {"QRSL3", info.target_qrsl3};
    case CommandLanguage::kPage:
      return {"QPAGE", info.target_qpage};
    default:
      return {"QRSLR", kBaseTarget};
  }
}

}  // namespace

// Builds the parts in the order in which they need each other. The status changes only after the
// last check, so a start that fails leaves the job closed: DestroyJob() refuses it, and InitJob()
// may be called again.
ERR_CODE COndel::InitJob(const PRTSTRUCT3& prt, const ONDELOPT& option) {
  if (JobOpen()) return OndelLog(kErrIllegalCall, kInitJob, "illegal call");
  if (!HasSaneGeometry(prt)) {
    return OndelLog(kErrIllegalParameter, kInitJob, "illegal parameter lpPRT (size or resolution)");
  }
  return Catching(kInitJob, "failed to COndel::InitJob", kErrInternal, [&] {
    // A link table that is damaged (cut short, leading back to itself, naming a value for a table)
    // reads as a missing one, which may have a default.
    const DamageWatch damage;
    // Set before any part is made, since CreateCommonParts() chooses by language and later
    // replaces the source format in its own copy of the record.
    m_language = LanguageOf(prt.mw_type);
    m_source.format = prt.src_format;
    // Also releases whatever an earlier start that failed had left behind.
    m_parts = std::make_unique<JobParts>();
    // Must precede the calibration parts and every use of info(), which reads the print mode made
    // in here.
    CreateCommonParts(prt, option);
    CreateCalibrationParts();
    // Assigning a whole new Document puts every other member back to its default, so no page count
    // or printed length carries over from a previous job.
    m_document = {.page_gap = info().bPageGap};

    if (const ERR_CODE code = KeepRecords(prt, option)) return code;
    if (const ERR_CODE code = InitLanguage(option)) return code;
    if (const ERR_CODE code = CheckWeaveResource()) return code;
    damage.Check();
    m_JobStatus = ONDEL_STATUS_INITIALIZED;
    return m_result;
  });
}

// Takes the record by value because it changes two of its fields, which must not reach the
// caller's record. The links come before the print mode, which is built on them, and the print
// mode before the spooler and the resolution buffer, which are set up from its info.
void COndel::CreateCommonParts(PRTSTRUCT3 prt, const ONDELOPT& option) {
  JobParts& parts = *m_parts;
  if (m_language != CommandLanguage::kRaster) {
    parts.engine_binding = std::make_unique<CDQMDLL>(option.lpszHT_File);
  }
  parts.links = std::make_unique<CLinkRscDLL>(option.lppszRsc_File, option.NumRsc);

  // From here on the print mode knows only the format after widening. The format as delivered
  // stays in m_source.
  prt.src_format =
      parts.widener.GetSrcFormat(prt.src_format, m_source.b16BitColorMode, m_source.bPlanarFormat);
  prt.lpBRSData = nullptr;
  parts.m_lpCPrtMode = std::make_unique<CPrtMode>(prt, *parts.links);

  parts.spooler = std::make_unique<COndelSpooler>(info().Has(ExOption::kFramedOutput),
                                                  option.lpfuncSpool, option.hParam, m_log);
  parts.resolution = MakeResolutionBuffer(mode());
  // The vectors' being empty is itself the switch: ClosePage(), SendEndOfDocument() and
  // GetInkAmount() test it to learn whether dots are counted.
  if (info().Has(Capability::kJobRecordsAndDotCounts)) {
    parts.job_dots.resize(info().nNumPlane);
    parts.page_dots.resize(info().nNumPlane);
  }
}

// Calibration comes from the files of the last calibration request, never from a caller's BRSDATA.
void COndel::CreateCalibrationParts() {
  JobParts& parts = *m_parts;
  const CalibratedPrinter& printer = LastCalibrationRequest();
  parts.calibration_files.CreateFilePathName(printer.PrinterName.c_str(),
                                             printer.DirectoryPath.c_str());
  parts.cdg_binding = std::make_unique<CCDGDLL>(kBindingName);
  parts.cdg = std::make_unique<CCDG>(*parts.cdg_binding, parts.links->GetInstanceHandle(1));

  const MemoryWatch memory;
  // Copies the bytes into a vector that the job owns.
  const auto copy = [](Bytes file) { return std::vector<uint8_t>(file.begin(), file.end()); };
  // The raster file is opened only for a job with banding correction, while the IMS file is read
  // for every job.
  if (info().Has(MwType::kBandingCorrection)) {
    parts.brs_binding = std::make_unique<CBRSDLL>(kBindingName);
    parts.raster_calibration = copy(parts.calibration_files.OpenRCFile());
  }
  parts.ims_calibration = copy(parts.calibration_files.OpenIMSFile());
  memory.Check();
}

// A null name is accepted and leaves `copy` as it was. A name that String_Length() does not accept
// within kMaxPath is refused rather than shortened.
ERR_CODE COndel::KeepName(const char* field, const char* name, std::string& copy) {
  if (name == nullptr) return kOk;
  size_t length;
  if (!String_Length(name, kMaxPath, &length)) {
    return OndelLog(kErrStringLength, kInitJob, "failed to length %s = %s len = %zu", field, name,
                    length);
  }
  copy = name;
  return kOk;
}

// Copies the names and records that the job keeps from the caller's structures. The cache is built
// from the caller's own record, in which src_format is still the one before widening.
ERR_CODE COndel::KeepRecords(const PRTSTRUCT3& prt, const ONDELOPT& option) {
  JobParts& parts = *m_parts;
  if (const ERR_CODE code = KeepName("lpszVRB_File", prt.lpszVRB_File, parts.data_file_name)) {
    return code;
  }
  if (const ERR_CODE code =
          KeepName("lppszRsc_File[0]", option.lppszRsc_File[0], parts.resource_path)) {
    return code;
  }
  RecordCache& cache = parts.cache.emplace(prt);
  // Job data is optional; its absence is no failure.
  if (prt.lpJobData != nullptr && !cache.bCachesJOBDATA(*prt.lpJobData)) {
    return OndelLog(m_result = kErrStringLength, kInitJob, "failed to bCachesJOBDATA");
  }
  return kOk;
}

// Only language 2 needs the options here, for the file name of its weave binding.
ERR_CODE COndel::InitLanguage(const ONDELOPT& option) {
  switch (m_language) {
    case CommandLanguage::kQrsl3:
      return InitJob_QRSL3();
    case CommandLanguage::kRaster:
      return InitJob_QRSLR();
    case CommandLanguage::kPage:
      return InitJob_QPAGE();
    default:
      return InitJob_QRSL2(option);
  }
}

// Each part is made from the one before: the encode buffer needs the commands, and the generator
// needs both. Swapping the steps would dereference a null pointer.
ERR_CODE COndel::InitJob_QRSL3() {
  return Catching(kInitQrsl3, "failed to COndel::InitJob_QRSL3()", kErrInternal, [&] {
    m_parts->commands = CommandsOfRevision(mode());
    if (!m_parts->commands) {
      return OndelLog(kErrInternal, kInitQrsl3, "Error:CQRSL3V1 TargetVer = %d", info().TargetVer);
    }
    m_parts->encode_buffer = BufferOfEncoding(*m_parts);
    if (!m_parts->encode_buffer) {
      return OndelLog(kErrInternal, kInitQrsl3, "Error:CEncodeBuffer EncodeMode = %d",
                      info().EncodeMode);
    }
    return Checked(CreateMWCmd(), kInitQrsl3, "CreateMWCmd");
  });
}

// The generator waits for the first page: banding correction must be started before it.
ERR_CODE COndel::InitJob_QRSL2(const ONDELOPT& option) {
  // The head byte and the unit are checked before the weave is built from the setup, so a bad
  // record fails the start without creating it.
  return Catching(kInitQrsl2, "failed to COndel::InitJob_QRSL2()", kErrInternal, [&] {
    m_parts->weave_binding = std::make_unique<CIRACDLL>(option.lpszMW_File);
    tagIRACINITSTRUCT setup = WeaveSetup(*m_parts);
    if (const ERR_CODE code = ReadHeadByte(setup.head_byte)) return code;
    if (const ERR_CODE code = RequireUnit(kInitQrsl2)) return code;
    m_parts->weave = std::make_unique<CMWOutput>(setup);
    return Checked(m_parts->weave->irac().StartJob(), kInitQrsl2, "CMWOutput::StartJob");
  });
}

// The prologue sends the weave resource as it is stored, so whatever the printer would get must
// be sound before the document starts.
ERR_CODE COndel::CheckWeaveResource() {
  // The raster language skips the check, and a resource that is not there passes it.
  if (m_language == CommandLanguage::kRaster) return kOk;
  const Resource stored = m_parts->links->GetResource(kWeaveModesResource, kWeaveResourceType);
  if (!stored) return kOk;
  if (const ERR_CODE code = CheckStoredWeaveResource(stored.bytes())) {
    return OndelLog(code, kInitJob, "the weave resource cannot be sent");
  }
  return kOk;
}

// The first element of lpData is a length and the byte itself follows it. A length of 1 stores
// that byte; a length of 0, or no head record at all, leaves `head_byte` as the setup had it; a
// length of 2 or more is refused. Null data is refused only when wCount is 1.
ERR_CODE COndel::ReadHeadByte(uint8_t& head_byte) {
  constexpr const char* kIllegal = "illegal parameter m_lpCPrtMode->m_PRTStruct.lpHeadInfo";
  const HEADINFO* head = prt().lpHeadInfo;
  if (head == nullptr) return kOk;
  if (head->lpData == nullptr) {
    return head->wCount == 1 ? OndelLog(kErrWeaveSetup, kInitQrsl2, "%s", kIllegal) : kOk;
  }
  const int length = head->lpData[0];
  if (length > 1) return OndelLog(kErrWeaveSetup, kInitQrsl2, "%s Length = %d", kIllegal, length);
  if (length == 1) head_byte = head->lpData[1];
  return kOk;
}

ERR_CODE COndel::RequireUnit(const char* function) {
  if (info().ModeData.wIRACUnit != kUnset) return kOk;
  return OndelLog(kErrWeaveSetup, function,
                  "illegal parameter m_lpCPrtMode->m_PRTInfo.ModeData.wIRACUnit");
}

// Languages 3, page and raster come here from InitJob(); language 2 comes later, with its first
// page.
ERR_CODE COndel::CreateMWCmd() {
  const Target target = TargetOf(m_language, info());
  const auto* choice = std::ranges::find_if(kGenerators, [&](const GeneratorChoice& known) {
    return known.language == m_language && known.target == target.device;
  });
  // kErrFailed is one of the codes that Printing() does not note as a page's failure as long as
  // nothing has been sent.
  if (choice == std::end(kGenerators)) {
    return OndelLog(kErrFailed, "COndel::CreateMWCmd()", "%s TargetDevice %d is not supported",
                    target.language_name, target.device);
  }
  m_parts->generator = choice->make(*m_parts);
  // Only language 2 has a weave, and it must exist by now because the generator takes its two
  // margins from it.
  if (m_parts->weave) {
    const IRACS_VALUE& margins = m_parts->weave->irac().margins();
    m_parts->generator->SetMarginValue(margins.margin1, margins.margin2);
  }
  return m_result;
}

}  // namespace kvcg
