// A persistent list of texts kept in the drawing.
#pragma once

#include "core/OmRcObject.h"

#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <memory>
#include <string>

/// A list of texts saved with the drawing; the formwork code keeps the names
/// of a drawing's formworks in one, under "VX_FORMWORK_NAMES" of the named
/// object dictionary, to keep them unique. The list is made on the first
/// append or load and freed by clear(); the texts are owned by the list, and
/// those handed out stay valid until the list changes.
class VxStringArray : public OmRcObject {
    ACRX_DECLARE_MEMBERS(VxStringArray);

    VxStringArray() = default;
    ~VxStringArray() override;

    /// Registers the class below "OmRcObject" unless it is registered already;
    /// another class under the same name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Own virtual operations, in slot order after OmVxObject's.

    virtual Adesk::UInt32 length() const;
    /// The text at `index`; null outside the list, like getAt.
    virtual const ACHAR* at(int index) const;
    /// Appends a copy of `text`; a null or empty text answers false.
    virtual bool append(const ACHAR* text);
    /// Removes the first text equal to `text` (see find); false when none is.
    virtual bool remove(const ACHAR* text, bool caseSensitive);
    /// False for an index outside the list; later texts move down by one.
    virtual bool removeAt(int index);
    /// The index of the first equal text, compared exactly or without regard
    /// to case; false without a list, for a null text or when none is equal.
    virtual bool find(const ACHAR* text, int* index, bool caseSensitive) const;
    /// The stored text at `index` (not a copy); false outside the list.
    virtual bool getAt(int index, const ACHAR** text) const;
    /// Frees every text and the list.
    virtual void clear();

    /// After OmRcObject's data: UInt32 count, then each text with the
    /// filer's writeString.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// After OmRcObject's groups: 100 "VxStringArray", 90 count, then one
    /// group 1 per text. A missing marker, count or text group answers
    /// eDxfSubclassMissing (52).
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    bool isIndex(int index) const;
    void appendStored(const ACHAR* text);

    std::unique_ptr<AcArray<std::wstring>> texts;
};
