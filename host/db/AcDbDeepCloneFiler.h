// The host's deep-clone filer: an in-memory binary stream whose ids stay in
// the filer instead of the stream. Callers can rely on: every reader, writer
// and dwgVersion is virtual, so a subclass may replace any of them (and add
// its own readBytes/writeBytes with a 32-bit count beside the host's); an id
// is filed as the byte 0 for the null id, or the byte 0xFF followed by a
// UInt32 index into the filer's own id table; every non-null id written as
// an ownership id joins the owned-object queue once, in the order met.
#pragma once

#include "host/db/DwgMemoryFiler.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

class AcDbDeepCloneFiler : public DwgMemoryFiler {
    ACRX_DECLARE_MEMBERS(AcDbDeepCloneFiler);

    AcDbDeepCloneFiler();

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;

    /// Takes the next object of the owned-object queue; false when none is left.
    virtual bool getNextOwnedObject(AcDbObjectId& id);
    virtual bool moreOwnedObjects() const;

    static constexpr Adesk::UInt8 kNullIdMark = 0;
    static constexpr Adesk::UInt8 kIdMark = 0xFF;

private:
    Acad::ErrorStatus readTableId(AcDbObjectId* id);
    Acad::ErrorStatus writeTableId(const AcDbObjectId& id);
    void queueOwned(const AcDbObjectId& id);

    std::vector<AcDbObjectId> idTable;
    std::map<AcDbObjectId, Adesk::UInt32> tableIndex;
    std::deque<AcDbObjectId> ownedQueue;
    std::set<AcDbObjectId> everQueued;
};
