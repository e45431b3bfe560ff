// The members of SpringSections, for the sources of the two spring classes,
// each of which instantiates them for its own class.
#pragma once

#include "bar/subclasses/RingGeometry.h"
#include "bar/subclasses/SpringSections.h"

#include "core/PositionalDxf.h"
#include "core/RecordReading.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"

#include <cmath>
#include <memory>
#include <string>

// Keeps a coil as two parallel lists, pitches and heights, over a ring base whose diameter gives
// the helix its width. The constructors and the two readers fill the lists, and rebuildGeometry
// turns them into the vertex chain. The section accessors change only their list, so the chain
// follows after the next rebuild. Edits through points or vertices are reduced to a radius and a
// height and end in resizeCoil, which changes this spring or files a resized copy. Entry i of one
// list belongs to entry i of the other, and the length, the comparison and the writers each deal
// with lists of unequal length in their own way.
template <class Derived, class Base>
SpringSections<Derived, Base>::SpringSections(
    const AcGeDoubleArray* pitches, const AcGeDoubleArray* heights, const AcGeMatrix3d& placement,
    double ringDiameter, Adesk::Int32 adjustDiameter, const AcGeVector3d& startVector,
    const AcGeVector3d& endVector, double auxValue1, double startValue, double endValue,
    double diameter, const ACHAR* combinedText, double step, const ACHAR* item,
    Adesk::Int32 shapeType, AcDbObjectId reservedId, Adesk::Int32 closure,
    Adesk::Int32 measuredOnAxis, Adesk::Int32 roundingMode1, const ACHAR* name,
    double minBendFactorSmall, double minBendFactorLarge)
    : Base(ringDiameter, placement, /*startAngle=*/0.0, /*sweepAngle=*/0.0, /*auxFlag=*/0,
           adjustDiameter, startVector, endVector, /*auxValue2=*/0.0, auxValue1, startValue,
           endValue, diameter, combinedText, step, item, shapeType, reservedId, closure,
           measuredOnAxis, roundingMode1, name, minBendFactorSmall, minBendFactorLarge) {
    // The parameters hide the members of the same name, so this-> picks the member. A virtual call
    // in the base constructor cannot reach this class's rebuild and none is made here, so the
    // helix enters the chain only with a later rebuildGeometry.
    if (pitches != nullptr)
        this->pitches = *pitches;
    if (heights != nullptr)
        this->heights = *heights;
}

// Differs from the constructor above only in the base call: the settings stand in for the step,
// the measuring and rounding modes and the two bend factors.
template <class Derived, class Base>
SpringSections<Derived, Base>::SpringSections(
    const AcGeDoubleArray* pitches, const AcGeDoubleArray* heights, const AcGeMatrix3d& placement,
    double ringDiameter, Adesk::Int32 adjustDiameter, const AcGeVector3d& startVector,
    const AcGeVector3d& endVector, double auxValue1, double startValue, double endValue,
    double diameter, const ACHAR* combinedText, const ACHAR* item, Adesk::Int32 shapeType,
    AcDbObjectId reservedId, Adesk::Int32 closure, const ACHAR* name, const VxDataBar& settings)
    : Base(ringDiameter, placement, /*startAngle=*/0.0, /*sweepAngle=*/0.0, /*auxFlag=*/0,
           adjustDiameter, startVector, endVector, /*auxValue2=*/0.0, auxValue1, startValue,
           endValue, diameter, combinedText, item, shapeType, reservedId, closure, name, settings) {
    if (pitches != nullptr)
        this->pitches = *pitches;
    if (heights != nullptr)
        this->heights = *heights;
}

// The base copies the ring part and takes the optional replacements; the section lists come from
// the source whatever replacements are given.
template <class Derived, class Base>
SpringSections<Derived, Base>::SpringSections(const Derived& source, const ACHAR* item,
                                              const AcGePoint3dArray* points,
                                              const AcGeDoubleArray* offsetLengths,
                                              const double* startValue, const double* endValue)
    : Base(source, item, points, offsetLengths, startValue, endValue), pitches(source.pitches),
      heights(source.heights) {}

// Sections.

namespace springsections {

// A refused index leaves *value as it was. With three entries, 0 to 2 are answered, while -1 and 3
// are refused.
inline Acad::ErrorStatus entryAt(const AcGeDoubleArray& list, int index, double* value) {
    if (index < 0 || index >= list.length())
        return Acad::eProductRefused;
    *value = list[index];
    return Acad::eOk;
}

// The length never changes here, so lists that were paired stay paired.
inline int replaceAt(AcGeDoubleArray& list, int index, double value) {
    if (index < 0 || index >= list.length())
        return -1;
    list[index] = value;
    return index;
}

// An empty list stays empty, so the first section has to come from a constructor, a reader or the
// public list itself. With three entries, index 1 inserts before the second and answers 1, while
// index 7 or -1 appends and answers 3.
inline int insertAt(AcGeDoubleArray& list, int index, double value) {
    if (list.isEmpty())
        return -1;
    if (index >= 0 && index < list.length()) {
        list.insertAt(index, value);
        return index;
    }
    return list.append(value);
}

} // namespace springsections

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::getPitch(int index, double* value) const {
    return springsections::entryAt(pitches, index, value);
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::getHeight(int index, double* value) const {
    return springsections::entryAt(heights, index, value);
}

template <class Derived, class Base>
int SpringSections<Derived, Base>::setPitch(int index, double value) {
    return springsections::replaceAt(pitches, index, value);
}

// A new height changes the total, but the top of the axis in the defining shape follows only when
// buildDefiningShape runs again.
template <class Derived, class Base>
int SpringSections<Derived, Base>::setHeight(int index, double value) {
    return springsections::replaceAt(heights, index, value);
}

// Lengthens one list only. Until insertHeight is called for the same section the lists are
// unpaired and getLength answers 0.
template <class Derived, class Base>
int SpringSections<Derived, Base>::insertPitch(int index, double value) {
    return springsections::insertAt(pitches, index, value);
}

template <class Derived, class Base>
int SpringSections<Derived, Base>::insertHeight(int index, double value) {
    return springsections::insertAt(heights, index, value);
}

// Adds every entry of the height list, also those without a matching pitch; an empty list gives 0.
template <class Derived, class Base> double SpringSections<Derived, Base>::getTotalHeight() const {
    double total = 0.0;
    for (double height : heights)
        total += height;
    return total;
}

template <class Derived, class Base> int SpringSections<Derived, Base>::scaleHeights(double total) {
    // Summed before the loop, because the loop overwrites the heights it is taken from. Heights of
    // 100 and 300 scaled to 200 become 100 / 400 * 200 = 50 and 150, so their proportions stay.
    const double current = getTotalHeight();
    if (current != 0.0)
        for (double& height : heights)
            height = height / current * total;
    return heights.length();
}

template <class Derived, class Base>
bool SpringSections<Derived, Base>::isSameSpring(const Derived& other) const {
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
    // The length tests come first so that one index is valid in all four lists below. Springs with
    // unpaired lists are never the same.
    if (!this->isSameRing(other) || pitches.length() != heights.length() ||
        other.pitches.length() != pitches.length() || other.heights.length() != heights.length())
        return false;
    for (int i = 0; i < pitches.length(); ++i)
        if (!near(pitches[i], other.pitches[i]) || !near(heights[i], other.heights[i]))
            return false;
    return true;
}

// Overrides.

template <class Derived, class Base>
double SpringSections<Derived, Base>::getLength(bool stored, bool withEnds, bool, int) const {
    // Tested before the helix is measured, so that no end lengths are added to a coil that has no
    // valid sections.
    if (pitches.isEmpty() || heights.isEmpty() || pitches.length() != heights.length())
        return 0.0;
    // The helix is measured afresh from the current diameter and lists; `stored` only matters for
    // the end lengths.
    const double helix = helixLength(this->ringDiameter, pitches, heights);
    return withEnds ? withEndLengths(*this, helix, stored) : helix;
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::rebuildGeometry(bool check, bool lengthsOnly) {
    // The base runs the rebuild and is handed the step that fills the chain. That step reads the
    // diameter and the lists when it is called, so they must be set beforehand.
    return this->rebuildShape(check, lengthsOnly, [this](OmRcBarVertexArray& chain) {
        appendHelix(chain, this->ringDiameter, pitches, heights);
    });
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::removeRedundantVertices(int* segment,
                                                                         int* vertex) {
    // Both outputs are optional; a null one is skipped.
    if (segment != nullptr)
        *segment = -1;
    if (vertex != nullptr)
        *vertex = -1;
    this->closure = -2;
    return Acad::eOk;
}

template <class Derived, class Base> void SpringSections<Derived, Base>::buildDefiningShape() {
    // Cleared first so that repeated calls do not pile up points. The order start, foot, top
    // matters: the edits read the first distance as the radius and the second as the height. A
    // diameter of 200 with heights 100 and 150 gives (100, 0, 0), the origin and (0, 0, 250).
    this->definingShape.clear();
    this->definingShape.append(
        makeGeneratedVertex(AcGePoint3d(this->ringDiameter / 2.0, 0.0, 0.0)));
    this->definingShape.append(makeGeneratedVertex(AcGePoint3d::kOrigin));
    this->definingShape.append(makeGeneratedVertex(AcGePoint3d(0.0, 0.0, getTotalHeight())));
}

// Filing.

template <class Derived, class Base>
std::wstring SpringSections<Derived, Base>::heldValueFault() const {
    // Starts from the ring's own fault, and both loops stop once something is not held.
    HeldValues held(Base::heldValueFault());
    for (int i = 0; i < pitches.length() && held.isHeld(); ++i)
        held.real(L"pitch", pitches[i]);
    for (int i = 0; i < heights.length() && held.isHeld(); ++i)
        held.real(L"section height", heights[i]);
    // A tiny pitch under a large height would make a huge chain: a height of 1000 at a pitch of
    // 0.001 is a million turns. Written as "at most", the test also turns down a NaN.
    const double turns = helixTurns(pitches, heights);
    return held
        .holds(turns <= kMostHelixTurns, L"its sections wind " + heldRealText(turns) +
                                             L" turns, more than a helix of a drawing holds")
        .fault();
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = Base::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // Only complete pairs are written: three pitches and two heights are saved as two sections.
    const int count = std::min(pitches.length(), heights.length());
    filer->writeInt16(static_cast<Adesk::Int16>(count));
    for (int i = 0; i < count; ++i) {
        filer->writeDouble(pitches[i]);
        filer->writeDouble(heights[i]);
    }
    return filer->filerStatus();
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = Base::dwgInFields(filer); es != Acad::eOk)
        return es;
    // Stays 0 when the read fails, so the loop below does not run.
    Adesk::Int16 count = 0;
    filer->readInt16(&count);
    // Emptied first, so that reading into a spring that already has sections replaces them.
    pitches.removeAll();
    heights.removeAll();
    // The count sizes nothing: the pairs are appended as they are read.
    for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        double pitch = 0.0;
        double height = 0.0;
        filer->readDouble(&pitch);
        filer->readDouble(&height);
        // Checked before appending, so a pair cut short adds to neither list and the two stay
        // equally long.
        if (filer->filerStatus() != Acad::eOk)
            break;
        pitches.append(pitch);
        heights.append(height);
    }
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // The chain is generated, not taken from the record, so it starts empty here. The rebuild's
    // status is not passed on: the read succeeds even when no helix can be built.
    this->vertices = std::make_unique<OmRcBarVertexArray>();
    rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return Acad::eOk;
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::dxfOutFields(AcDbDxfFiler* filer) const {
    if (Acad::ErrorStatus es = Base::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(Derived::kSpringMarker);
    const int count = std::min(pitches.length(), heights.length());
    // Without pitches nothing follows the marker, not even a count; the reader accepts that.
    if (!pitches.isEmpty()) {
        dxfOutCount(filer, count);
        for (int i = 0; i < count; ++i) {
            // Each pitch is followed by its height under the next group code, the order in which
            // dxfInFields asks for them.
            filer->writeDouble(AcDb::kDxfReal, pitches[i]);
            filer->writeDouble(static_cast<AcDb::DxfCode>(AcDb::kDxfReal + 1), heights[i]);
        }
    }
    return filer->filerStatus();
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus es = Base::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(Derived::kSpringMarker))
        return missingSubclassStatus(filer);
    // A spring without sections ends with its marker.
    int count = 0;
    if (!filer->atEOF() && dxfInCount(filer, &count)) {
        pitches.removeAll();
        heights.removeAll();
        for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            double value = 0.0;
            // A value is appended only when its own read succeeds, so the 0 it starts with never
            // becomes a section.
            if (readPositional(filer, AcDb::kDxfReal, &value) == Acad::eOk)
                pitches.append(value);
            if (readPositional(filer, static_cast<AcDb::DxfCode>(AcDb::kDxfReal + 1), &value) ==
                Acad::eOk)
                heights.append(value);
        }
    }
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    this->vertices = std::make_unique<OmRcBarVertexArray>();
    rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return Acad::eOk;
}

// Own slots.

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::resizeCoil(int mode, AcDbObjectId* newId,
                                                            double radius, double height,
                                                            AcGeMatrix3d* matrix) {
    if (this->changesInPlace(mode)) {
        // Taken before anything changes, since the undo step below needs the old values.
        const double diameterBefore = this->ringDiameter;
        const double heightBefore = getTotalHeight();
        this->setRingDiameter(2.0 * radius);
        // The pitches stay, so the number of turns changes with the height: 500 at a pitch of 50
        // is 10 turns, and 1000 is 20.
        scaleHeights(height);
        // The checks are asked for only when the spring is in a database and the mode is not -1.
        const bool check = !this->objectId().isNull() && mode != -1;
        const Acad::ErrorStatus status = rebuildGeometry(check, /*lengthsOnly=*/false);
        // The undo step captures the old values by copy and sets diameter and heights back through
        // the same two calls. In this branch newId and matrix are left alone.
        return settleResizeInPlace(*this, status, [this, diameterBefore, heightBefore] {
            this->setRingDiameter(diameterBefore);
            scaleHeights(heightBefore);
        });
    }
    // From here on this spring is not changed. The item comes first, so a failure to find one
    // leaves nothing half made.
    std::wstring item;
    if (Acad::ErrorStatus es = nextResizedItem(&item); es != Acad::eOk)
        return es;
    // The cast holds because Derived is the class built on this template. The copy is resized
    // before it is handed over together with its ownership.
    auto made = std::make_unique<Derived>(static_cast<const Derived&>(*this), item.c_str());
    made->setRingDiameter(2.0 * radius);
    made->scaleHeights(height);
    return fileResizedItem(std::move(made), newId, matrix);
}

template <class Derived, class Base>
void SpringSections<Derived, Base>::setPlacementMatrix(const AcGeMatrix3d& matrix) {
    // Neither the helix nor the defining shape is generated from the placement, so no rebuild is
    // needed.
    this->placement = matrix;
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::editCoilPoints(const AcGePoint3dArray& points,
                                                                int mode, AcDbObjectId* newId,
                                                                AcGeMatrix3d* matrix) {
    if (points.length() < 3)
        return Acad::eInvalidInput;
    // A defining vertex not built yet counts as moved.
    bool unmoved = this->definingShape.length() >= 3;
    // Only the first three points count; further ones are ignored.
    for (int i = 0; i < 3 && unmoved; ++i)
        unmoved = points[i] == this->definingShape.at(i)->point;
    if (unmoved)
        return Acad::eNothingChanged;
    // Only distances are passed on, so moving the foot can change both radius and height. The
    // points (100, 0, 0), origin and (0, 0, 250) give 100 and 250.
    return resizeCoil(mode, newId, points[0].distanceTo(points[1]), points[1].distanceTo(points[2]),
                      matrix);
}

template <class Derived, class Base>
Acad::ErrorStatus SpringSections<Derived, Base>::editCoilVertices(const OmRcBarVertexArray& chain,
                                                                  int mode, AcDbObjectId* newId,
                                                                  AcGeMatrix3d* matrix) {
    // Compared before the length test, so a short chain equal to the defining shape answers
    // "nothing changed" and not "invalid input".
    if (chain.isEqual(this->definingShape))
        return Acad::eNothingChanged;
    if (chain.length() < 3)
        return Acad::eInvalidInput;
    const double radius = chain.at(0)->point.distanceTo(chain.at(1)->point);
    const double height = chain.at(1)->point.distanceTo(chain.at(2)->point);
    const OmRcBarVertexArray& shape = this->definingShape;
    // Compares the measures and not the positions: a chain shifted as a whole keeps its radius and
    // height and changes nothing, whereas editCoilPoints takes such a shift as a move.
    if (shape.length() >= 3 &&
        std::fabs(radius - shape.at(0)->point.distanceTo(shape.at(1)->point)) <= 1e-10 &&
        std::fabs(height - shape.at(1)->point.distanceTo(shape.at(2)->point)) <= 1e-10)
        return Acad::eNothingChanged;
    return resizeCoil(mode, newId, radius, height, matrix);
}
