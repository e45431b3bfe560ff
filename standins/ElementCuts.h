// Which formwork element shows a cut among its own: the stand-in commands ask
// it to tell whether a schedule counts a placement, and which cut a pick on
// an element's drawing takes.
#pragma once

#include "core/DatabaseUtilities.h"
#include "formwork/OmRcFormwork.h"

#include "host/db/AcDbObjectPointer.h"

#include <optional>

namespace standin {

/// A formwork element and the cut it shows.
struct ShownCut {
    AcDbObjectId elementId;
    AcDbObjectId cutId;
};

/// The first element of the drawing that shows one of `cutIds` among its
/// own cuts, with the first of them it shows; none when no element does.
/// Elements that do not open are passed over.
inline std::optional<ShownCut> findElementShowingCut(const AcDbObjectIdArray& cutIds) {
    AcDbObjectIdArray elements;
    collectFormworks(&elements);
    for (const AcDbObjectId elementId : elements) {
        AcDbObjectPointer<OmRcFormwork> element(elementId, AcDb::kForRead);
        if (element.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray shown;
        element->getFormworkCuts(&shown);
        for (const AcDbObjectId cutId : cutIds)
            if (shown.contains(cutId))
                return ShownCut{elementId, cutId};
    }
    return std::nullopt;
}

} // namespace standin
