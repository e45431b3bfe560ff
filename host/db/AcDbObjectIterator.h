// A walk over the entities an entity holds, such as the vertices of a 3D
// polyline. Callers can rely on: the walk sees the entities the owner held
// when the iterator was made, in order; entity() hands out the owner's own
// object, which stays the owner's: the caller reads it and never closes or
// deletes it. The owner must outlive the walk.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <cstddef>
#include <vector>

class AcDbEntity;

/// Made by an owner (AcDb3dPolyline::vertexIterator); the caller deletes it.
class AcDbObjectIterator {
public:
    explicit AcDbObjectIterator(std::vector<AcDbEntity*> entities) : items(std::move(entities)) {}

    /// To the first entity, or with `atEnd` to the last.
    void start(bool atEnd = false);
    bool done() const { return position >= items.size(); }
    /// To the next entity, or with `backwards` to the one before; stepping
    /// past either end makes the walk done.
    void step(bool backwards = false, bool skipErased = true);

    /// The current entity; null when done.
    AcDbEntity* entity() const;
    /// The current entity's id: null for an entity that is not in a
    /// database itself, as the vertices of a 3D polyline are not.
    AcDbObjectId objectId() const;

private:
    std::vector<AcDbEntity*> items;
    size_t position = 0;
};
