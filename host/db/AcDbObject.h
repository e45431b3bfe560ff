// Database objects and the host's open model. Callers can rely on:
// - an object of a database stays at one address for the life of the
//   database, so closing and reopening by id gives the same pointer back;
// - opens answer the statuses of the host: eNullObjectId (16) for a null id or
//   an id without an object, eWasErased (80), eWasOpenForRead (82),
//   eWasOpenForWrite (83), eObjectBusy (84), eOnLockedLayer (87), and for the
//   typed opens eNotThatKindOfClass (46) and eNotAnEntity (90); on 82, 83 and
//   84 the out pointer receives the live object, not counted as an open, and
//   the caller must not close it;
// - close() runs subClose() first, while the object is still open in its
//   mode; a modified write open then notifies, and only then does the open
//   end; an object that is not in a database is deleted by close();
// - opens are closed in the reverse order of opening (a stack per object):
//   close() always ends the most recent open that is still in effect.
// A failed access assertion goes to the fatal-error hook (acrx_abort).
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/db/OwnedDxfItem.h"
#include "host/gi/AcGiDrawable.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

class AcDbAuditInfo;
class AcDbDatabase;
class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbEntity;
class AcDbIdMapping;
class AcDbObjectReactor;

/// A persistent object. A new object belongs to no database and is open for
/// write until it is added to one (then its creator closes it) or closed
/// (then it is deleted). An object in a database is owned by the database and
/// reached by id through acdbOpenObject; never delete it.
class AcDbObject : public AcGiDrawable {
    ACRX_DECLARE_MEMBERS(AcDbObject);

    AcDbObject();
    ~AcDbObject() override;
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;

    /// Objects are made in the host's object pool (ObjectPool.h), and each
    /// is deleted alone as usual.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* pointer) noexcept;
    static void operator delete(void* pointer, const std::nothrow_t&) noexcept;

    // Identity and ownership.

    /// The object's id; null while it is in no database.
    AcDbObjectId objectId() const;
    AcDbObjectId ownerId() const { return owner; }
    virtual Acad::ErrorStatus setOwnerId(AcDbObjectId ownerId);
    AcDbDatabase* database() const;
    void getAcDbHandle(AcDbHandle& handle) const;

    // Opening and closing.

    /// Ends the most recent open (see the file comment).
    Acad::ErrorStatus close();
    /// Ends the most recent open without closing it: subCancel() runs
    /// instead of subClose(), and no modified notification is sent. The
    /// stand-in keeps no copy to roll the changes back with: what the open
    /// changed stays, as it is (and UNDO puts it back). An object that is
    /// not in a database is deleted. eNotOpen when no open is in effect.
    Acad::ErrorStatus cancel();

    /// Read to write: eOk when the caller's read open is the only open;
    /// eWasOpenForWrite (83) when the object is already open for write,
    /// eWasOpenForRead (82) when other readers hold it, eObjectBusy (84) while
    /// it notifies or others hold it for notify, eOnLockedLayer (87) for an
    /// entity on a locked layer, eNotOpen without a read open.
    Acad::ErrorStatus upgradeOpen();

    /// Write to read. The changes made so far stay marked; their
    /// notifications come when this open closes.
    Acad::ErrorStatus downgradeOpen();

    /// Notify to write. `wasWritable` tells whether the object was open for
    /// write elsewhere already; pass it back to downgradeToNotify.
    Acad::ErrorStatus upgradeFromNotify(Adesk::Boolean& wasWritable);
    Acad::ErrorStatus downgradeToNotify(Adesk::Boolean wasWritable);

    bool isReadEnabled() const { return !isResident() || !opens.empty() || notifying; }
    bool isWriteEnabled() const;
    bool isNotifyEnabled() const;
    bool isNotifying() const { return notifying; }
    bool isModified() const { return modified; }
    bool isErased() const { return erased; }
    /// True while UNDO or REDO puts the object back (UndoRecorder); other
    /// opens meanwhile answer eObjectBusy (84), and so does every write open
    /// of another object: the replay puts back all that the command changed.
    bool isUndoing() const { return undoing; }
    /// True while a deep clone exchanges the ids of this copy: the host then
    /// writes the copy's references without a write open of the copy.
    bool isAcDbObjectIdsInFlux() const { return idsInFlux; }
    void setAcDbObjectIdsInFlux() { idsInFlux = true; }
    void clearAcDbObjectIdsInFlux() { idsInFlux = false; }
    virtual bool isAProxy() const { return false; }

    // Every class's filing asks these once per level of its class, so the
    // common answer is inline and only a refusal or an undo record is not.
    void assertReadEnabled() const {
        if (!isReadEnabled())
            refuseAccess(AcDb::kForRead);
    }
    /// The first call in a write open records the object for undo (when
    /// `autoUndo`); `recordModified` marks the object modified.
    void assertWriteEnabled(Adesk::Boolean autoUndo = Adesk::kTrue,
                            Adesk::Boolean recordModified = Adesk::kTrue) {
        // Open for write last, and recorded for undo already (or not asked).
        const bool recorded = undoRecorded || !autoUndo;
        if (isResident() && opens.backIs(AcDb::kForWrite) && !notifying && recorded) {
            if (recordModified)
                modified = true;
            return;
        }
        enableWrite(autoUndo, recordModified);
    }
    void assertNotifyEnabled() const;

    // Partial undo: an object whose change is small beside its whole stream
    // (an entry of a container) asserts write enablement without autoUndo
    // and writes its own record of the change.

    /// The filer into which the object writes a record of its change: the
    /// record starts with the class that reads it back (writeAddress of its
    /// desc()) and goes on as that class likes. Each call starts a new
    /// record. Null when nothing records: no undo group is open for the
    /// object's drawing, the object is in none, or it was added in the open
    /// group (undoing the group removes it whole). While UNDO or REDO
    /// replays a record into the object, the filer takes the record that
    /// undoes the replay.
    AcDbDwgFiler* undoFiler();
    /// Reads a record written through undoFiler() and puts the change back.
    /// A class takes the records it wrote (`classObj` is its desc()) and
    /// passes the others to its parent; the base answers eWrongObjectType.
    virtual Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj);

    /// Erases (or, with false, unerases) the write-open object. subErase runs
    /// first and a non-zero answer stops the erase. eNotOpenForWrite when the
    /// object is not write-enabled, eAlreadyInState when nothing would change,
    /// eNotInDatabase for an object outside a database.
    Acad::ErrorStatus erase(Adesk::Boolean erasing = Adesk::kTrue);

    // Filing.

    /// The whole object: dwgOutFields, then the filer's status.
    Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOut(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfIn(AcDbDxfFiler* filer);

    /// The object's own data: its owner as a soft pointer. Subclasses call
    /// the base first. The readers skip the write assertion for the
    /// id-translation filer.
    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    /// DXF: 5 (handle, ignored on reading) and 330 (owner).
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;

    /// What the object holds that no drawing can hold, in the user's words
    /// ("its spacing 0 is not above 0"); empty when every value is one the
    /// object can draw, save and read back. A stand-in's own hook, not the
    /// host's: each class states its values once (HeldValues.h), calling
    /// its base first. Both drawing readers ask every object they read and
    /// leave out one that answers a fault; the end of every command asks
    /// each object the command opened to change or added, and refuses the
    /// command, taking it back, when one answers a fault. The base holds
    /// nothing a drawing cannot.
    virtual std::wstring heldValueFault() const;

    /// A full copy of an object of the same class through the copy filer.
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

    // What an object carries beside its own fields (AcDbObjectAttachments.cpp).
    // The drawing files keep them; the object's own filing does not.

    /// A copy of the extended data: the whole chain, or with `regappName`
    /// that application's 1001 group and its data. Null when there is none.
    /// The caller frees the chain with acutRelRb.
    virtual resbuf* xData(const ACHAR* regappName = nullptr) const;
    /// Each 1001 group of `xdata` with the groups up to the next 1001
    /// replaces that application's data; a 1001 group without data removes
    /// it. eInvalidInput, changing nothing, for a chain that does not start
    /// with 1001, an empty application name, or a group that is not
    /// extended data (codes 1000 to 1071).
    virtual Acad::ErrorStatus setXData(const resbuf* xdata);

    /// The extension dictionary, or the null id.
    AcDbObjectId extensionDictionary() const { return attachmentsOrNone().extensionDictionary; }
    /// Makes a new dictionary in the object's database, owned by the object,
    /// as its extension dictionary. eAlreadyInDb when it has one,
    /// eNotInDatabase for an object outside a database.
    Acad::ErrorStatus createExtensionDictionary();

    /// Persistent reactors: objects of the database kept by id, in the
    /// order added; an id is listed once.
    void addPersistentReactor(AcDbObjectId reactorId);
    /// eKeyNotFound when `reactorId` is not listed.
    Acad::ErrorStatus removePersistentReactor(AcDbObjectId reactorId);
    bool hasPersistentReactor(AcDbObjectId reactorId) const;
    AcDbObjectIdArray persistentReactors() const;

    /// Transient reactors (not owned, not filed, not copied), in the order
    /// added; a reactor is listed once.
    void addReactor(AcDbObjectReactor* reactor);
    /// eKeyNotFound when `reactor` is not listed.
    Acad::ErrorStatus removeReactor(AcDbObjectReactor* reactor);
    /// The transient reactors, each an AcDbObjectReactor*.
    AcDbVoidPtrArray reactors() const;

    /// Checks the object in the host's AUDIT and reports what it finds
    /// through `auditInfo` (fixing it when asked). The base finds nothing:
    /// eOk, or eInvalidInput without audit info.
    virtual Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo);

    // Deep clone and wblock clone (AcDbObjectClone.cpp).

    /// Copies the object (opened for read) into `owner` for a deep clone
    /// with `idMap`: calls subDeepClone. `clone` receives the copy, or
    /// null when none was made (the object was cloned already, or failed).
    virtual Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary = Adesk::kTrue) const;
    /// The same for a wblock clone into the map's destination database:
    /// calls subWblockClone.
    virtual Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone,
                                          AcDbIdMapping& idMap,
                                          Adesk::Boolean isPrimary = Adesk::kTrue) const;

    // Drawing.

    /// The host's drawing entry points; each calls its sub form, which the
    /// drawable classes override.
    Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) override;
    Adesk::Boolean worldDraw(AcGiWorldDraw* worldDraw) override;
    void viewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// Sets the traits the object is drawn with; an object that is no
    /// entity sets none.
    virtual Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits);
    /// Draws what looks the same in every view. Answering false makes the
    /// host call subViewportDraw for each viewport. An object that is no
    /// entity draws nothing and answers true.
    virtual Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw);
    virtual void subViewportDraw(AcGiViewportDraw* viewportDraw);

protected:
    /// Called on every move into a mode (open, upgrade, upgrade from notify)
    /// while the object is already in that mode; a non-zero answer refuses it.
    virtual Acad::ErrorStatus subOpen(AcDb::OpenMode mode);
    /// Called first by close(), while the object is still open.
    virtual Acad::ErrorStatus subClose();
    /// Called first by cancel(), while the object is still open.
    virtual Acad::ErrorStatus subCancel();
    /// Called by erase() before anything changes; non-zero stops the erase.
    virtual Acad::ErrorStatus subErase(Adesk::Boolean erasing);
    /// True (the default) when an open for write or notify records the
    /// object's whole state for undo, before its first change; a read open
    /// records only an object whose class keeps a cache in what it saves
    /// (UndoRecorder::keepsSavedCache). A class answering false changes only
    /// after assertWriteEnabled: its whole state is recorded there, when
    /// autoUndo asks for it.
    virtual bool recordsUndoOnOpen() const;
    /// The host's copy for a deep clone. Nothing, answering eOk, when the
    /// map holds the object as cloned already. Otherwise a new object of
    /// the class (eOutOfMemory when none can be made) is put into `owner`:
    /// a block table record appends it, a block table adds it to the
    /// owner's database; any other owner takes it as its own, except for a
    /// primary clone (eIllegalCloneOwner, 221). The data is copied through
    /// the deep-clone filer, the copy's ids marked in flux, the pair
    /// entered as cloned, and each object the data owns cloned into the
    /// copy in turn. The copy stays open for write: the caller closes it.
    virtual Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                           AcDbIdMapping& idMap,
                                           Adesk::Boolean isPrimary = Adesk::kTrue) const;
    /// The host's wblock copy: as subDeepClone, into the map's destination
    /// database, through the wblock-clone filer.
    virtual Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone,
                                             AcDbIdMapping& idMap,
                                             Adesk::Boolean isPrimary = Adesk::kTrue) const;

private:
    friend class AcDbDatabase;
    friend class DrawingFileAccess;
    friend class UndoRecorder;
    friend Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                            bool openErased);
    friend Acad::ErrorStatus acdbOpenObjectForDraw(AcDbEntity*& entity, AcDbObjectId id);
    friend Acad::ErrorStatus acdbOpenObjectOfClass(AcDbObject*& obj, AcDbObjectId id,
                                                   AcDb::OpenMode mode, bool openErased,
                                                   const AcRxClass* requiredClass);

    /// One open in effect. `holdsChanges` marks the open that owns the
    /// object's write access (now or before a downgrade); its close sends
    /// the modified notifications.
    struct Open {
        AcDb::OpenMode mode;
        bool holdsChanges;
        /// The host's draw open: a read that lets the object write itself.
        bool isDraw = false;
    };

    /// The opens in effect, most recent last, a byte each. The usual depths
    /// fit inside the object, in the room of the pointer a deeper stack
    /// takes to the heap, so that making, opening and closing an object
    /// touch no other memory. A stack that went to the heap stays there.
    /// The most recent open is kept apart as well, for the access checks
    /// every filing level makes.
    class OpenStack {
    public:
        OpenStack() = default;
        explicit OpenStack(Open first) { push_back(first); }
        ~OpenStack() {
            if (spilled())
                delete[] heap;
        }
        OpenStack(const OpenStack&) = delete;
        OpenStack& operator=(const OpenStack&) = delete;

        bool empty() const { return count == 0; }
        Adesk::UInt32 size() const { return count; }
        Open operator[](Adesk::UInt32 index) const { return unpack(records()[index]); }
        Open back() const { return unpack(top); }
        /// Whether the most recent open is in `mode`; false when none is.
        bool backIs(AcDb::OpenMode mode) const { return (top & kModeBits) == mode; }
        void set(Adesk::UInt32 index, Open open) {
            records()[index] = pack(open);
            if (index + 1 == count)
                top = records()[index];
        }
        void push_back(Open open) {
            if (count == room())
                grow();
            top = pack(open);
            records()[count++] = top;
        }
        void pop_back() {
            --count;
            top = count != 0 ? records()[count - 1] : kNone;
        }
        /// Removes the open at `index`; those above it move down one.
        void erase(Adesk::UInt32 index);
        void clear() {
            count = 0;
            top = kNone;
        }

    private:
        static constexpr Adesk::UInt32 kInline = sizeof(Adesk::UInt8*);
        static constexpr Adesk::UInt8 kModeBits = 3;
        static constexpr Adesk::UInt8 kHoldsChanges = 4;
        static constexpr Adesk::UInt8 kDraw = 8;
        /// `top` of an empty stack: its mode bits are no mode.
        static constexpr Adesk::UInt8 kNone = kModeBits;

        static Adesk::UInt8 pack(Open open) {
            return static_cast<Adesk::UInt8>(open.mode) | (open.holdsChanges ? kHoldsChanges : 0) |
                   (open.isDraw ? kDraw : 0);
        }
        static Open unpack(Adesk::UInt8 record) {
            return {static_cast<AcDb::OpenMode>(record & kModeBits), (record & kHoldsChanges) != 0,
                    (record & kDraw) != 0};
        }
        bool spilled() const { return roomShift != 0; }
        Adesk::UInt32 room() const { return kInline << roomShift; }
        Adesk::UInt8* records() { return spilled() ? heap : inlined; }
        const Adesk::UInt8* records() const { return spilled() ? heap : inlined; }
        /// Twice the room, on the heap.
        void grow();

        union {
            Adesk::UInt8 inlined[kInline] = {};
            Adesk::UInt8* heap;
        };
        Adesk::UInt32 count = 0;
        Adesk::UInt8 top = kNone;
        /// The room is kInline shifted left by this; above 0 it is on the heap.
        Adesk::UInt8 roomShift = 0;
    };

    /// Both opens by id; `anyClass` skips the class test, and a lock of the
    /// entity's layer refuses a write open only when `layerLockRefuses`.
    static Acad::ErrorStatus openById(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                      bool openErased, const AcRxClass* requiredClass,
                                      bool anyClass, bool layerLockRefuses = true);
    /// The write open in which a deep clone translates the ids of a copy
    /// (AcDbDatabase::deepCloneObjects): erased or not, and on a locked
    /// layer too, as the copy is still being made.
    static Acad::ErrorStatus openForIdTranslation(AcDbObject*& copy, AcDbObjectId id);
    bool isResident() const { return stub != nullptr; }
    /// The copy made by subDeepClone (into `destination`, the owner's
    /// database) and subWblockClone (into the map's destination).
    Acad::ErrorStatus cloneInto(AcRxObject* owner, AcDbDatabase* destination, AcDbObject*& clone,
                                AcDbIdMapping& idMap, bool isPrimary, bool isWblock) const;
    /// Stops with the fatal error of an access assertion for `mode`.
    [[noreturn]] void refuseAccess(AcDb::OpenMode mode) const;
    /// assertWriteEnabled where its inline part does not answer.
    void enableWrite(Adesk::Boolean autoUndo, Adesk::Boolean recordModified);
    int countOpens(AcDb::OpenMode mode) const;
    int countDrawOpens() const;
    /// The index of the most recent open in `mode`, or kNoOpen.
    Adesk::UInt32 mostRecent(AcDb::OpenMode mode) const;
    static constexpr Adesk::UInt32 kNoOpen = ~Adesk::UInt32{0};
    Acad::ErrorStatus refusal(AcDb::OpenMode mode, bool layerLockRefuses = true) const;
    Acad::ErrorStatus enterMode(Adesk::UInt32 index, AcDb::OpenMode mode, bool holdsChanges);
    /// Entities answer from their layer; other objects are on no layer.
    virtual bool isOnLockedLayer() const;

    // Points where undo and reactors attach.
    /// Records the state before this write open's first change, once per
    /// open: at the open itself, so that a change made without asking
    /// assertWriteEnabled first (a notification handler, subErase) is
    /// undone as well.
    void recordUndo();
    void notifyModified();
    void notifyErased(bool erasing);

    /// What few objects carry, kept apart from the object so that the many
    /// without any stay small: a read, a draw or a save of an object then
    /// touches fewer cache lines. Made on first use, dropped once empty.
    struct Attachments {
        AcDbObjectId extensionDictionary;
        std::vector<AcDbObjectId> reactorIds;
        std::vector<AcDbObjectReactor*> transientReactors;
        std::vector<OwnedDxfItem> xdata; // 1001 groups, each followed by its data

        bool empty() const {
            return extensionDictionary.isNull() && reactorIds.empty() &&
                   transientReactors.empty() && xdata.empty();
        }
    };
    /// The attachments, or an empty record when the object has none.
    const Attachments& attachmentsOrNone() const {
        return attached != nullptr ? *attached : kNoAttachments;
    }
    /// The attachments, made when the object has none yet.
    Attachments& attachmentsForChange();
    /// Drops the attachments when nothing is left in them.
    void dropEmptyAttachments();
    static const Attachments kNoAttachments;

    // What every open, read and draw touches comes first. The flags end the
    // class, so that a subclass's small members fill the room after them.
    AcDbStub* stub = nullptr;
    AcDbObjectId owner;
    OpenStack opens;
    std::unique_ptr<Attachments> attached;
    bool notifying = false;
    bool modified = false;
    bool erased = false;
    bool undoRecorded = false;
    bool undoing = false;
    bool idsInFlux = false;
};

/// Opens the object of `id`. See the file comment for the statuses.
Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false);

/// Opens the object of `id` only when its registered class is
/// `requiredClass` or below it: eNotAnEntity (90) when an entity class is
/// required and the object is no entity, eNotThatKindOfClass (46) otherwise,
/// also for a null class (a class no module registered). The class test
/// comes after eNullObjectId and eWasErased and before the mode statuses.
Acad::ErrorStatus acdbOpenObjectOfClass(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                        bool openErased, const AcRxClass* requiredClass);

/// The typed open: as acdbOpenObject, for objects of class T or below.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false) {
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenObjectOfClass(object, id, mode, openErased, T::desc());
    obj = static_cast<T*>(object);
    return es;
}

/// The host's draw open (REGEN, SVGOUT): the entity opened for read, and
/// while that open lasts the entity (or code it calls) may open it for
/// write by id, as if that draw open were not there, and erase it, say; the
/// draw open continues after that write open is closed and is closed by
/// the host. Statuses as for a read open of an entity.
Acad::ErrorStatus acdbOpenObjectForDraw(AcDbEntity*& entity, AcDbObjectId id);

/// The host's open of an entity: eNotAnEntity (90) for any other object.
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
