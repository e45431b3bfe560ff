// The bend-radius annotation of a bent segment, and its layout along the
// figure's 45-degree diagonal.
#include "summary/SummaryArcRecord.h"

#include "host/ge/AcGeCircArc2d.h"

#include <cmath>
#include <numbers>

void SummaryArcRecord::compute(double textWidth, double textHeight, double gap,
                               AcGePoint3d* textPosition, AcGeVector3d* textDirection) {
    const double w = textWidth;
    const double h = textHeight;
    const double g = gap;
    const double k = 0.5 * std::numbers::sqrt2;
    const AcGeVector3d diagonal(1.0, 1.0, 0.0);

    // Distance from the centre to the far corner of the text centred on the
    // diagonal and raised by the gap: the text fits inside when the figure
    // reaches farther than that.
    const double farCorner = std::sqrt(g * g + 0.25 * w * w + h * h + 2.0 * g * h);

    // The figure's point on the diagonal, as its equal X and Y distance from
    // the centre; an ellipse squeezed to nothing has none.
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double q = ratio * ratio;
    const double d = 2.0 * s * c * (q - 1.0) + 1.0 + q;
    const double m = d > 0.0 ? radius * ratio / std::sqrt(d) : 0.0;

    upperPoint = centre + AcGeVector3d(m, m, 0.0);
    lowerPoint = centre - AcGeVector3d(m, m, 0.0);
    upperLeaderEnd = upperPoint + diagonal * (k * (w + h));
    lowerLeaderEnd = lowerPoint - diagonal * (k * (w + h));

    AcGePoint3d position;
    if (m * std::numbers::sqrt2 > farCorner) {
        mode = 0;
        position = centre - diagonal * (k * (w / 2.0));
    } else {
        mode = 1;
        position = upperPoint + diagonal * (k * (h / 2.0 + g));
    }
    position.x -= k * g;
    position.y += k * g;

    if (textPosition != nullptr)
        *textPosition = position;
    if (textDirection != nullptr)
        *textDirection = AcGeVector3d(k, k, 0.0);
}

std::unique_ptr<SummaryArcRecord> createArcItem(const AcGePoint3d& start, const AcGePoint3d& end,
                                                double bulge, double width, double textWidth,
                                                double textHeight, double gap,
                                                AcGePoint3d* textPosition,
                                                AcGeVector3d* textDirection) {
    if (std::fabs(bulge) <= 1e-6)
        return nullptr;
    const AcGeCircArc2d arc(AcGePoint2d(start.x, start.y), AcGePoint2d(end.x, end.y), bulge);
    if (arc.isDegenerate())
        return nullptr;
    const double innerRadius = arc.radius() - width / 2.0;
    // Written so that a NaN radius also gives nothing.
    if (!(innerRadius > 1e-5))
        return nullptr;
    auto record = std::make_unique<SummaryArcRecord>();
    record->radius = innerRadius;
    const AcGePoint2d centre = arc.center();
    record->centre = AcGePoint3d(centre.x, centre.y, 0.0);
    record->compute(textWidth, textHeight, gap, textPosition, textDirection);
    return record;
}
