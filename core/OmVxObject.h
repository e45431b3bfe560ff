// The root of the system's persistent objects that are not entities.
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"

class AcDbDwgFiler;
class AcDbDxfFiler;

/// The base of every non-entity persistent class of the system (through
/// OmRcObject: bar definitions, item registers, string lists). It holds no data;
/// it adds its level's two header words to the DWG stream and the operations
/// that other product modules call by slot position, so the order of the own
/// virtual operations below is fixed.
///
/// The four filing operations are pure and have bodies: a subclass overrides
/// them and calls its direct base's body first.
class OmVxObject : public AcDbObject {
    ACRX_DECLARE_MEMBERS(OmVxObject);

    OmVxObject() = default;
    ~OmVxObject() override = default;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override = 0;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override = 0;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override = 0;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override = 0;

    // Own virtual operations, in slot order.

    /// Asked only by modules outside the system; each class's answer is fixed.
    virtual Adesk::Int32 capabilityA(void* argument) = 0;
    virtual Adesk::Int32 capabilityB(void* argument) = 0;
    /// A linked object changed. The content of `changes` (null, or an array of
    /// pointers) is agreed between each sending and each receiving class.
    virtual void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) = 0;
    /// A linked object was erased (`erasing` true) or unerased.
    virtual void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) = 0;
    /// Answers 1.
    virtual Adesk::Int32 capabilityC(void* first, void* second);

    // Id arrays, filed as OmVxEntity files them (the kinds are named there).

    static Acad::ErrorStatus dwgOutIdArray(const AcDbObjectIdArray* ids, AcDbDwgFiler* filer,
                                           int kind);
    static Acad::ErrorStatus dwgInIdArray(AcDbObjectIdArray** ids, AcDbDwgFiler* filer, int kind);
    static Acad::ErrorStatus dxfOutIdArray(const AcDbObjectIdArray* ids, AcDbDxfFiler* filer,
                                           int kind);
    static Acad::ErrorStatus dxfInIdArray(AcDbObjectIdArray** ids, AcDbDxfFiler* filer, int kind);
};
