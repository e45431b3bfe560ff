// The formwork: a named concrete element, with the cut views made through it
// and the number of bars of each definition one element holds.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <memory>
#include <string>

/// So far what the bar definitions and the database utilities ask of a
/// formwork: its class for kind tests, its element count, its cut views and
/// its bar counts per element.
///
/// TODO: the formwork's drawing, editing and its own record are not built
/// yet; it files only its base level and answers the host's editing
/// operations as the host's base entity does. Nothing makes formworks until
/// the formwork commands exist, so no saved drawing holds one whose data
/// would be lost.
class OmRcFormwork : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(OmRcFormwork);

    OmRcFormwork() = default;
    ~OmRcFormwork() override = default;

    /// Registers the class below "OmRcEntity" (23/2, proxy flags 125,
    /// "OMRCFORMWORK") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// The formwork's own id.
    Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) override;

    // Own virtual operations, in slot order.

    /// Copies the ids of the cut views made through the formwork into `ids`.
    virtual void getCutViews(AcDbObjectIdArray* ids) const;
    /// The number of identical elements the formwork stands for.
    virtual double elementCount() const;
    /// Stores the per-element count of `definitionId`, making the count
    /// lists when they are missing: eCountListsFailed (337) when they cannot
    /// be made, eChainMismatch (24) when their lengths disagree.
    virtual Acad::ErrorStatus setBarCount(AcDbObjectId definitionId, int count);
    /// The per-element count stored for `definitionId`; 0 when none is.
    virtual int barCount(AcDbObjectId definitionId) const;
    /// The element count times the per-element count of a definition, or of
    /// the definition of a placement; -2 when `id` cannot be opened, -1 when
    /// it is neither a definition nor a placement.
    virtual double totalBarCount(AcDbObjectId id) const;

    /// Clears `ids`, then appends the placements of every cut of the
    /// formwork that opens, for read or else for notify.
    void getBarReferences(AcDbObjectIdArray* ids) const;
    /// The formwork's actual cut.
    AcDbObjectId actualCutId() const;
    /// The element's name.
    const std::wstring& getName() const { return name; }

    /// The cut views made through the formwork.
    AcDbObjectIdArray cutViewIds;
    /// The formwork's cuts and the one being worked in (in memory until the
    /// formwork's record exists).
    AcDbObjectIdArray cutIds;
    AcDbObjectId actualCut;
    /// The element's name (in memory until the formwork's record exists).
    std::wstring name;
    /// How many identical elements the formwork stands for.
    double elementCountValue = 1.0;

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

private:
    /// The index of `definitionId` in the count lists, or -1.
    int countIndexOf(AcDbObjectId definitionId) const;

    // Parallel lists, made on the first count stored.
    std::unique_ptr<AcDbObjectIdArray> barDefinitionIds;
    std::unique_ptr<AcArray<Adesk::Int32>> barCountsPerElement;
};
