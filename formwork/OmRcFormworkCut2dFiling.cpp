// The 2D formwork image's filing. Its pieces travel only through copy
// filers, and are read item by item: no count of the stream sizes anything.
#include "formwork/OmRcFormworkCut2d.h"

#include "core/DxfCodes.h"
#include "formwork/OmRcOwner.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"

#include <memory>
#include <string>

namespace {

// Stands ahead of the version in the binary form. The reader takes it off the stream to stay in
// step with the writer.
constexpr Adesk::UInt32 kClassMark = 23;
// The reader accepts this value alone. As it is 0 and the field is unsigned, a differing version
// can only be a higher one, hence eNewerDataVersion.
constexpr Adesk::UInt32 kClassVersion = 0;
// The DXF writer and reader share this marker, and reading fails when it is not found.
constexpr const ACHAR* kSubclassName = L"OmRcFormworkCut2d";

} // namespace

Acad::ErrorStatus OmRcFormworkCut2d::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // The binary form has no field tags. dwgInFields must read in exactly this order and with the
    // same types, so a change here needs the same change there.
    filer->writeUInt32(kClassMark);
    filer->writeUInt32(version);
    // The source cut is a soft reference and the cut view a hard one, so only the view is kept
    // from being purged by this image.
    filer->writeSoftPointerId(source);
    filer->writePoint3d(origin);
    filer->writeVector3d(xAxis);
    filer->writeVector3d(yAxis);
    filer->writeVector3d(zAxis);
    filer->writeVector3d(scaling);
    filer->writeHardPointerId(cutView);
    // Other filers get the references and the geometry of the system alone. A copy also gets the
    // point counts, so that it can split the host's indices before it is asked for points itself.
    if (filer->filerType() == AcDb::kCopyFiler) {
        filer->writeUInt32(static_cast<Adesk::UInt32>(piecePointCounts.length()));
        for (const int count : piecePointCounts)
            filer->writeUInt32(static_cast<Adesk::UInt32>(count));
        filer->writeUInt32(static_cast<Adesk::UInt32>(pieces.length()));
        for (const AcDbEntity* piece : pieces) {
            // The class name goes first because the reader has to create the piece before that
            // piece can read its own fields.
            filer->writeString(piece->isA()->name());
            piece->dwgOutFields(filer);
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::dwgInFields(AcDbDwgFiler* filer) {
    // An id translation pass may run on an image that is not open for write, so the check is left
    // out for it.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    // Tested before the geometry is read, so a refused version leaves the origin, axes and ids as
    // they were.
    if (version != kClassVersion)
        return Acad::eNewerDataVersion;
    AcDbSoftPointerId sourceRead;
    filer->readSoftPointerId(&sourceRead);
    source = sourceRead;
    filer->readPoint3d(&origin);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    filer->readVector3d(&zAxis);
    filer->readVector3d(&scaling);
    AcDbHardPointerId cutViewRead;
    filer->readHardPointerId(&cutViewRead);
    cutView = cutViewRead;
    if (filer->filerType() != AcDb::kCopyFiler)
        return Acad::eOk;
    clearPieces();
    Adesk::UInt32 countsGiven = 0;
    filer->readUInt32(&countsGiven);
    AcDbIntArray counts(0, 8);
    for (Adesk::UInt32 i = 0; i < countsGiven; ++i) {
        Adesk::UInt32 count = 0;
        // A stream that ends early stops the loop at the first failed read, however large the
        // count it gave.
        if (filer->readUInt32(&count) != Acad::eOk)
            return Acad::eNewerDataVersion;
        counts.append(static_cast<int>(count));
    }
    // A count of zero leaves piecePointCounts as it stands.
    if (countsGiven != 0)
        piecePointCounts = counts;
    Adesk::UInt32 pieceCount = 0;
    filer->readUInt32(&pieceCount);
    for (Adesk::UInt32 i = 0; i < pieceCount; ++i) {
        ACHAR* name = nullptr;
        filer->readString(&name);
        // Owns the string that readString handed over, so it is released in each round and on the
        // early return too.
        const std::unique_ptr<ACHAR[]> held(name);
        AcDbEntity* piece = OmRcOwner::createPiece(name);
        // An unknown class name gives a null piece. Either failure drops the pieces read so far as
        // well, so the image never keeps part of a list.
        if (piece == nullptr || piece->dwgIn(filer) != Acad::eOk) {
            delete piece;
            clearPieces();
            return Acad::eNewerDataVersion;
        }
        pieces.append(piece);
    }
    return Acad::eOk;
}

std::wstring OmRcFormworkCut2d::heldValueFault() const {
    // The base class's result goes in first and this class's values follow. The two ids are not
    // among the values checked.
    return HeldValues(OmRcEntity::heldValueFault())
        .version(version, kClassVersion)
        .point(L"origin", origin)
        .direction(L"X axis", xAxis)
        .direction(L"Y axis", yAxis)
        .direction(L"Z axis", zAxis)
        .direction(L"scaling", scaling)
        .fault();
}

Acad::ErrorStatus OmRcFormworkCut2d::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // The origin takes code 10, the axes 11 to 13 and scaling 14, matching the cases in
    // dxfInFields. Version and pieces are not written.
    filer->writePoint3d(AcDb::kDxfXCoord, origin);
    filer->writeVector3d(dxfCodeAfter(AcDb::kDxfXCoord, 1), xAxis);
    filer->writeVector3d(dxfCodeAfter(AcDb::kDxfXCoord, 2), yAxis);
    filer->writeVector3d(dxfCodeAfter(AcDb::kDxfXCoord, 3), zAxis);
    filer->writeVector3d(dxfCodeAfter(AcDb::kDxfXCoord, 4), scaling);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, source);
    filer->writeObjectId(AcDb::kDxfHardPointerId, cutView);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcFormworkCut2d::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // Items are told apart by code, not by order. A member whose code does not occur keeps its
    // value, and unknown codes are passed over.
    while (!filer->atEOF()) {
        resbuf item{};
        if (filer->readItem(&item) != Acad::eOk)
            break;
        switch (item.restype) {
        case AcDb::kDxfXCoord:
            origin = db::pointOf(item);
            break;
        case AcDb::kDxfXCoord + 1:
            xAxis = db::vectorOf(item);
            break;
        case AcDb::kDxfXCoord + 2:
            yAxis = db::vectorOf(item);
            break;
        case AcDb::kDxfXCoord + 3:
            zAxis = db::vectorOf(item);
            break;
        case AcDb::kDxfXCoord + 4:
            scaling = db::vectorOf(item);
            break;
        // The two references share one branch and differ by code: soft for the source cut, hard
        // for the cut view. A handle that gives no id ends the reading there.
        case AcDb::kDxfSoftPointerId:
        case AcDb::kDxfHardPointerId: {
            AcDbObjectId id;
            if (acdbGetObjectId(id, item.resval.rlname) != Acad::eOk)
                return filer->filerStatus();
            (item.restype == AcDb::kDxfSoftPointerId ? source : cutView) = id;
            break;
        }
        default:
            break;
        }
    }
    return filer->filerStatus();
}
