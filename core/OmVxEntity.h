// The root of the system's entities, and the filing of id arrays and DXF byte
// blocks that every persistent class of the system uses.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectId.h"

class AcDbAuditInfo;
class AcDbDwgFiler;
class AcDbDxfFiler;

/// The base of every entity class of the system (through OmRcEntity and
/// OmShEntity: placements, rows, cuts, cut views, formworks, summaries,
/// descriptions). It holds no data; it adds its level's two header words to
/// the DWG stream and the operations that other product modules call by slot
/// position, so the order of the own virtual operations below is fixed.
///
/// Every concrete class must answer the host's drawing, filing, audit,
/// save-as, listing, snap, transform, explode, grip, stretch and extents
/// operations itself: they are pure here. The four filing operations are pure
/// and have bodies: a subclass overrides them and calls its direct base's body
/// first.
class OmVxEntity : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(OmVxEntity);

    /// How an id array is filed: the DWG filer operation and the DXF group
    /// used for each id. Each array's kind is fixed by the class filing it.
    static constexpr int kHardPointerIds = 0;   // 340
    static constexpr int kSoftPointerIds = 1;   // 330
    static constexpr int kHardOwnershipIds = 2; // 360
    static constexpr int kSoftOwnershipIds = 3; // 350

    /// The bytes of one DXF binary chunk (group 310) of a byte block.
    static constexpr Adesk::UInt32 kBinaryChunkSize = 127;

    OmVxEntity() = default;
    ~OmVxEntity() override = default;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override = 0;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override = 0;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override = 0;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override = 0;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override = 0;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override = 0;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override = 0;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override = 0;

    // Own virtual operations, in slot order.

    // The first four as OmVxObject's.
    virtual Adesk::Int32 capabilityA(void* argument) = 0;
    virtual Adesk::Int32 capabilityB(void* argument) = 0;
    virtual void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) = 0;
    virtual void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) = 0;
    /// The text of one of the entity's values for a placeholder: 0 when a text
    /// was given in *text. Every override hands out a new text made with
    /// new ACHAR[], which the caller owns and frees with delete[]; any other
    /// answer leaves *text as it was. By default there is none: answers 1.
    virtual Adesk::Int32 getPlaceholderValue(unsigned int valueCode, ACHAR** text);
    /// Answers 1.
    virtual Adesk::Int32 capabilityC(void* first, void* second);

    // Id arrays. A class keeps each array as a heap AcDbObjectIdArray or a
    // null pointer; a null pointer is written as the count 0. The readers put
    // a new array in the place of the caller's (deleting the old one) and never
    // trust the stored count: a count the stream cannot hold ends the read with
    // the filer's error status.

    /// UInt32 count, then each id with the kind's filer operation. A file
    /// lists no erased object: a file filer leaves their ids out.
    static Acad::ErrorStatus dwgOutIdArray(const AcDbObjectIdArray* ids, AcDbDwgFiler* filer,
                                           int kind);
    /// What a reader does with a null id: one that names no object of the
    /// drawing, or a null handle.
    enum class NullIds {
        /// Dropped, as the DWG reader drops them, so that a drawing read
        /// from DXF holds the same array after a save and an open in either
        /// form.
        dropped,
        /// Kept in their place, for an array whose places pair it with
        /// something else.
        kept,
    };
    /// Reads the DWG form; null ids as `nullIds` says.
    static Acad::ErrorStatus dwgInIdArray(AcDbObjectIdArray** ids, AcDbDwgFiler* filer, int kind,
                                          NullIds nullIds = NullIds::dropped);
    /// Group 90 with the count, then one group of the kind per id. A file
    /// filer writes an erased object's id as the reader of `nullIds` reads
    /// it back: left out where null ids are dropped, null where they are kept.
    static Acad::ErrorStatus dxfOutIdArray(const AcDbObjectIdArray* ids, AcDbDxfFiler* filer,
                                           int kind, NullIds nullIds = NullIds::dropped);
    /// Reads the DXF form; null ids as `nullIds` says. A count or id group
    /// with another code is pushed back and answers eUnexpectedDxfGroupPushedBack
    /// (51); for the count group the caller's array stays as it was.
    static Acad::ErrorStatus dxfInIdArray(AcDbObjectIdArray** ids, AcDbDxfFiler* filer, int kind,
                                          NullIds nullIds = NullIds::dropped);
    /// Takes the null ids a reader of `NullIds::kept` left out of `ids` and
    /// answers how many there were: a file read by a file filer names by a
    /// null id an object the file lacks.
    static int dropNullIds(AcDbObjectIdArray& ids);

    // Byte blocks in DXF.

    /// Group 90 with the length, then the bytes in 310 chunks of 127 bytes and
    /// one chunk of the rest; a length of 0 (or no bytes) is the 90 group alone.
    static void dxfOutBinary(AcDbDxfFiler* filer, const void* bytes, Adesk::UInt32 length);
    /// Reads a block into a new[] buffer that the caller frees with delete[]
    /// and answers its length. A first item that is not group 90 answers 0
    /// and leaves *bytes alone; otherwise the old buffer is deleted and a
    /// length of 0 leaves null. A missing or wrong last (shorter) chunk leaves
    /// zeros in its place. A missing or wrong full chunk, or a stream that
    /// ends inside the block, answers 0 with a null buffer and leaves the
    /// filer failed, so no buffer larger than the stream is ever allocated.
    static Adesk::UInt32 dxfInBinary(AcDbDxfFiler* filer, Adesk::UInt8** bytes);

protected:
    void subList() const override = 0;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override = 0;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override = 0;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override = 0;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override = 0;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override = 0;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override = 0;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override = 0;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override = 0;
};
