// Saving and opening whole drawings in tests: both forms, through real files
// in a folder of the test's own.
#pragma once

#include "host/rx/AcadErrorStatus.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AcDbDatabase;

namespace omrc::test {

/// The two forms a drawing is saved in.
enum class DrawingForm { container, dxf };

/// Both forms, the container first: what a test over the forms runs.
inline constexpr DrawingForm kBothDrawingForms[] = {DrawingForm::container, DrawingForm::dxf};

/// "container" or "dxf", for test names and traces.
const char* formName(DrawingForm form);

/// The name of a test suite's form parameter (gtest's TestParamInfo): its
/// formName.
template <class ParamInfo> std::string formTestName(const ParamInfo& info) {
    return formName(info.param);
}

/// Saves `db` to `path` (saveAs or dxfOut); answers the status.
Acad::ErrorStatus trySaveDrawing(AcDbDatabase& db, DrawingForm form,
                                 const std::filesystem::path& path);

/// Saves `db` to `path` (saveAs or dxfOut); the test fails with the
/// database's message when the save does. Answers the file's bytes.
std::vector<uint8_t> saveDrawing(AcDbDatabase& db, DrawingForm form,
                                 const std::filesystem::path& path);

/// Reads `path` (readDwgFile or dxfIn) into a new database made as a side
/// database is (no default drawing, no document). `status` receives the
/// read's status; without it the test fails when the read does.
std::unique_ptr<AcDbDatabase> openDrawing(DrawingForm form, const std::filesystem::path& path,
                                          Acad::ErrorStatus* status = nullptr);

/// Save, open and save again in one form.
struct DrawingRoundTrip {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    /// The drawing a settled round trip started from; kept until `reopened`
    /// is gone.
    std::unique_ptr<AcDbDatabase> settledFrom;
    std::unique_ptr<AcDbDatabase> reopened;
};
DrawingRoundTrip roundTripDrawing(AcDbDatabase& db, DrawingForm form,
                                  const std::filesystem::path& folder);
/// The round trip of `db` after it went through a file once (in a folder
/// "settled" below `folder`), for drawings built with values filing never
/// makes; `reopened` is null when that first pass fails.
DrawingRoundTrip settledRoundTrip(AcDbDatabase& db, DrawingForm form,
                                  const std::filesystem::path& folder);

/// Saved in one form, opened, saved in the other form, opened and saved in
/// the first form again: `first` and `back` are the same file where
/// neither form holds less than the other.
struct DrawingAcrossForms {
    std::vector<uint8_t> first;
    /// The drawing opened from the other form.
    std::unique_ptr<AcDbDatabase> across;
    std::vector<uint8_t> back;
};
DrawingAcrossForms acrossForms(AcDbDatabase& db, DrawingForm form,
                               const std::filesystem::path& folder);

/// The drawing saved as DXF to `path`, as text to compare across an undo:
/// handles handed out are not handed out again after one, so the value of
/// $HANDSEED is left out, and the records a DXF file needs and the drawing
/// lacks (its BLOCK and ENDBLK records, the tables it has no records of, the
/// dictionaries of groups and layouts with the layouts), which take the
/// handles from the seed on, have theirs written as their distance from the
/// seed; every object of the drawing keeps its own handle.
std::string comparableDxf(AcDbDatabase& db, const std::filesystem::path& path);
/// The same text of DXF bytes saved while the drawing's handle seed was
/// `seed`.
std::string comparableDxfText(const std::vector<uint8_t>& bytes, uint64_t seed);

/// The offsets of a container's object records, in the order they stand.
std::vector<size_t> containerRecordOffsets(const std::vector<uint8_t>& bytes);
/// The handle of the object record of a container that holds the byte at
/// `offset`; none outside every record.
std::optional<uint64_t> containerRecordHandleAt(const std::vector<uint8_t>& bytes, size_t offset);
/// Puts a container's checksum right again after its content was changed,
/// so that a damage reaches the reader behind the checksum.
void resignContainer(std::vector<uint8_t>& bytes);
/// The bytes of the object record of `handle` in a container; none without
/// such a record.
std::vector<uint8_t> containerRecord(const std::vector<uint8_t>& bytes, uint64_t handle);
/// The container without the object record of `handle`, its count of
/// records and checksum put right; unchanged without such a record.
std::vector<uint8_t> withoutContainerRecord(std::vector<uint8_t> bytes, uint64_t handle);
/// Where the own stream of the object of `handle` (what its dwgOut wrote)
/// stands in a container: its offset and length; nothing without such a
/// record.
std::optional<std::pair<size_t, size_t>> containerObjectStream(const std::vector<uint8_t>& bytes,
                                                               uint64_t handle);
/// The container with the `count` bytes at `offset` of that object's stream
/// replaced by `replacement`, the stream's and the content's lengths and the
/// checksum put right; empty without such a record or bytes.
std::vector<uint8_t> withContainerStreamBytes(std::vector<uint8_t> bytes, uint64_t handle,
                                              size_t offset, size_t count,
                                              const std::vector<uint8_t>& replacement);
/// The DXF text without the record whose handle (group 5 after its type) is
/// `handle`; unchanged without such a record.
std::string withoutDxfRecord(const std::string& text, const std::string& handle);

/// The bytes of a file; empty when it cannot be read.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

/// What an independent reader (ezdxf, from Debian's own python) prints when
/// it opens and audits the DXF file at `path`: the audit's counts and
/// messages, then a line for each model-space entity, object and class.
std::string ezdxfAuditOf(const std::filesystem::path& path);

/// What Debian's own python (the one with python3-ezdxf) prints, errors
/// included, when it runs the script `tests/host/db/<script>` with
/// `arguments` (paths need no quoting beyond a single quote's absence).
std::string runEzdxfScript(const std::string& script, const std::vector<std::string>& arguments);

} // namespace omrc::test
