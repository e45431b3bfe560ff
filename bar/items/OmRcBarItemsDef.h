// The register of the item numbers booked in a drawing's bar dictionary.
#pragma once

#include "core/OmRcObject.h"
#include "core/RecordedArray.h"

#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

/// The object "ITEMS" of "OMRC_BAR_DICT": the item numbers in use, each once,
/// ascending. Read and changed only through OmRcItemsRegister; a file's list
/// that its statement refuses is repaired as it is read.
class OmRcBarItemsDef : public OmRcObject {
    ACRX_DECLARE_MEMBERS(OmRcBarItemsDef);

    OmRcBarItemsDef() = default;
    ~OmRcBarItemsDef() override = default;

    /// Registers the class below "OmRcObject" (23/1, "OMRCBARITEMSDEF")
    /// unless the kept class is still the one listed; another class under
    /// the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    /// After OmRcObject's data: Int32 byte count (4 per number), then the
    /// numbers as one block of little-endian Int32s. A negative count, or one
    /// beyond the stream, refuses the record with the filer's status. The
    /// undo stream leaves the numbers out: the list records its changes.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// 100 "OmRcBarItemsDef", 90 count, then one 91 per number. A group
    /// out of place is pushed back and answers eUnexpectedDxfGroup, keeping
    /// the numbers read and zeros for the rest; a negative count, or one
    /// beyond the stream, refuses the record with the filer's status.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// Item numbers, each a whole number from 1 as the items are, in
    /// ascending order and each once: the register's searches and bookings
    /// rely on that order. Of a list found to hold, only the numbers put in
    /// since and those that follow a number put in or taken out are read
    /// again, so that filing a bar costs the same however many items the
    /// register holds, wherever its number goes.
    std::wstring heldValueFault() const override;
    /// Puts back a change of the list.
    Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;

    RecordedArray<int> items{this, &OmRcBarItemsDef::desc};

private:
    Acad::ErrorStatus keepZeroTail(Adesk::Int32 missing);
    /// A file's register whose numbers its statement refuses is repaired
    /// and named as the drawing opens: sorted, each kept once, those below 1
    /// dropped.
    void repairFileNumbers();
};
