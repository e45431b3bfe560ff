// The polyline's vertices, widths and plane.
#include "host/db/AcDbPolyline.h"

#include "host/rx/AcRxClass.h"

#include <cmath>
#include <iterator>

namespace {

// Holds a lightweight polyline as a list of 2D vertices, each with a bulge and two widths, plus
// one normal, one elevation and one constant width for the whole. A vertex width of -1 stands for
// the constant width; setters store it through storedWidth() and getWidthsAt() turns it back into
// a number. Setters that can refuse their arguments do so before asserting write access, so a
// refused call changes nothing. Getters assert read access first.
AcRxObject* makePolyline() {
    return new AcDbPolyline();
}

// Widths below 0 all mean "the constant width", and so does the constant
// width itself, which no file can tell apart from it: one value keeps them
// equal.
double storedWidth(double width, double constantWidth) {
    // With a constant width of 2, a width of 2 or -5 is stored as -1, while 3 and 0 are kept as
    // they are.
    return width < 0.0 || width == constantWidth ? -1.0 : width;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbPolyline, AcDbCurve, L"LWPOLYLINE", &makePolyline);

// Only room is reserved: numVerts() still answers 0 until vertices are added.
AcDbPolyline::AcDbPolyline(unsigned int numVerts) {
    vertices.reserve(numVerts);
}

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point,
                                            double bulge, double startWidth, double endWidth) {
    // An index equal to the count is allowed and appends; a smaller one inserts before that vertex
    // and moves the later ones up by one.
    if (index > vertices.size() || !std::isfinite(bulge))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    const Vertex vertex{point, bulge, storedWidth(startWidth, constantWidth),
                        storedWidth(endWidth, constantWidth)};
    vertices.insert(std::next(vertices.begin(), index), vertex);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
    if (index >= vertices.size())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Later vertices move down by one, so indexes a caller kept past this one now name their
    // successors.
    vertices.erase(std::next(vertices.begin(), index));
    return Acad::eOk;
}

unsigned int AcDbPolyline::numVerts() const {
    assertReadEnabled();
    return static_cast<unsigned int>(vertices.size());
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index >= vertices.size())
        return Acad::eInvalidInput;
    // The stored point lies in the polyline's own plane; this overload converts it, while the 2D
    // one below hands it out as stored.
    point = toWorld(vertices[index].point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
    assertReadEnabled();
    if (index >= vertices.size())
        return Acad::eInvalidInput;
    point = vertices[index].point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
    if (index >= vertices.size())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    vertices[index].point = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
    assertReadEnabled();
    if (index >= vertices.size())
        return Acad::eInvalidInput;
    bulge = vertices[index].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
    if (index >= vertices.size() || !std::isfinite(bulge))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    vertices[index].bulge = bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth,
                                            double& endWidth) const {
    assertReadEnabled();
    if (index >= vertices.size())
        return Acad::eInvalidInput;
    const Vertex& vertex = vertices[index];
    // The marker never reaches the caller: with a constant width of 2, a stored pair of -1 and 3
    // is answered as 2 and 3.
    startWidth = vertex.startWidth < 0.0 ? constantWidth : vertex.startWidth;
    endWidth = vertex.endWidth < 0.0 ? constantWidth : vertex.endWidth;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth,
                                            double endWidth) {
    if (index >= vertices.size())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Start and end are judged separately, so one can follow the constant width while the other
    // keeps its own.
    vertices[index].startWidth = storedWidth(startWidth, constantWidth);
    vertices[index].endWidth = storedWidth(endWidth, constantWidth);
    return Acad::eOk;
}

bool AcDbPolyline::hasOwnWidths() const {
    // A width of 0 counts as a vertex's own when the constant width is not 0.
    for (const Vertex& vertex : vertices)
        if ((vertex.startWidth >= 0.0 && vertex.startWidth != constantWidth) ||
            (vertex.endWidth >= 0.0 && vertex.endWidth != constantWidth))
            return true;
    return false;
}

Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& width) const {
    assertReadEnabled();
    // The width is filled in even when the answer is eNotApplicable, which says that some vertex
    // departs from it.
    width = constantWidth;
    return hasOwnWidths() ? Acad::eNotApplicable : Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with negative widths.
    if (!(width >= 0.0) || !std::isfinite(width))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    constantWidth = width;
    // Setting the constant width discards the vertices' own widths. After a change from 2 to 5, a
    // vertex that had 3 answers 5, and getConstantWidth() answers eOk.
    for (Vertex& vertex : vertices)
        vertex.startWidth = vertex.endWidth = -1.0;
    return Acad::eOk;
}

// With `reuse` the first `numVerts` vertices stay and the list never grows: from five vertices, 3
// leaves three and 8 leaves five. Without it all vertices go and only room is reserved. The closed
// flag, constant width, normal and elevation are kept either way.
void AcDbPolyline::reset(Adesk::Boolean reuse, unsigned int numVerts) {
    assertWriteEnabled();
    if (reuse) {
        if (numVerts < vertices.size())
            vertices.resize(numVerts);
        return;
    }
    vertices.clear();
    vertices.reserve(numVerts);
}

Adesk::Boolean AcDbPolyline::isClosed() const {
    assertReadEnabled();
    return closed ? Adesk::kTrue : Adesk::kFalse;
}

void AcDbPolyline::setClosed(Adesk::Boolean isClosed) {
    assertWriteEnabled();
    closed = isClosed != Adesk::kFalse;
}

AcGeVector3d AcDbPolyline::normal() const {
    assertReadEnabled();
    return plineNormal;
}

Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& value) {
    // A zero vector has no direction and could not be brought to unit length below.
    if (value.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Only the direction is kept: (0, 0, 5) is stored as (0, 0, 1).
    plineNormal = value.normal();
    return Acad::eOk;
}

double AcDbPolyline::elevation() const {
    assertReadEnabled();
    return plineElevation;
}

void AcDbPolyline::setElevation(double value) {
    assertWriteEnabled();
    // The height is held once for the whole polyline, so no vertex has to be rewritten.
    plineElevation = value;
}
