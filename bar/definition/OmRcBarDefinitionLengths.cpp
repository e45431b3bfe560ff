// The total length of one bar of a definition. For a variable-length bar it
// is the average over the bars placed in rows, which is counted with the
// other counts of placed bars.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionHelpers.h"

double OmRcBarDefinition::getLength(bool stored, bool withEnds, bool byVariant, int variant) const {
    if (!byVariant && (variable != 0 || variableTransient != 0))
        return averagePlacedLength();
    if (variant >= 0 && answersByVariant(*this)) {
        const std::unique_ptr<OmRcBarDefinition> copy = makeVariantCopy(*this, variant);
        return copy != nullptr
                   ? copy->getLength(stored, withEnds, /*byVariant=*/false, /*variant=*/0)
                   : -1.0;
    }

    double length = 0.0;
    if (vertices != nullptr) {
        const OmRcBarVertexArray& chain = *vertices;
        const int count = chain.length();
        if (count == 3 && chain.at(0)->isArcStart()) {
            length = getArcLength(
                AcGeCircArc3d(chain.at(0)->point, chain.at(1)->point, chain.at(2)->point));
        } else {
            for (int i = 0, segment = 0; i <= count - 2; ++i) {
                if (i > 0 && chain.at(i - 1)->isArcStart())
                    continue;
                // A segment that cannot be measured (−1) adds nothing rather
                // than shortening the bar.
                const double segmentLength = getSegmentLength(segment++, stored, /*variant=*/-1);
                if (segmentLength > 0.0)
                    length += segmentLength;
            }
        }
    }
    if (withEnds)
        for (const OmRcBarEnd& end : ends)
            if (end.type > 0)
                length += stored ? end.roundedLength : end.length;
    return length;
}
