// The summary's description: made for a new summary, put beside the figure
// on the side its angle calls for, and moved further out when it would cover
// a segment text.
#include "summary/Korvane.h"

#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryParameters.h"

#include "host/ge/AcGeVector3d.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>

namespace {

// Angles between the figure and the description's direction that put the
// description beyond the figure's end: 45 to 135 and 225 to 315 degrees.
constexpr double kEndSideFrom = kEighthTurn;
constexpr double kEndSideTo = 3 * kEighthTurn;
constexpr double kEndSideBackFrom = 5 * kEighthTurn;
constexpr double kEndSideBackTo = 7 * kEighthTurn;

double normalized(double angle) {
    normalizeTextAngle(&angle);
    return angle;
}

// Measures the angle counter-clockwise from the figure's direction u to the text direction.
// Answers 0 when the text stands across the figure and goes beyond its end, 1 when it runs beside
// the figure. With u along X, a text at 90 degrees gives 0 and one at 30 degrees gives 1; the
// bounds themselves count as 1.
int sideFor(const AcGeVector3d& u, double angle) {
    const AcGeVector3d d(std::cos(angle), std::sin(angle), 0.0);
    const double beta = u.angleTo(d, AcGeVector3d::kZAxis);
    const bool atEnd = (beta > kEndSideFrom && beta < kEndSideTo) ||
                       (beta > kEndSideBackFrom && beta < kEndSideBackTo);
    return atEnd ? 0 : 1;
}

} // namespace

// The parameters and the three layer ids are read without a null test, so the caller must supply
// them. On return `size` holds the extents of the description's text, not those of the figure.
// Running out of memory is answered before any member of the summary changes.
Acad::ErrorStatus Korvane::createDescription(const SummaryParameters* parameters,
                                             const VxDataItemingBar* settings, double layoutAngle,
                                             double size[2], const AcDbObjectId* bubbleTextLayer,
                                             const AcDbObjectId* descriptionLayer,
                                             const AcDbObjectId* textLayer) {
    std::unique_ptr<OmShBarDescription> made(new (std::nothrow) OmShBarDescription());
    if (made == nullptr)
        return Acad::eOutOfMemory;
    made->setDatabaseDefaults();
    const std::wstring labelText = textOfField(parameters->mainLabelTemplate);
    made->initialize(settings, labelText.c_str(), definitionId);
    made->setLayers(*descriptionLayer, *descriptionLayer, *bubbleTextLayer, *textLayer);
    made->setLayer(*descriptionLayer, Adesk::kTrue, /*allowHiddenLayer=*/false);

    std::wstring label;
    LabelFigures figures;
    buildLabelText(&label, &figures);
    shownFigures = figures;
    // The last backslash parts the two lines and is itself dropped: a label of A\B\C becomes A\B
    // above C. Without a backslash the second line is passed as null.
    const std::size_t split = label.rfind(L'\\');
    if (split == std::wstring::npos) {
        made->setTextLines(label.c_str(), /*second=*/nullptr);
    } else {
        const std::wstring first = label.substr(0, split);
        const std::wstring second = label.substr(split + 1);
        made->setTextLines(first.c_str(), second.c_str());
    }
    made->getTextSize(&size[0], &size[1]);

    const AcGeVector3d u = baseDirection;
    const AcGeVector3d v = AcGeVector3d::kZAxis.crossProduct(u);
    double angle = 0.0;
    int side = 1;
    // Mode 0 measures the angle from the figure's own direction and keeps side 1 whatever the
    // angle is. The other modes start from the layout angle or the placement's X direction, which
    // may stand at any angle to the figure, so the side is chosen from the result.
    if (parameters->descriptionAngleMode == 0) {
        angle = normalized(AcGeVector3d::kXAxis.angleTo(u, AcGeVector3d::kZAxis) +
                           parameters->descriptionAngle);
    } else if (parameters->descriptionAngleMode == 1) {
        angle = normalized(parameters->descriptionRelativeAngle + layoutAngle);
        side = sideFor(u, angle);
    } else {
        AcGeVector3d direction;
        placementXDirection(&direction);
        angle = normalized(AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis));
        side = sideFor(u, angle);
    }
    // Must be held before the placing below: placeDescription does nothing and
    // textsOverlapDescription answers false while there is no description.
    description = std::move(made);

    double figure[2] = {0.0, 0.0};
    AcGePoint3d corner;
    // The first try measures the outline and labels without the segment texts, which keeps the
    // description close to the figure. If it then covers a segment text, the larger box that takes
    // in the texts is used for a second placing.
    getOrientedSize(u, v, figure, &corner, /*outlineCorner=*/nullptr,
                    /*outlineAndLabelsOnly=*/true);
    corner.z = 0.0;
    placeDescription(figure, corner, u, v, angle, side);
    if (textsOverlapDescription()) {
        getOrientedSize(u, v, figure, &corner, /*outlineCorner=*/nullptr,
                        /*outlineAndLabelsOnly=*/false);
        corner.z = 0.0;
        placeDescription(figure, corner, u, v, angle, side);
    }
    description->setAngle(angle);
    return Acad::eOk;
}

void Korvane::placeDescription(const double size[2], const AcGePoint3d& corner,
                               const AcGeVector3d& u, const AcGeVector3d& v, double angle,
                               int side) {
    if (description == nullptr)
        return;
    double w = 0.0;
    double h = 0.0;
    description->getTextSize(&w, &h);
    const AcGeVector3d d(std::cos(angle), std::sin(angle), 0.0);
    AcGeVector3d along = u;
    AcGeVector3d across = v;
    AcGePoint3d start = corner;
    double length = size[0];
    // For the end side the frame is turned a quarter turn: the description is centred along v and
    // pushed outward along +u, since `across` is -u and the clearance is subtracted.
    if (side == 0) {
        along = v;
        across = -u;
        start = corner + u * (size[0] - textHeight);
        length = size[1];
    }
    const double t = along.angleTo(d, AcGeVector3d::kZAxis);
    const double s = std::fabs(std::sin(t));
    const double c = std::fabs(std::cos(t));
    // The position lies half a text height inside the text box, so the clearance is the box's
    // reach towards the figure plus a gap of 0.2 h. At t = 0 that is 0.7 h; at a quarter turn the
    // text runs towards the figure and needs w - 0.3 h.
    const double clearance =
        t > kHalfTurn ? h * (0.5 * s + 0.5 * c + 0.2) : (w - 0.5 * h) * s + h * (0.5 * c + 0.2);
    // Centres the text box on the side. The box's middle is (w - h) / 2 from the position along
    // the text: with length 10, w 4 and h 1, t = 0 gives 3.5 and the box spans 3 to 7; a half turn
    // gives 6.5 and the same span.
    const double offset = (t <= kQuarterTurn || t >= kThreeQuarterTurns)
                              ? 0.5 * length - 0.5 * (w - h) * c
                              : 0.5 * length + 0.5 * (w - h) * c;
    description->setPosition(start + along * offset - across * clearance);
}

bool Korvane::textsOverlapDescription() const {
    if (description == nullptr || texts.size() != textPositions.size() ||
        texts.size() != textDirections.size())
        return false;
    const double a = OmShDescription::readableTextAngle(*description);
    double w = 0.0;
    double h = 0.0;
    description->getTextSize(&w, &h);
    const AcGeVector3d u(std::cos(a), std::sin(a), 0.0);
    const AcGeVector3d v(-std::sin(a), std::cos(a), 0.0);
    // Steps back half a text height both ways from the position to the box's corner, the same
    // geometry placeDescription counts on.
    const AcGePoint3d origin = description->position - u * (0.5 * h) - v * (0.5 * h);
    const auto inside = [&](const AcGePoint3d& corner) {
        const AcGeVector3d e = corner - origin;
        const double eu = e.dotProduct(u);
        const double ev = e.dotProduct(v);
        return eu >= 0.0 && eu <= w && ev >= 0.0 && ev <= h;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const AcGePoint3d& p = textPositions[i];
        const AcGeVector3d& direction = textDirections[i];
        const AcGeVector3d n = AcGeVector3d::kZAxis.crossProduct(direction);
        const AcGePoint2d extent = textExtents(texts[i], /*raw=*/false);
        // The direction is multiplied by the text's width, so it has to be a unit vector for the
        // far corners to fall right.
        const AcGePoint3d far = p + direction * extent.x;
        if (inside(p) || inside(far) || inside(far + n * extent.y) || inside(p + n * extent.y))
            return true;
    }
    return false;
}

// Hands back the pointer it was given. The release has to come before the reset, which would
// otherwise destroy the description held so far.
OmShBarDescription* Korvane::setDescription(OmShBarDescription* made) {
    assertWriteEnabled();
    // A description held before stays with whoever holds it too.
    static_cast<void>(description.release());
    description.reset(made);
    return made;
}

int Korvane::moveDescriptionBy(const AcGeVector3d& vector) {
    assertWriteEnabled();
    if (description != nullptr)
        description->setPosition(description->position + vector);
    return 0;
}
