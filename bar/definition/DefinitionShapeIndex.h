// The bar definitions of a drawing by their shape key, so that the search for
// an equal definition opens the few of the same vertex count, length and
// diameter instead of every filed one.
//
// The index watches the drawing: a definition added, changed (by a command,
// UNDO or REDO), erased or unerased is keyed afresh, so the index stays in
// step with filing, erasing and undo without hooks of its own in them. A
// changed definition is keyed as the write open that changed it closes; one
// added, erased or unerased waits for the next search. A write open that
// changes nothing costs the index nothing: a placement takes its definition
// for write at every change of its cut. It only narrows the search: every
// candidate is still compared in full.
#pragma once

#include "core/DrawingWatch.h"

#include "host/db/AcDbObjectId.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class AcDbDictionary;
class OmRcBarDefinition;

/// What equal definitions share, as far as a plain, fixed-length definition
/// can tell it: the vertex count, the stored length with its ends and the
/// diameter.
struct DefinitionShapeKey {
    int vertexCount = 0;
    double length = 0.0;
    double diameter = 0.0;
};

/// The key of `definition`; none for a definition whose length the key may
/// not follow (a variable one, whose length comes from its placements, or
/// one of a derived class, whose length may come from elsewhere) or whose
/// length or diameter is not a number the window can hold.
std::optional<DefinitionShapeKey> definitionShapeKey(const OmRcBarDefinition& definition);

class DefinitionShapeIndex : public DrawingWatch {
public:
    /// The index of `database` (see watchOf).
    explicit DefinitionShapeIndex(AcDbDatabase* database) : DrawingWatch(database) {}

    /// The definitions that may equal one of `key`: those filed under its
    /// vertex count with a length and a diameter within the comparison's
    /// tolerances, and those without a key.
    /// `filed` is the drawing's bar dictionary, whose entries fill the index
    /// on the first call. Whether a candidate is still filed, erased or
    /// equal is for the caller to find out.
    std::vector<AcDbObjectId> candidates(const AcDbDictionary& filed,
                                         const DefinitionShapeKey& key);

    /// Nothing: what a write open changes is told as it closes.
    void objectOpenedForModify(const AcDbDatabase* database, const AcDbObject* object) override;
    /// Keys a filed definition as the write open that changed it closes, so
    /// that the next search need not open each definition a command changed.
    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;

protected:
    void touched(const AcDbObject& object) override;

private:
    /// A keyed definition and its diameter, which the search compares as
    /// it walks the lengths.
    struct Filed {
        AcDbObjectId id;
        double diameter = 0.0;
    };
    using Keyed = std::multimap<std::pair<int, double>, Filed>;

    /// Keys every definition marked since the last search that can be
    /// opened; one held open for write elsewhere waits for the next search.
    void keyChanged();
    /// Files `definition` (null for an object that is none) under its key
    /// as it stands; one whose key is unchanged stays where it is.
    void rekey(AcDbObjectId id, const OmRcBarDefinition* definition);
    void unfile(AcDbObjectId id);

    bool isFilled = false;
    Keyed keyed;
    std::map<AcDbObjectId, Keyed::iterator> keyOf;
    std::set<AcDbObjectId> unkeyed;
    std::set<AcDbObjectId> pending;
};
