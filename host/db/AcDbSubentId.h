// Subentities: the faces, edges and vertices of an entity, named by a type
// and an index. Callers can rely on the type numbers: 0 none, 1 face, 2
// edge, 3 vertex; the index is the entity's own (usually a selection
// marker).
#pragma once

#include "host/gi/AcGi.h"

namespace AcDb {

enum SubentType {
    kNullSubentType = 0,
    kFaceSubentType = 1,
    kEdgeSubentType = 2,
    kVertexSubentType = 3
};

} // namespace AcDb

/// One subentity of an entity, without the entity.
class AcDbSubentId {
public:
    AcDbSubentId() = default;
    AcDbSubentId(AcDb::SubentType type, Adesk::LongPtr index)
        : subentType(type), subentIndex(index) {}

    AcDb::SubentType type() const { return subentType; }
    void setType(AcDb::SubentType type) { subentType = type; }
    Adesk::LongPtr index() const { return subentIndex; }
    void setIndex(Adesk::LongPtr index) { subentIndex = index; }

    friend bool operator==(const AcDbSubentId& a, const AcDbSubentId& b) = default;

private:
    AcDb::SubentType subentType = AcDb::kNullSubentType;
    Adesk::LongPtr subentIndex = 0;
};

/// No subentity: type none, index 0.
extern const AcDbSubentId kNullSubentId;
