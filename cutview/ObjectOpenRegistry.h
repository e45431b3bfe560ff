// The objects opened while the cut views are brought up to date at the end
// of a command: each opened once and handed to every later caller.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class AcDbObject;
class AcRxClass;
class Miradex;
class OmRcBarCut;
class OmRcBarDefinition;
class OmRcBarReference;
class OmRcFormworkCut;
class OmShBarDescription;
class OmShBarRowDimension;
class OmVxEntity;

/// One object held open by the registry.
struct OpenObjectEntry {
    AcDbObject* object = nullptr;
    AcDbObjectId id;
    /// 0 read, 1 write, 2 notify.
    Adesk::Int32 openMode = 0;
    bool openErased = false;
    /// How the object reached its present mode (ObjectOpenRegistry::State).
    Adesk::Int32 state = 0;
    /// From upgradeFromNotify, given back to downgradeToNotify.
    Adesk::Boolean wasWritable = Adesk::kFalse;
    /// What the layer manager noted when it unlocked the entity's layer.
    Adesk::Int32 layerLockState = 0;
    /// The layer unlocked so the entity could be written; null for none.
    AcDbObjectId layerId;

    bool operator==(const OpenObjectEntry& other) const { return id == other.id; }
};

/// Opens each object at most once and hands the same open object to every
/// later caller, upgrading it in place when a caller needs write. An entity
/// on a locked layer is written with its layer unlocked for as long as it
/// stays registered. The registry owns its entries, not the objects: an
/// object leaves it only by being closed.
class ObjectOpenRegistry {
public:
    /// How a caller got its object; given back to ungetObject.
    enum State : Adesk::Int32 {
        kOpened = 1,
        kShared = 2,
        kUpgradedFromRead = 3,
        kTakenAsWritable = 4,
        kUpgradedFromNotify = 5,
    };

    ObjectOpenRegistry() = default;
    ObjectOpenRegistry(const ObjectOpenRegistry&) = delete;
    ObjectOpenRegistry& operator=(const ObjectOpenRegistry&) = delete;
    ~ObjectOpenRegistry() = default;

    /// Hands out the object of `id`, of `aClass` or below it, open in at
    /// least `mode`, registering it when it is new; `state` tells how it was
    /// obtained. eInvalidInput for an invalid id, eNotThatKindOfClass for a
    /// registered object of another class, eOnLockedLayer when an object on
    /// a locked layer cannot be written, else the host's status. A failure
    /// registers nothing.
    Acad::ErrorStatus getObject(AcDbObject*& object, const AcRxClass* aClass, AcDbObjectId id,
                                AcDb::OpenMode mode, Adesk::Int32& state, bool openErased);
    /// Undoes what the getObject that answered `state` did: closes what it
    /// opened, downgrades what it upgraded. eKeyNotFound for an id that is
    /// not registered.
    Acad::ErrorStatus ungetObject(AcDbObjectId id, Adesk::Int32 state);
    /// Closes a registered object whatever its state and forgets it.
    Acad::ErrorStatus closeObject(AcDbObjectId id);
    /// Closes every registered object, first to last, and empties the
    /// registry; statuses are ignored.
    void closeAll();

    Acad::ErrorStatus getBarReference(OmRcBarReference*& object, AcDbObjectId id,
                                      AcDb::OpenMode mode, Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getBarCut(OmRcBarCut*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getFormworkCut(OmRcFormworkCut*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                    Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getEntity(OmVxEntity*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getBarDefinition(OmRcBarDefinition*& object, AcDbObjectId id,
                                       AcDb::OpenMode mode, Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getCutView(Miradex*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getBarDescription(OmShBarDescription*& object, AcDbObjectId id,
                                        AcDb::OpenMode mode, Adesk::Int32& state, bool openErased);
    Acad::ErrorStatus getBarRowDimension(OmShBarRowDimension*& object, AcDbObjectId id,
                                         AcDb::OpenMode mode, Adesk::Int32& state, bool openErased);

    /// The registered entries, first opened first.
    const AcArray<OpenObjectEntry>& entries() const { return openEntries; }
    /// The index of the entry of `id`; -1 when it is not registered.
    int find(AcDbObjectId id) const;

private:
    Acad::ErrorStatus shareEntry(OpenObjectEntry& entry, AcDbObject*& object,
                                 const AcRxClass* aClass, AcDb::OpenMode mode, Adesk::Int32& state);
    Acad::ErrorStatus openPastLockedLayer(AcDbObject*& object, const AcRxClass* aClass,
                                          AcDbObjectId id, Adesk::Int32& state, bool openErased);
    /// Returns a notify entry to notify, closes the object and locks its
    /// layer again; the close status.
    static Acad::ErrorStatus closeEntry(OpenObjectEntry& entry);
    template <class T>
    Acad::ErrorStatus getTyped(T*& object, AcDbObjectId id, AcDb::OpenMode mode,
                               Adesk::Int32& state, bool openErased);

    AcArray<OpenObjectEntry> openEntries{0, 8};
};

/// Gets the object of `id` from `registry` through `get` (getBarCut,
/// getBarReference…), hands it to `use` and gives it back; false, with `use`
/// not called, when it could not be got.
template <class T, class Use>
bool useRegistered(ObjectOpenRegistry& registry,
                   Acad::ErrorStatus (ObjectOpenRegistry::*get)(T*&, AcDbObjectId, AcDb::OpenMode,
                                                                Adesk::Int32&, bool),
                   AcDbObjectId id, AcDb::OpenMode mode, bool openErased, Use&& use) {
    T* object = nullptr;
    Adesk::Int32 state = 0;
    if ((registry.*get)(object, id, mode, state, openErased) != Acad::eOk)
        return false;
    use(*object);
    registry.ungetObject(id, state);
    return true;
}
