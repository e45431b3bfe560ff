// The bar scheme context: its defaults, the definition's flags and the build
// that lays the scheme out and fits it into the box.
#include "modules/korvane/BarSchemeContext.h"

#include "core/UnitsAndInputs.h"
#include "summary/VariableLengthList.h"

#include "host/db/AcDbAlignedDimension.h"

BarSchemeContext::BarSchemeContext(AcDbObjectId definition, const AcGePoint3d& boxOrigin,
                                   const AcGeVector3d& x, const AcGeVector3d& y,
                                   double height, Adesk::Int32 straightBar)
    : gap(0.25 * height), textHeight(height), origin(boxOrigin), xUnit(x.normal()),
      yUnit(y.normal()), xRaw(x), yRaw(y), definitionId(definition), straightBarFlag(straightBar) {
    textStyle.setTextSize(height);
    textStyle.setXScale(0.8);
    readDefinitionFlags();
}

BarSchemeContext::~BarSchemeContext() = default;

void BarSchemeContext::readDefinitionFlags() {}
void BarSchemeContext::setTextStyle(AcDbObjectId, double) {}
void BarSchemeContext::build() { status = kSchemeFailed; }
void BarSchemeContext::draw(AcGiWorldDraw*) {}
void BarSchemeContext::saveAs(AcGiWorldDraw*) {}
