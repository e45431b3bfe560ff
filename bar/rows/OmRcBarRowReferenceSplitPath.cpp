// Cutting a path at a length along it: the first part goes to a new row, the
// rest stays for the next cut.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/PolylineSplitting.h"

#include "host/db/AcDbDeepCloneFiler.h"

Acad::ErrorStatus OmRcBarRowReference::splitPathAtLength(OmRcBarRowReference* newRow,
                                                         std::unique_ptr<AcDbPolyline>& remaining,
                                                         double length) const {
    if (newRow == nullptr || remaining == nullptr)
        return Acad::eInvalidInput;
    AcGePoint3d point;
    if (Acad::ErrorStatus es = remaining->getPointAtDist(length, point); es != Acad::eOk)
        return es;
    // At the end of an open path the whole path is the first part; the
    // polyline cut refuses a cut there.
    AcGePoint3d pathEnd;
    if (!remaining->isClosed() && remaining->getEndPoint(pathEnd) == Acad::eOk &&
        point.isEqualTo(pathEnd)) {
        AcDbDeepCloneFiler filer;
        remaining->dwgOut(&filer);
        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        auto whole = std::make_unique<AcDbPolyline>(remaining->numVerts());
        if (Acad::ErrorStatus es = whole->dwgIn(&filer); es != Acad::eOk)
            return es;
        newRow->path = std::move(whole);
        return Acad::eOk;
    }
    AcDbPolyline* first = nullptr;
    AcDbPolyline* second = nullptr;
    if (Acad::ErrorStatus es = splitPolylineAtPoint(point, remaining.get(), &first, &second,
                                                    remaining->normal(), /*reverseFirst=*/false);
        es != Acad::eOk)
        return es;
    std::unique_ptr<AcDbPolyline> firstPart(first);
    std::unique_ptr<AcDbPolyline> secondPart(second);
    // A cut at the path's start leaves no first part: the new row keeps the
    // path it has rather than being left without one.
    if (firstPart != nullptr)
        newRow->path = std::move(firstPart);
    if (secondPart != nullptr)
        remaining = std::move(secondPart);
    return Acad::eOk;
}
