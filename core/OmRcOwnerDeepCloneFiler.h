// The copy filer of embedded objects: a stream that carries no object ids.
#pragma once

#include "host/db/AcDbDeepCloneFiler.h"

class AcDbDxfFiler;

/// An in-memory deep-clone stream into which an entity files a host object it
/// embeds (an owner entity's drawing pieces, a bar row's path), so the bytes
/// can travel inside the entity's own data. No id is carried: each id is
/// written as the single byte 0 and read back as the null id, so the block can
/// be loaded into any drawing and any object. The filer reports the format
/// version of the outer stream it was made from. Used as an automatic object.
class OmRcOwnerDeepCloneFiler : public AcDbDeepCloneFiler {
public:
    /// Takes the version of the DWG stream the block goes into or comes from.
    explicit OmRcOwnerDeepCloneFiler(AcDbDwgFiler* outer);
    /// The same for a DXF stream.
    explicit OmRcOwnerDeepCloneFiler(AcDbDxfFiler* outer);

    Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& version,
                                 AcDb::MaintenanceReleaseVersion& maintenance) const override;

    /// True when the outer stream is a drawing file's: what an embedded
    /// object keeps only as a cache of its last query stays out of it.
    bool isIntoDrawingFile() const { return intoDrawingFile; }

    /// One byte 0; nothing joins the owned-object queue.
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;

    /// One byte, and 4 more after the byte 0xFF (a host deep-clone id); the id
    /// is always null.
    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;

    using AcDbDeepCloneFiler::readBytes;
    using AcDbDeepCloneFiler::writeBytes;
    /// The host's raw byte transfer with a 32-bit count.
    virtual Acad::ErrorStatus readBytes(void* buffer, Adesk::UInt32 count);
    virtual Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UInt32 count);

private:
    template <class OuterFiler> void takeVersionOf(const OuterFiler* outer);
    Acad::ErrorStatus skipId(AcDbObjectId* id);
    Acad::ErrorStatus writeNoId();

    Adesk::Int32 drawingVersion = AcDb::kDHL_CURRENT;
    Adesk::Int32 maintenanceVersion = AcDb::kMReleaseCurrent;
    bool intoDrawingFile = false;
};
