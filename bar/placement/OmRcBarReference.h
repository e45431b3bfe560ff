// The bar placement: one bar of a definition placed in the drawing.
#pragma once

#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcRxClass.h"

/// A placement of a bar definition, owned by a formwork cut. So far only
/// what the bar definition asks of a placement: its class for kind tests,
/// the definition it draws and the cut that owns it. Its drawing, filing and
/// editing are not built yet, so the class is abstract and registers without
/// a pseudo-constructor; a drawing that holds placements keeps them as proxies.
class OmRcBarReference : public OmRcEntity {
    ACRX_DECLARE_MEMBERS(OmRcBarReference);

    OmRcBarReference() = default;
    ~OmRcBarReference() override = default;

    /// Registers the class below "OmRcEntity" (23/1, proxy flags 125,
    /// "OMRCBARREFERENCE") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);

    /// The bar definition the placement draws.
    AcDbObjectId getDefinitionId() const { return definitionId; }
    /// The formwork cut that owns the placement.
    AcDbObjectId getOwnerId() const { return ownerId; }

protected:
    /// Tells the owner cut first and the definition second, each opened for
    /// write, then runs the host's erase. The definition relies on this
    /// order: when it hears of the erase, the cut has already dropped the
    /// placement from its list, so the cut's count is the one after it.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

    AcDbObjectId definitionId;
    AcDbObjectId ownerId;
};
