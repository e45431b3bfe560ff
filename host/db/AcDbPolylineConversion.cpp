// The lightweight polyline made from a 2D polyline of the older form.
#include "host/db/AcDbPolyline.h"

#include "host/db/AcDb2dPolyline.h"

Acad::ErrorStatus AcDbPolyline::convertFrom(AcDbEntity*& polyline, Adesk::Boolean transferId) {
    if (polyline == nullptr)
        return Acad::eInvalidInput;
    const AcDb2dPolyline* source = AcDb2dPolyline::cast(polyline);
    if (source == nullptr)
        return Acad::eNotThatKindOfClass;
    if (source->polyType() != AcDb::k2dSimplePoly)
        return Acad::eNotApplicable;
    if (transferId)
        return Acad::eNotImplemented;
    // The source is vetted in full before write access is asserted, so a refused conversion
    // changes nothing here. The null test also has to precede the cast, and the kind test needs
    // the cast's result.
    assertWriteEnabled();
    source->copyShapeTo(*this);
    setPropertiesFrom(source);
    return Acad::eOk;
}
