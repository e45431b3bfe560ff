// A picture of the five shared drawing entities as they draw themselves: a
// line, an arc and its mirror image, a circle, a partial ellipse and a
// polyline with an arc segment. The test writes SharedEntitiesPicture.svg
// beside the test programs, to be looked at.
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbEllipse.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgLookup.h"
#include "host/gi/SvgPicture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(SharedEntitiesPicture, EveryEntityDrawsWhereItLies) {
    OmShLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    const AcDbArc hostArc(AcGePoint3d(14, 2, 0), /*radius=*/3.0, /*startAngle=*/0.0, kPi / 2);
    OmShArc arc(&hostArc);
    OmShArc mirrored(&hostArc);
    mirrored.transformBy(
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(19, 0, 0), AcGeVector3d::kXAxis)));
    const AcDbCircle hostCircle(AcGePoint3d(5, 8, 0), AcGeVector3d::kZAxis, /*radius=*/3.0);
    OmShCircle circle(&hostCircle);
    const AcDbEllipse hostEllipse(AcGePoint3d(30, 5, 0), AcGeVector3d::kZAxis,
                                  AcGeVector3d(4, 0, 0), /*radiusRatio=*/0.5, /*startAngle=*/0.0,
                                  1.5 * kPi);
    OmShEllipse ellipse(&hostEllipse);
    OmShPolyline polyline;
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(0, 14), /*bulge=*/0.0);
    polyline.addVertexAt(/*index=*/1, AcGePoint2d(10, 14), /*bulge=*/1.0);
    polyline.addVertexAt(/*index=*/2, AcGePoint2d(10, 20), /*bulge=*/0.0);
    polyline.addVertexAt(/*index=*/3, AcGePoint2d(0, 20), /*bulge=*/0.0);

    RecordingDraw draw;
    draw.settings.pixelsPerUnit = AcGePoint2d(20, 20);
    AcGiDrawable* const entities[] = {&line, &arc, &mirrored, &circle, &ellipse, &polyline};
    for (AcGiDrawable* entity : entities) {
        const size_t before = draw.primitives().size();
        draw.draw(entity);
        EXPECT_GT(draw.primitives().size(), before);
    }
    // The mirrored arc runs from (24, 2) round to (24 - 3, 5): its centre
    // went to the other side of x = 19.
    EXPECT_TRUE(mirrored.center().isEqualTo(AcGePoint3d(24, 2, 0)));
    // The partial ellipse ends at its three-quarter point.
    const RecordedPrimitive& drawnEllipse = draw.primitives()[4];
    EXPECT_TRUE(drawnEllipse.points.back().isEqualTo(AcGePoint3d(30, 3, 0)));

    const std::string path = std::string(OMRC_MODULE_DIR) + "/../SharedEntitiesPicture.svg";
    ASSERT_TRUE(writeSvgPicture(path, draw.primitives(), SvgLookup()));
}

} // namespace
