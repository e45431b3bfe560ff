// The description base: construction, text turning, settings, snaps and
// remapping.
#include "description/OmShDescription.h"

#include "core/AngleReduction.h"
#include "core/AngleUtilities.h"
#include "core/ClassRegistration.h"
#include "core/OmRcEntity.h"
#include "core/UnitsAndInputs.h"
#include "core/VxDataIteming.h"
#include "description/DescriptionLibrary.h"
#include "description/ReachedObject.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbTextStyleConversion.h"
#include "host/db/CoordinateConversions.h"

#include <cmath>
#include <cwchar>

// Gives a description its defaults, sets its text direction, takes over item settings and points
// reference lines at cloned objects. Text direction, height vector, width factor and style id are
// the stored values; textStyle is derived from them by updateTextStyle, which has to run again
// after they change, as neither the setters nor applyDescriptionSettings call it. One threshold
// decides in setAngle, readableTextAngle and isTextFlippedByTransform when text gets an extra half
// turn, so changing it affects all three.
OMRC_DEFINE_MEMBERS(OmShDescription)
OMRC_DEFINE_REGISTRATION(OmShDescription, L"OmShEntity", 23, 0, 125, nullptr, L"OMSHDESCRIPTION",
                         L"OmShDescription")

namespace {

double angleInTurn(double angle) {
    return angleWithinTurn(angle, kFullTurn14Places);
}

/// The angle from world X to `direction` about world Z, in [0, 2 pi).
double angleFromX(const AcGeVector3d& direction) {
    // The reference axis makes the angle run over the full turn. Without it angleTo stops at pi,
    // and (0, -1, 0) would give a quarter turn, like (0, 1, 0), instead of three quarters.
    return angleInTurn(AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis));
}

} // namespace

// The angle between world X and its negation, times 241/360: 120.5 degrees.
const double OmShDescription::kTextTurnThreshold = std::acos(-1.0) * 0.6694444444444444;

OmShDescription::OmShDescription() {
    // A virtual call in a constructor reaches this class's version only, so an override in a
    // derived class does not run at this point.
    setDefaults();
}

void OmShDescription::setDefaults() {
    cloneMark = 0;
    updateGuard = 0;
    textDirection = AcGeVector3d::kXAxis;
    heightVector.x = 1.0;
    const ads_point ucsX = {1.0, 0.0, 0.0};
    ads_point worldX = {1.0, 0.0, 0.0};
    // `true` converts the axis as a displacement, so the UCS origin is not added to it. If the
    // conversion fails, world X is used.
    if (acdbUcs2Wcs(ucsX, worldX, true) != RTNORM) {
        worldX[0] = 1.0;
        worldX[1] = 0.0;
    }
    baseDirection = AcGeVector3d(worldX[0], worldX[1], 0.0);
    // Dropping z leaves nothing of a UCS X axis parallel to world Z, hence the fallback. A tilted
    // axis is shortened, not normalized: (0.6, 0, 0.8) gives (0.6, 0, 0).
    if (baseDirection.isZeroLength())
        baseDirection = AcGeVector3d::kXAxis;
}

Acad::ErrorStatus OmShDescription::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

void OmShDescription::subList() const {
    AcDbEntity::subList();
}

void OmShDescription::getCutViewIds(AcDbObjectIdArray& ids) {
    ids.removeAll();
    ReachedObject reached;
    if (reachForRead(getFirstReferencedId(), /*ofClass=*/nullptr,
                     {Acad::eWasOpenForWrite, Acad::eObjectBusy}, &reached) != Acad::eOk) {
        ids.append(AcDbObjectId::kNull);
        return;
    }
    if (auto* entity = OmRcEntity::cast(reached.object))
        entity->getCutViewIds(&ids);
    else
        ids.append(AcDbObjectId::kNull);
}

void OmShDescription::setPosition(const AcGePoint3d& point) {
    assertWriteEnabled();
    position = AcGePoint3d(point.x, point.y, 0.0);
}

void OmShDescription::setAngle(double angle) {
    assertWriteEnabled();
    // Without this, rounding noise such as -0.000001 would be reduced to almost a full turn,
    // exceed the threshold and turn horizontal text by a half turn.
    if (std::fabs(angle) < 1e-5)
        angle = 0.0;
    angle = angleInTurn(angle);
    // 100 degrees stays as it is, while 200 becomes 380, which is the direction 20 degrees. The
    // sum needs no second reduction, since it is only used for a rotation.
    if (angle > kTextTurnThreshold)
        angle += kHalfTurn;
    textDirection = AcGeVector3d::kXAxis;
    textDirection.rotateBy(angle, AcGeVector3d::kZAxis);
}

Acad::ErrorStatus OmShDescription::getTemplateText(ACHAR*, int) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}

void OmShDescription::remapReferences(AcDbIdMapping& mapping) {
    assertWriteEnabled();
    for (int i = 0; i < referenceLines.getNodeCount(); ++i) {
        OmShRefLineNode* node = referenceLines.getNode(i);
        if (node == nullptr)
            continue;
        for (int k = 0; k < node->getLineCount(); ++k) {
            OmShRefLine* line = node->getLine(k);
            // compute looks the pair up by its key and fills in the value and the cloned flag. A
            // line whose object was not cloned keeps its id and so still refers to the original.
            AcDbIdPair pair(line->getObjectId(), AcDbObjectId::kNull, /*isCloned=*/false);
            if (mapping.compute(pair) && pair.isCloned())
                line->setObjectId(pair.value());
        }
    }
}

void OmShDescription::updateTextStyle() {
    AcDbObjectId styleId = textStyleId;
    // The fallback goes into a local copy, so textStyleId stays null and a later call picks up the
    // style that is current then.
    if (styleId.isNull())
        if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase())
            styleId = database->textstyle();
    // The record is loaded first because the width factor and height set below must override its
    // values; loadStyleRec comes last so that it works with the final ones.
    fromAcDbTextStyle(textStyle, styleId);
    textStyle.setXScale(widthFactor);
    textStyle.setTextSize(heightVector.length());
    textStyle.loadStyleRec();
}

AcDbObjectId OmShDescription::getFirstReferencedId() const {
    assertReadEnabled();
    return referenceLines.getFirstReferencedId();
}

void OmShDescription::addTemplateLine(const DescString& line) {
    assertWriteEnabled();
    templateLines.append(line);
}

bool OmShDescription::insertTemplateLine(int index, const DescString& line) {
    assertWriteEnabled();
    return templateLines.insertAt(index, line);
}

void OmShDescription::applyDescriptionSettings(const VxDataIteming& settings) {
    assertWriteEnabled();
    UnitsAndInputs units;
    units.loadTextSizeFunctions();
    auto converted = [&units](double size) {
        units.RozmerTextuProNacteniAcad(&size, /*settings=*/nullptr);
        return size;
    };
    leaderMode = settings.leaderMode != 0;
    leaderExtension = converted(settings.leaderExtension);
    verticalLeader = settings.verticalLeader != 0;
    textDirection = AcGeVector3d::kXAxis;
    // The angle is applied as given, without setAngle's threshold: a setting of 200 degrees stays
    // at 200.
    textDirection.rotateBy(settings.textAngle, AcGeVector3d::kZAxis);
    widthFactor = settings.widthFactor2;
    heightVector = AcGeVector3d(converted(settings.textHeight2), 0.0, 0.0);
    referenceLines.setSeparateStyles(settings.refLineSeparateStyles != 0);
    referenceLines.setCommonEndMark(settings.refLineCommonEndMark);
    referenceLines.setAssignedEndMark(settings.refLineAssignedEndMark);
    referenceLines.setFreeEndMark(settings.refLineFreeEndMark);
    referenceLines.setMarkSize(converted(settings.refLineMarkSize));
    lineGap = converted(settings.lineGap);
    const ACHAR* styleName = settings.getTextStyle2();
    getTextStyleId(styleName != nullptr ? styleName : L"STANDARD", textStyleId);
}

// Works out the angle without changing the description. The result can exceed a full turn, as 200
// degrees gives 380.
double OmShDescription::readableTextAngle(const OmShDescription& description) {
    double angle = angleFromX(description.textDirection);
    if (angle > kTextTurnThreshold)
        angle += kHalfTurn;
    return angle;
}

// Transforms the turned direction (d1) and compares it with the turned form of the transformed
// direction (d2); opposite results mean a flip. For text at 0 degrees rotated by 180, d1 is (-1,
// 0, 0), while b goes from 180 to 360 and d2 is (1, 0, 0): true. Rotated by 30, both point to 30
// degrees: false.
bool OmShDescription::isTextFlippedByTransform(const OmShDescription& description,
                                               const AcGeMatrix3d& matrix) {
    const double a = readableTextAngle(description);
    AcGeVector3d d1 = matrix * AcGeVector3d(std::cos(a), std::sin(a), 0.0);
    AcGeVector3d d2 = matrix * description.textDirection;
    double b = angleFromX(d2);
    if (b > kTextTurnThreshold)
        b += kHalfTurn;
    d2 = AcGeVector3d(std::cos(b), std::sin(b), 0.0);
    // The matrix may scale, so d1 has to be brought to unit length before the comparison.
    d1.normalize();
    d2.normalize();
    return d1.isEqualTo(-d2);
}

Acad::ErrorStatus OmShDescription::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                     const AcGePoint3d&, const AcGePoint3d&,
                                                     const AcGeMatrix3d&,
                                                     AcGePoint3dArray& snapPoints,
                                                     AcDbIntArray&) const {
    assertReadEnabled();
    // Only the end point snap yields points, one per text of the last layout; other modes succeed
    // and add none.
    if (osnapMode == AcDb::kOsModeEnd)
        for (int i = 0; i < layout.getTextCount(); ++i)
            snapPoints.append(getTextPosition(i));
    return Acad::eOk;
}
