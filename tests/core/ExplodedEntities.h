// The output list of an explode in a test: owns what was appended, and finds
// the entities by class.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/rx/AcArray.h"

#include <vector>

/// The entity set handed to an explode. Deletes every entity at the end, as
/// the owner of a real explode's output would.
class ExplodedEntities {
public:
    ExplodedEntities() = default;
    ExplodedEntities(const ExplodedEntities&) = delete;
    ExplodedEntities& operator=(const ExplodedEntities&) = delete;
    ~ExplodedEntities() {
        for (AcDbEntity* entity : list)
            delete entity;
    }

    AcArray<AcDbEntity*>* set() { return &list; }
    int size() const { return list.length(); }

    /// The entities of class T, in the order they were appended.
    template <class T> std::vector<T*> of() const {
        std::vector<T*> found;
        for (AcDbEntity* entity : list)
            if (auto* typed = dynamic_cast<T*>(entity))
                found.push_back(typed);
        return found;
    }

    /// The only entity, when it is one of class T; null otherwise.
    template <class T> T* only() const {
        return list.length() == 1 ? dynamic_cast<T*>(list[0]) : nullptr;
    }

private:
    AcArray<AcDbEntity*> list;
};
