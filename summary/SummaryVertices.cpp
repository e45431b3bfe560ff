// Summary shapes from bar definitions, variable ones averaged over their
// variants.
#include "summary/SummaryVertices.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"
#include "core/OmRcException.h"

#include <cmath>

namespace {

// Serves both as the slack taken off the rounding step when lengths are compared and as the limit
// below which a step means no rounding.
constexpr double kZero = 1e-6;

void copyShape(OmRcBarDefinition& definition, OmRcBarVertexArray* vertices) {
    // Only the vertices are wanted, so the optional outputs are passed as null.
    definition.getShapeCopy(*vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                            /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
}

/// The definition of variant `k`, or null when the definition refuses it
/// (one variable only for the moment, or one without that variant): the
/// figure then goes on without that variant.
std::unique_ptr<OmRcBarDefinition> variantOf(const OmRcBarDefinition& definition, int k) {
    try {
        // Only OmRcException means a refused variant; other exceptions, such as a failed
        // allocation, still reach the caller.
        return std::make_unique<OmRcBarDefinition>(definition, k);
    } catch (const OmRcException&) {
        return nullptr;
    }
}

/// Each segment's length in each variant; the last column marks a variable
/// segment (1) or a constant one (-1).
using LengthTable = std::vector<std::vector<double>>;

/// Group numbers from 1 for the variable segments; segments whose lengths
/// stay within `tolerance` of each other in every variant share one.
std::vector<Adesk::Int32> variableGroups(LengthTable& table, int variants, double tolerance) {
    // Each row needs one column more than there are variants, as the mark is written behind the
    // lengths.
    const size_t size = table.size();
    const size_t mark = static_cast<size_t>(variants);
    for (std::vector<double>& row : table) {
        row[mark] = -1.0;
        // Comparing with the first variant is enough to detect variation, and the first difference
        // settles it.
        for (size_t k = 1; k < mark; ++k)
            if (std::fabs(row[k] - row[0]) >= tolerance) {
                row[mark] = 1.0;
                break;
            }
    }
    const auto varyAlike = [&](size_t s, size_t t) {
        // The test is written as a negated less-than, so a length that is not a number never
        // counts as alike.
        for (size_t k = 0; k < mark; ++k)
            if (!(std::fabs(table[s][k] - table[t][k]) < tolerance))
                return false;
        return true;
    };
    std::vector<Adesk::Int32> groups(size, 0);
    Adesk::Int32 next = 1;
    // The first ungrouped variable segment opens a group and later ones are compared with it, not
    // with each other. Rows (1,2), (3,3), (1,2), (2,4) with a small tolerance give groups 1, 0, 1,
    // 2; constant segments keep 0.
    for (size_t s = 0; s < size; ++s) {
        if (table[s][mark] != 1.0 || groups[s] != 0)
            continue;
        groups[s] = next;
        for (size_t t = s + 1; t < size; ++t)
            if (table[t][mark] == 1.0 && groups[t] == 0 && varyAlike(s, t))
                groups[t] = next;
        ++next;
    }
    return groups;
}

} // namespace

void buildVertexArrayFromDefinition(OmRcBarDefinition& definition, OmRcBarVertexArray* vertices,
                                    std::vector<double>* lengths) {
    copyShape(definition, vertices);
    // An empty shape is replaced by a straight line of length 2 along X, so callers still get two
    // vertices and one length.
    if (vertices->isEmpty()) {
        vertices->removeAll();
        for (const AcGePoint3d& point : {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)}) {
            auto* vertex = new OmRcBarVertex(point, AcGeVector3d::kIdentity);
            vertex->drawnPoint = point;
            vertices->append(vertex);
        }
        *lengths = {2.0};
        return;
    }

    const int m = vertices->length();
    // An arc adds a middle vertex without adding a segment, so there can be fewer segments than
    // gaps between vertices. The m - 1 limit keeps the count within the shape.
    const int size = std::min(definition.getSegmentCount(), m - 1);
    lengths->assign(static_cast<size_t>(std::max(size, 0)), 0.0);
    // From here on onBoundary carries the segment's variable group number, with 0 for constant
    // segments.
    for (OmRcBarVertex* vertex : *vertices)
        vertex->onBoundary = 0;
    if (!definition.isVariable()) {
        for (int s = 0; s < size; ++s)
            (*lengths)[static_cast<size_t>(s)] =
                definition.getSegmentLength(s, /*stored=*/true, /*variant=*/-1);
        return;
    }

    double totalStep = 0.0, segmentStep = 0.0, arcStep = 0.0;
    definition.getRoundingSteps(&totalStep, &segmentStep, &arcStep);
    int firstNumber = 0, numbering = 0;
    const int variants = definition.getVariantNumbering(&firstNumber, &numbering);
    // Just under one step, so lengths a whole step apart count as different despite floating-point
    // error: a step of 0.005 gives 0.004999.
    const double tolerance = segmentStep - kZero;

    std::vector<AcGeVector3d> sums(static_cast<size_t>(m));
    double total = 0.0;
    LengthTable table(static_cast<size_t>(std::max(size, 0)),
                      std::vector<double>(static_cast<size_t>(std::max(variants, 0)) + 1, 0.0));
    for (int k = 0; k < variants; ++k) {
        const std::unique_ptr<OmRcBarDefinition> variant = variantOf(definition, k);
        if (variant == nullptr)
            continue;
        // The absolute value makes a quantity's sign irrelevant to its weight.
        const double weight = std::abs(definition.getVariantQuantity(k));
        total += weight;
        OmRcBarVertexArray* shape = nullptr;
        variant->getShape(&shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                          /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
        // Points are added by index, which makes sense only between shapes with equally many
        // vertices.
        if (shape != nullptr && shape->length() == m)
            for (int i = 0; i < m; ++i)
                sums[static_cast<size_t>(i)] += shape->at(i)->drawnPoint.asVector() * weight;
        if (variant->getSegmentCount() == size)
            for (int s = 0; s < size; ++s) {
                const double length = variant->getSegmentLength(s, /*stored=*/true, /*variant=*/-1);
                (*lengths)[static_cast<size_t>(s)] += weight * length;
                table[static_cast<size_t>(s)][static_cast<size_t>(k)] = length;
            }
    }
    // Turns the sums into weighted means: quantities 2 and 3 with lengths 1.0 and 1.5 give (2 +
    // 4.5) / 5 = 1.3. With no weight at all the copied points stay and the division is avoided.
    if (total != 0.0) {
        for (int i = 0; i < m; ++i)
            vertices->at(i)->drawnPoint =
                AcGePoint3d::kOrigin + sums[static_cast<size_t>(i)] / total;
        for (double& length : *lengths)
            length /= total;
    }

    const std::vector<Adesk::Int32> groups = variableGroups(table, variants, tolerance);
    // Vertices and segments advance separately. For line, arc, line the five vertices take the
    // groups of segments 0, 1, 1 and 2, and the last vertex keeps 0.
    int i = 0;
    for (int s = 0; s < size && i < m; ++s) {
        OmRcBarVertex* vertex = vertices->at(i++);
        vertex->onBoundary = groups[static_cast<size_t>(s)];
        // The middle vertex of an arc belongs to the arc's segment.
        if (vertex->isArcStart() && i < m)
            vertices->at(i++)->onBoundary = groups[static_cast<size_t>(s)];
    }
}

void loadMiddleVariantVertices(OmRcBarDefinition& definition, OmRcBarVertexArray* vertices,
                               std::vector<double>* lengths) {
    copyShape(definition, vertices);
    // These lengths come from the definition itself, even when the points below are replaced by
    // the middle variant's. Pass null when they are not needed.
    if (lengths != nullptr) {
        lengths->clear();
        for (int s = 0; s < definition.getSegmentCount(); ++s)
            lengths->push_back(definition.getSegmentLength(s, /*stored=*/true, /*variant=*/-1));
    }
    if (!definition.isVariable())
        return;
    int firstNumber = 0, numbering = 0;
    const int variants = definition.getVariantNumbering(&firstNumber, &numbering);
    // Integer division picks index 2 for both 4 and 5 variants, and 0 for a single one. If that
    // variant is refused or has another vertex count, the copied shape stays.
    const std::unique_ptr<OmRcBarDefinition> middle = variantOf(definition, variants / 2);
    if (middle == nullptr)
        return;
    OmRcBarVertexArray* shape = nullptr;
    middle->getShape(&shape, /*startVector=*/nullptr, /*endVector=*/nullptr, /*startValue=*/nullptr,
                     /*endValue=*/nullptr, /*closure=*/nullptr);
    if (shape == nullptr || shape->length() != vertices->length())
        return;
    // Only the drawn positions are taken over; the other vertex data remains that of the copied
    // shape.
    for (int i = 0; i < shape->length(); ++i)
        vertices->at(i)->drawnPoint = shape->at(i)->drawnPoint;
}

double roundToStep(double value, double step) {
    // Also keeps a zero or negative step out of the division.
    if (step <= kZero)
        return value;
    // Halves go upward for either sign: with step 5, 12.5 becomes 15 and -12.5 becomes -10.
    return std::floor((value + 0.5 * step) / step) * step;
}

void arcThroughThree(const AcGePoint3d& start, const AcGePoint3d& middle, const AcGePoint3d& end,
                     double* bulge, double* radius) {
    const AcGeVector3d p = middle - start;
    const AcGeVector3d q = end - start;
    // The angles at start and end are inscribed angles, so together they make half the arc's
    // included angle, and the tangent of half their sum is the bulge. For (0,0), (1,1), (2,0) both
    // are 45 degrees: the bulge's size is 1 and the radius 1.
    const double alpha = p.angleTo(q);
    const AcGeVector3d r = middle - end;
    const AcGeVector3d u = start - end;
    const double beta = r.angleTo(u);
    *bulge = std::tan((alpha + beta) / 2.0);
    // angleTo gives no sign, so the side comes from the cross product: a clockwise arc seen from
    // +Z, like the one above, gets a negative bulge.
    if (p.crossProduct(q).z < 0.0)
        *bulge = -*bulge;
    *radius =
        alpha > 1e-6 ? r.length() / (2.0 * std::sin(alpha)) : p.length() / (2.0 * std::sin(beta));
}

double windingSum(std::span<const AcGePoint3d> points) {
    // Needs at least two points; with exactly two the sum is 0.
    AcGeVector3d previous = points[1] - points[0];
    double sum = 0.0;
    for (std::size_t i = 2; i < points.size(); ++i) {
        const AcGeVector3d step = points[i] - points[i - 1];
        // A repeated point has no direction, so it is skipped and the next turn is measured from
        // the last real step.
        if (step.isZeroLength())
            continue;
        // The angle about Z runs from 0 to a full turn, so a right turn of 90 degrees arrives as
        // 270 and is brought to -90. An exact reversal stays positive.
        double angle = previous.angleTo(step, AcGeVector3d::kZAxis);
        if (angle > kHalfTurn)
            angle -= kFullTurn;
        sum += angle;
        previous = step;
    }
    // The turn at the starting point is not included: a counterclockwise square whose first point
    // is repeated at the end gives three quarter turns, not four.
    return sum;
}
