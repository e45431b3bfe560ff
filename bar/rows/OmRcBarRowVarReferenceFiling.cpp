// The variable bar row's record in the DWG and DXF formats.
//
// After the row's record: the guide-curve mode, then for each list its curve
// states and one curve per entry. A 3D curve files its vertex positions; a
// planar curve files its image, the bytes it writes of itself into an
// id-free copy stream, with its layer and linetype beside it in DWG.
//
// Every count comes from the file, so no count sizes memory before the
// stream has shown it holds that much: states, points and image bytes are
// taken one item at a time, and a DXF curve beyond the entries its list
// announced ends the read.
#include "bar/rows/OmRcBarRowVarReference.h"

#include "core/DxfCodes.h"
#include "core/EmbeddedObjectFiling.h"
#include "core/PolylineUtilities.h"
#include "core/ReadFailure.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/HeldValues.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Written ahead of this class's groups and tested by dxfInFields before it reads them, so changing
// the text makes rows in existing DXF files unreadable.
constexpr const ACHAR* kSubclassName = L"OmRcBarRowVarReference";

// Each of these codes is a case label in the switch of dxfInFields, so two equal codes would not
// compile. They are also the file format: a changed code leaves the groups of existing files
// unrecognised.
constexpr AcDb::DxfCode kDxfMode = AcDb::kDxfInt16;
constexpr AcDb::DxfCode kDxfFirstCount = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/1);
constexpr AcDb::DxfCode kDxfFirstState = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/2);
constexpr AcDb::DxfCode kDxfSecondCount = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/3);
constexpr AcDb::DxfCode kDxfSecondState = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/4);
constexpr AcDb::DxfCode kDxfFirstPointCount = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/5);
constexpr AcDb::DxfCode kDxfSecondPointCount = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/6);
constexpr AcDb::DxfCode kDxfFirstPoint = AcDb::kDxfXCoord;
constexpr AcDb::DxfCode kDxfSecondPoint = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/1);
constexpr AcDb::DxfCode kDxfFirstImageSize = AcDb::kDxfInt32;
constexpr AcDb::DxfCode kDxfSecondImageSize = dxfCodeAfter(AcDb::kDxfInt32, /*step=*/1);

/// The most bytes one binary item holds.
constexpr std::size_t kMostItemBytes = std::numeric_limits<Adesk::UInt16>::max();

/// One list's groups: the codes of its count, states, 3D curves and images.
struct ListCodes {
    AcDb::DxfCode count;
    AcDb::DxfCode state;
    // Opens a 3D curve, followed by that many point groups; a count of zero stands for a whole
    // curve without points.
    AcDb::DxfCode pointCount;
    AcDb::DxfCode point;
    // The byte total of a planar curve's image. It goes ahead of the binary chunks because the
    // reader stops collecting once it has that many bytes.
    AcDb::DxfCode imageSize;
};
// Only the writer goes through these tables. The reader names the codes directly, in its choice of
// list and in its switch, so a new group has to be added there as well.
constexpr ListCodes kFirstCodes{kDxfFirstCount, kDxfFirstState, kDxfFirstPointCount, kDxfFirstPoint,
                                kDxfFirstImageSize};
constexpr ListCodes kSecondCodes{kDxfSecondCount, kDxfSecondState, kDxfSecondPointCount,
                                 kDxfSecondPoint, kDxfSecondImageSize};

// The writers walk a list by its states, so a list with fewer curves than states gives null for
// the missing entries instead of reading past the end.
AcDbCurve* curveAt(const AcArray<AcDbCurve*>& curves, int index) {
    return index < curves.length() ? curves[index] : nullptr;
}

/// A simple open 3D polyline through the points.
AcDb3dPolyline* polylineThrough(const AcGePoint3dArray& points) {
    // The caller owns the result; the readers hand it straight to a curve list.
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, Adesk::kFalse);
}

/// The guide-curve mode in the words of the statement: 0 or 1; "" for one
/// this code reads.
std::wstring guideModeFault(Adesk::Int16 mode) {
    return HeldValues()
        .count(L"guide-curve mode", mode, OmRcBarRowVarReference::kPlanarCurves,
               OmRcBarRowVarReference::k3dCurves)
        .fault();
}

/// The states and curves of one list in the words of the statement.
void holdGuideList(HeldValues& held, const AcArray<int>& states,
                   const AcArray<AcDbCurve*>& curves) {
    for (int state : states)
        held.count(L"guide curve state", state, OmRcBarRowVarReference::kFirstList,
                   OmRcBarRowVarReference::kNoCurve);
    // The form is chosen by each curve's own type, not by the guide mode, so a planar curve gets
    // the planar check whatever the mode says.
    for (const AcDbCurve* curve : curves) {
        if (!held.isHeld())
            return;
        if (const AcDbPolyline* planar = AcDbPolyline::cast(curve)) {
            if (std::wstring fault = OmRcBarRowReference::planarCurveFault(L"guide curve", *planar);
                !fault.empty())
                held.holds(false, fault);
            continue;
        }
        AcGePoint3dArray points;
        get3dPolylinePoints(AcDb3dPolyline::cast(curve), &points);
        for (const AcGePoint3d& point : points)
            held.point(L"guide curve point", point);
    }
}

} // namespace

// DWG.

Acad::ErrorStatus OmRcBarRowVarReference::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcBarRowReference::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // The mode goes first because the form of every entry after it depends on it: vertex positions
    // for 3D curves, an embedded object with two ids for planar ones.
    filer->writeInt16(guideMode);
    // Stands in for the path of a row that has none. It is declared outside the lambda because
    // rowPath may point at it until both lists are written.
    const AcDbPolyline empty;
    const AcDbPolyline* rowPath = path != nullptr ? path.get() : &empty;
    const auto writeList = [&](const AcArray<int>& states, const AcArray<AcDbCurve*>& curves) {
        // The number of states serves as the count for the curves too. With two planar entries the
        // stream holds 2, both states, then twice an embedded object, its layer and its linetype.
        filer->writeInt32(states.length());
        for (int state : states)
            filer->writeUInt32(static_cast<Adesk::UInt32>(state));
        for (int i = 0; i < states.length(); ++i) {
            const AcDbCurve* curve = curveAt(curves, i);
            if (guideMode == k3dCurves) {
                AcGePoint3dArray points;
                get3dPolylinePoints(AcDb3dPolyline::cast(curve), &points);
                filer->writeInt32(points.length());
                for (const AcGePoint3d& point : points)
                    filer->writePoint3d(point);
                continue;
            }
            // A planar entry without a curve files the row's path instead, since the reader
            // refuses an image of size zero. Such an entry comes back with a curve, and only its
            // state tells that it is not in use.
            const AcDbEntity* filed = curve != nullptr ? curve : rowPath;
            if (dwgOutEmbeddedObject(filer, filed) != Acad::eOk)
                continue;
            const AcDbObjectId layer = filed->layerId();
            const AcDbObjectId linetype = filed->linetypeId();
            // A curve without a layer or linetype of its own files the row's, and dwgInFields
            // falls back the same way on a null id.
            filer->writeHardPointerId(layer.isNull() ? layerId() : layer);
            filer->writeHardPointerId(linetype.isNull() ? linetypeId() : linetype);
        }
    };
    writeList(firstStates, firstCurves);
    writeList(secondStates, secondCurves);
    return filer->filerStatus();
}

// Reads in exactly the order dwgOutFields writes. A failure returns at once and leaves in the row
// what was read up to then.
Acad::ErrorStatus OmRcBarRowVarReference::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    // The states are appended and the curve pointers overwritten below, so the old contents must
    // go first; otherwise old states would mix with new ones and the old curves would leak.
    releaseGuideCurves();
    if (Acad::ErrorStatus es = OmRcBarRowReference::dwgInFields(filer); es != Acad::eOk)
        return es;
    filer->readInt16(&guideMode);
    // Checked before either list is read, because the mode decides how the following bytes are
    // split into entries.
    if (std::wstring fault = guideModeFault(guideMode); !fault.empty())
        return filer->refuseValue(std::move(fault));

    const auto readList = [&](AcArray<int>& states,
                              AcArray<AcDbCurve*>& curves) -> Acad::ErrorStatus {
        Adesk::Int32 count = 0;
        if (Acad::ErrorStatus es = filer->readInt32(&count); es != Acad::eOk)
            return failedRead(filer, es);
        // A count of 1000000 on a stream that holds three states fails at the fourth read, before
        // the curve list is sized. A negative count runs no pass and leaves the list empty.
        for (Adesk::Int32 i = 0; i < count; ++i) {
            Adesk::UInt32 state = 0;
            if (Acad::ErrorStatus es = filer->readUInt32(&state); es != Acad::eOk)
                return failedRead(filer, es);
            states.append(static_cast<int>(state));
        }
        // The states read show the stream held that many entries.
        curves.setLogicalLength(states.length());
        // A later entry may fail to read and leave the rest of the list unfilled. Null slots keep
        // the cleanup of the row from deleting pointers that were never set.
        for (AcDbCurve*& curve : curves)
            curve = nullptr;
        for (int i = 0; i < curves.length(); ++i) {
            // The writer tests for k3dCurves instead; the two tests agree because the mode check
            // above lets only the two known modes through.
            if (guideMode > kPlanarCurves) {
                Adesk::Int32 points = 0;
                if (Acad::ErrorStatus es = filer->readInt32(&points); es != Acad::eOk)
                    return failedRead(filer, es);
                AcGePoint3dArray read;
                for (Adesk::Int32 k = 0; k < points; ++k) {
                    AcGePoint3d point;
                    if (Acad::ErrorStatus es = filer->readPoint3d(&point); es != Acad::eOk)
                        return failedRead(filer, es);
                    read.append(point);
                }
                curves[i] = polylineThrough(read);
                continue;
            }
            // dwgOutFields files an image even for an entry without a curve, so a size of zero
            // cannot be a valid entry.
            Adesk::UInt32 size = 0;
            if (filer->readUInt32(&size) != Acad::eOk || size == 0)
                return Acad::eNewerDataVersion;
            // Owned here until its layer and linetype are set, so that the early return below
            // frees it; the list takes it over only at the end.
            auto curve = std::make_unique<AcDbPolyline>();
            dwgInEmbeddedBlock(filer, size, curve.get());
            if (filer->filerStatus() != Acad::eOk)
                return Acad::eNewerDataVersion;
            // The layer id comes before the linetype id, as written; both must be read even when
            // null, or the next entry would start at the wrong place.
            AcDbHardPointerId layer;
            AcDbHardPointerId linetype;
            filer->readHardPointerId(&layer);
            curve->setLayer(layer.isNull() ? layerId() : AcDbObjectId(layer), Adesk::kTrue,
                            /*allowHiddenLayer=*/false);
            filer->readHardPointerId(&linetype);
            curve->setLinetype(linetype.isNull() ? linetypeId() : AcDbObjectId(linetype));
            curves[i] = curve.release();
        }
        return Acad::eOk;
    };
    if (Acad::ErrorStatus es = readList(firstStates, firstCurves); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = readList(secondStates, secondCurves); es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

// DXF.

Acad::ErrorStatus OmRcBarRowVarReference::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    OmRcBarRowReference::dxfOutFields(filer);
    // dxfInFields looks for this marker right after the base class has read its groups, so it must
    // come after the base class's output and before the mode.
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(kDxfMode, guideMode);
    const AcDbPolyline empty;
    const AcDbPolyline* rowPath = path != nullptr ? path.get() : &empty;
    const auto writeList = [&](const AcArray<int>& states, const AcArray<AcDbCurve*>& curves,
                               const ListCodes& codes) {
        filer->writeInt16(codes.count, static_cast<Adesk::Int16>(states.length()));
        for (int state : states)
            filer->writeInt16(codes.state, static_cast<Adesk::Int16>(state));
        for (int i = 0; i < states.length(); ++i) {
            const AcDbCurve* curve = curveAt(curves, i);
            if (guideMode == k3dCurves) {
                AcGePoint3dArray points;
                get3dPolylinePoints(AcDb3dPolyline::cast(curve), &points);
                // Goes ahead of the points because the reader uses it to tell where one curve ends
                // and the next begins; the point groups themselves carry no such mark.
                filer->writeInt16(codes.pointCount, static_cast<Adesk::Int16>(points.length()));
                for (const AcGePoint3d& point : points)
                    filer->writePoint3d(codes.point, point);
                continue;
            }
            std::vector<Adesk::UInt8> image;
            if (embeddedImage(filer, curve != nullptr ? curve : rowPath, &image) != Acad::eOk)
                continue;
            filer->writeUInt32(codes.imageSize, static_cast<Adesk::UInt32>(image.size()));
            // The whole image in one item when it fits one, else in as many
            // as it needs, one after another.
            std::size_t at = 0;
            // An image of 150000 bytes goes out as 65535, 65535 and 18930. The test stands at the
            // end so that an empty image still writes one chunk, which readImage expects after
            // every size.
            do {
                const std::size_t piece = std::min(image.size() - at, kMostItemBytes);
                filer->writeBytes(AcDb::kDxfBinaryChunk, image.data() + at, piece);
                at += piece;
            } while (at < image.size());
        }
    };
    writeList(firstStates, firstCurves, kFirstCodes);
    writeList(secondStates, secondCurves, kSecondCodes);
    return filer->filerStatus();
}

// Puts a curve in the next free entry and moves on. It owns the curve from the call on, so a
// refused one is deleted here and the caller must not touch it again. A curve that arrives before
// its list's count is refused too, as the list is still empty.
Acad::ErrorStatus OmRcBarRowVarReference::storeReadCurve(AcArray<AcDbCurve*>& curves, int* next,
                                                         AcDbCurve* curve) {
    std::unique_ptr<AcDbCurve> owned(curve);
    if (*next >= curves.length())
        return Acad::eUnexpectedDxfGroupPushedBack;
    delete curves[*next];
    curves[(*next)++] = owned.release();
    return Acad::eOk;
}

namespace {

/// The image of a planar curve: the 310 item that must follow its size,
/// then further ones while the bytes collected are fewer than the size;
/// bytes beyond it are not taken. 52 when another group (or the end of the
/// object's groups) comes first; that group is pushed back.
Acad::ErrorStatus readImage(AcDbDxfFiler* filer, Adesk::UInt32 size,
                            std::vector<Adesk::UInt8>* bytes) {
    do {
        resbuf item{};
        if (filer->atEOF() || filer->readItem(&item) != Acad::eOk)
            return Acad::eDxfSubclassMissing;
        if (item.restype != AcDb::kDxfBinaryChunk) {
            filer->pushBackItem();
            return Acad::eDxfSubclassMissing;
        }
        const auto* chunk = reinterpret_cast<const Adesk::UInt8*>(item.resval.rbinary.buf);
        // Never more than the bytes still wanted, so the subtraction cannot go below zero. With a
        // size of 100000 and two chunks of 65535, the first is taken whole and the second gives
        // 34465.
        const std::size_t taken =
            std::min<std::size_t>(item.resval.rbinary.clen, size - bytes->size());
        bytes->insert(bytes->end(), chunk, chunk + taken);
    } while (bytes->size() < size);
    return Acad::eOk;
}

} // namespace

// Reads groups until the filer runs out, a read fails or a group is refused. Unlike in DWG, the
// form of a curve follows from its own groups, a point count or an image size, and not from the
// mode.
Acad::ErrorStatus OmRcBarRowVarReference::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    releaseGuideCurves();
    // Kept rather than returned at once, because a missing marker is reported ahead of most errors
    // of the base class.
    const Acad::ErrorStatus base = OmRcBarRowReference::dxfInFields(filer);
    // A row its reader leaves out stops before this class's marker.
    if (base == Acad::eUndrawableFileValue)
        return base;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // A row part the stream held but that could not be a row fails the read
    // even while the filer itself is sound.
    if (base != Acad::eOk)
        return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : base;

    // Where the reading of one list stands. The two references are the row's own arrays, so
    // whatever is read is in the row even when a later group fails.
    struct Reading {
        AcArray<int>& states;
        AcArray<AcDbCurve*>& curves;
        // The entry the next finished curve goes to; storeReadCurve advances it.
        int next = 0;
        // The points the current 3D curve should have. While it is zero, stray point groups are
        // ignored.
        int announced = 0;
        AcGePoint3dArray points;
    };
    Reading first{firstStates, firstCurves, 0, 0, {}};
    Reading second{secondStates, secondCurves, 0, 0, {}};
    // Makes one empty slot per announced curve. The count comes from a 16-bit group, so it asks
    // for 32767 slots at most. A repeated count drops the curves read so far and starts again at
    // the first entry.
    const auto sizeList = [](Reading& list, int count) {
        if (count < 0)
            return Acad::eUnexpectedDxfGroupPushedBack;
        deleteGuideCurves(list.curves);
        list.curves.setLogicalLength(count);
        for (AcDbCurve*& curve : list.curves)
            curve = nullptr;
        list.next = 0;
        return Acad::eOk;
    };
    Acad::ErrorStatus status = Acad::eOk;
    while (status == Acad::eOk && !filer->atEOF()) {
        resbuf item{};
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
            return failedRead(filer, es);
        // The mode and unknown groups fall to the first list as well, which does no harm because
        // their cases do not use it.
        Reading& list = item.restype == kDxfSecondCount || item.restype == kDxfSecondState ||
                                item.restype == kDxfSecondPointCount ||
                                item.restype == kDxfSecondPoint ||
                                item.restype == kDxfSecondImageSize
                            ? second
                            : first;
        switch (item.restype) {
        case kDxfMode:
            guideMode = item.resval.rint;
            if (std::wstring fault = guideModeFault(guideMode); !fault.empty())
                status = filer->refuseValue(std::move(fault));
            break;
        case kDxfFirstCount:
        case kDxfSecondCount:
            status = sizeList(list, item.resval.rint);
            break;
        case kDxfFirstState:
        case kDxfSecondState:
            // Not checked against the count here; the comparison after the loop does that, so
            // states may come before or after their count.
            list.states.append(item.resval.rint);
            break;
        case kDxfFirstPointCount:
        case kDxfSecondPointCount:
            list.announced = item.resval.rint;
            list.points.setLogicalLength(0);
            // A curve without points still takes its entry.
            if (list.announced == 0)
                status = storeReadCurve(list.curves, &list.next, polylineThrough(list.points));
            break;
        case kDxfFirstPoint:
        case kDxfSecondPoint:
            // With 3 points announced, the third completes the curve and stores it. A fourth finds
            // 3 < 3 false and is ignored, as the collected points stay until the next point count
            // clears them.
            if (list.points.length() < list.announced) {
                list.points.append(
                    {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]});
                if (list.points.length() == list.announced)
                    status = storeReadCurve(list.curves, &list.next, polylineThrough(list.points));
            }
            break;
        case kDxfFirstImageSize:
        case kDxfSecondImageSize: {
            std::vector<Adesk::UInt8> image;
            // Consumes the binary chunks as well, so the loop goes on with the group after the
            // image. On failure the status ends the loop.
            status = readImage(filer, static_cast<Adesk::UInt32>(item.resval.rlong), &image);
            if (status != Acad::eOk)
                break;
            auto curve = std::make_unique<AcDbPolyline>();
            loadEmbeddedImage(filer, image.data(), image.size(), curve.get());
            status = storeReadCurve(list.curves, &list.next, curve.release());
            break;
        }
        default:
            // The group belongs to someone else, so it is put back for the next reader, and the
            // status returned tells the caller so.
            filer->pushBackItem();
            status = Acad::eUnexpectedDxfGroupPushedBack;
            break;
        }
    }
    if (status != Acad::eOk)
        return status;
    // Compares the announced slots with the states received, not with the curves read, so an entry
    // may remain null. On a mismatch both lists are dropped, since the rest of the class pairs
    // states and curves by index.
    if (firstStates.length() != firstCurves.length() ||
        secondStates.length() != secondCurves.length()) {
        releaseGuideCurves();
        return Acad::eNewerDataVersion;
    }
    return filer->filerStatus();
}

// Starts from the base row's own finding, then adds the mode and the two lists, so one call covers
// every value the record files for this class and its base.
std::wstring OmRcBarRowVarReference::heldValueFault() const {
    HeldValues held(OmRcBarRowReference::heldValueFault());
    if (std::wstring fault = guideModeFault(guideMode); !fault.empty())
        held.holds(false, fault);
    holdGuideList(held, firstStates, firstCurves);
    holdGuideList(held, secondStates, secondCurves);
    return std::move(held).fault();
}
