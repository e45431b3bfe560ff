// The summary and the opening point picked, the opening dialog shown, the
// record written back into the summary.
#include "modules/korvane/SummaryOpening.h"

#include "core/AngleUtilities.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "modules/korvane/KorvaneDialogs.h"
#include "summary/Korvane.h"
#include "summary/KorvaneRing.h"
#include "summary/OpeningParameters.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr UINT kSummaryPrompt = 5910;
constexpr UINT kOpeningPointPrompt = 5945;

/// The summary the user picks, its opening parameters read into `opening`;
/// null when the pick ends without one. A pick of anything else is
/// refused in words, rather than asked again without one: what the answers
/// after it meant for the opening would otherwise run as commands.
AcDbObjectId pickSummary(const std::wstring& prompt, OpeningParameters* opening) {
    acutPrintf(L"\n");
    ads_name entity = {0, 0};
    ads_point picked = {0, 0, 0};
    AcDbObjectId id;
    if (acedEntSel(prompt.c_str(), entity, picked) != RTNORM ||
        acdbGetObjectId(id, entity) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
    if (summary.openStatus() != Acad::eOk) {
        refusePickOfOtherKind(id, L"summary", prompt.c_str());
        return AcDbObjectId::kNull;
    }
    summary->getOpeningParameters(opening);
    return id;
}

/// True for the summary of a ring, whose figure is a circle: it has no ends
/// for an opening to turn.
bool isRingSummary(AcDbObjectId id) {
    AcDbObjectPointer<KorvaneRing> ring(id, AcDb::kForRead);
    return ring.openStatus() == Acad::eOk;
}

/// The main vertices of the summary's figure, which the opening's counts
/// and vertex refer to; 0 for a figure of two or fewer.
int mainVertexCount(const Korvane& summary) {
    int position = 0;
    int after = 0;
    summary.findOpeningPosition(AcGePoint3d::kOrigin, &position, &after);
    return position > 0 ? position + after + 1 : 0;
}

/// What makes the opening the dialog answered impossible for a figure of
/// `mainCount` main vertices; empty when it can be drawn. A summary without
/// a figure yet has no vertices to hold the counts against, only their sign.
std::wstring openingFault(const OpeningParameters& opening, int mainCount) {
    for (const Adesk::Int32 count : {opening.firstSideCount, opening.secondSideCount}) {
        if (count < 0)
            return L"a side turns no fewer than 0 vertices, not " + std::to_wstring(count);
        if (mainCount > 0 && count > mainCount)
            return L"a side turns 0 to " + std::to_wstring(mainCount) + L" vertices, not " +
                   std::to_wstring(count);
    }
    const int lastVertex = std::max(1, mainCount - 2);
    if (mainCount > 0 && (opening.openingVertex < 1 || opening.openingVertex > lastVertex))
        return L"the opening is at vertex 1 to " + std::to_wstring(lastVertex) + L", not " +
               std::to_wstring(opening.openingVertex);
    for (const double angle : {opening.firstSideAngle, opening.secondSideAngle})
        if (!(std::fabs(angle) <= kTwoPi))
            return L"a side angle is at most a full turn";
    return {};
}

} // namespace

Adesk::Int32 StirrupOpening() {
    OpeningParameters opening;
    ConcreteTexts texts;
    texts.load({kSummaryPrompt, kOpeningPointPrompt});

    const AcDbObjectId summaryId = pickSummary(texts.text(kSummaryPrompt), &opening);
    if (summaryId.isNull())
        return 0;
    if (isRingSummary(summaryId)) {
        refuseAnswer(L"A ring's summary is drawn as its circle, with no opening; the summary is "
                     L"not changed");
        return 0;
    }

    acutPrintf(L"\n");
    ads_point point = {0, 0, 0};
    const int status =
        acedGetPoint(/*basePoint=*/nullptr, texts.text(kOpeningPointPrompt).c_str(), point);
    if (status == RTNONE) {
        opening.openingVertex = 1;
        opening.verticesAfterOpening = 1;
    } else if (status == RTNORM) {
        acdbUcs2Wcs(point, point, /*vec=*/false);
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        if (summary.openStatus() == Acad::eOk)
            summary->findOpeningPosition(AcGePoint3d(point[0], point[1], point[2]),
                                         &opening.openingVertex, &opening.verticesAfterOpening);
        if (opening.openingVertex == 0)
            opening.openingVertex = 1;
        if (opening.verticesAfterOpening == 0)
            opening.verticesAfterOpening = 1;
    } else {
        return status;
    }

    SummaryDialogLibrary library;
    if (!library.isLoaded())
        return library.missingLibraryAnswer();
    // The record goes back whatever the dialog answers; a dialog that could
    // not be shown or never closed (below 0) hands back nothing, and the
    // summary is not opened to write, so that it stays as it was and the
    // command keeps no undo step.
    if (const auto dialog = library.optionalFunction<ShowDlgOpeningFunction>("showDlgOpening");
        dialog != nullptr && dialog(&summaryId, &opening) >= 0) {
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
        if (summary.openStatus() == Acad::eOk) {
            // What the figure cannot take is refused, not stored.
            if (const std::wstring fault =
                    openingFault(opening, mainVertexCount(*summary.object()));
                !fault.empty())
                refuseAnswer(L"Invalid opening: " + fault + L"; the summary is not changed");
            else
                summary->setOpeningParameters(&opening);
        }
    }
    return library.free();
}
