// How a summary is tied to its definition and to the placements it counts:
// the bar count over the formworks, the main and secondary roles among the
// summaries of one definition, placements moved to another definition, the
// definition's own matrix, the obsolescence test and the label text.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/BarCensus.h"
#include "summary/SummaryVertices.h"
#include "summary/VariableLengthList.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTransactionManager.h"
#include "host/db/AcutPrintf.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace {

/// The summary module's export that lists the formworks of a document.
using GetAllFormsFunction = void (*)(AcApDocument* document, AcDbObjectIdArray* ids,
                                     bool* incomplete);

/// The text of the variable lengths' label in the concrete resource library.
constexpr UINT kVariableLengthWordId = 5943;
// LoadStringW counts the closing null in this size and cuts a longer text to fit.
constexpr int kResourceTextLength = 300;

/// Removes every occurrence of `id`.
void removeAll(AcDbObjectIdArray* ids, AcDbObjectId id) {
    // Runs backwards so that a removal does not shift entries still to be looked at.
    for (int i = ids->length() - 1; i >= 0; --i)
        if ((*ids)[i] == id)
            ids->removeAt(i);
}

/// Zeroes the entries that tie the drawing plane to Z and gives the Z
/// column `zScale`.
void flattenMatrix(AcGeMatrix3d* matrix, double zScale) {
    (*matrix)(0, 2) = 0.0;
    (*matrix)(1, 2) = 0.0;
    (*matrix)(2, 0) = 0.0;
    (*matrix)(2, 1) = 0.0;
    (*matrix)(2, 2) = zScale;
}

/// A summary made from parameters: the only kind that takes the main role.
bool isKindOne(const Korvane& summary) {
    return summary.madeFrom() == Korvane::kMadeFromParameters;
}

/// Runs `work` on the summary's definition, got for write in a transaction
/// of the current document: 16 for a summary without an id of its own, 250
/// without a transaction, the open's status, else `work`'s (0 for an object
/// that is no bar definition). The transaction is ended on every path.
template <class Work> Acad::ErrorStatus inDefinitionTransaction(const Korvane& summary, Work work) {
    if (summary.objectId().isNull())
        return Acad::eNullObjectId;
    AcDbTransactionManager* transactions = currentTransactionManager();
    if (transactions == nullptr)
        return Acad::eNoTransaction;
    // From here to endTransaction there must be no early return. `work` may use the definition
    // only while it runs, and its status is kept until the transaction has ended.
    transactions->startTransaction();
    AcDbObject* object = nullptr;
    Acad::ErrorStatus es = transactions->getObject(object, summary.definitionId, AcDb::kForWrite);
    if (es == Acad::eOk)
        if (auto* definition = OmRcBarDefinition::cast(object))
            es = work(definition);
    transactions->endTransaction();
    return es;
}

} // namespace

AcDbTransactionManager* currentTransactionManager() {
    AcApDocument* document = acDocManager->curDocument();
    return document != nullptr ? document->transactionManager() : nullptr;
}

// The summary's own formwork list has priority; without one, the document's formworks are asked of
// the module's export. False means that the list is not complete, and callers must then not read a
// low count as final.
bool Korvane::getFormworkIds(AcDbObjectIdArray* ids) const {
    if (!formworkIds.isEmpty()) {
        *ids = formworkIds;
        return true;
    }
    AcDbDatabase* drawing = database();
    // A summary that is in no drawing has no database of its own, so the working one decides the
    // document.
    if (drawing == nullptr)
        drawing = acdbHostApplicationServices()->workingDatabase();
    AcApDocument* document = acDocManager->document(drawing);
    bool incomplete = false;
    // GetModuleHandleW only finds a module that is already loaded and adds no reference to it, so
    // there is nothing to release. Without the export `ids` is left as passed and the answer is
    // true.
    HMODULE module = GetModuleHandleW(L"Korvane.arx");
    const auto getAllForms = reinterpret_cast<GetAllFormsFunction>(
        module != nullptr ? GetProcAddress(module, "getAllForms") : nullptr);
    if (getAllForms != nullptr)
        getAllForms(document, ids, &incomplete);
    return !incomplete;
}

// Counts the bars of this definition placed in one formwork, for the layers in the filter; an
// empty filter lets every layer through. A census saves opening the placements: the current one is
// preferred, then the one kept for the formwork's database.
int Korvane::countPlaced(const OmRcFormwork& formwork) const {
    const auto passes = [this](AcDbObjectId layerId) {
        return layerFilter.isEmpty() || layerFilter.contains(layerId);
    };
    int count = 0;
    BarCensus* census = BarCensus::current();
    if (census == nullptr)
        census = BarCensus::keptOf(formwork.database());
    if (census != nullptr) {
        for (const BarCensus::Placed& placed : census->placementsOf(formwork, definitionId))
            if (passes(placed.layerId))
                count += placed.bars;
        return count;
    }
    for (const AcDbObjectId& placementId : placementsOfCuts(formwork)) {
        // This local pointer hides the member matrix of the same name. A placement that cannot be
        // opened adds nothing to the count.
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        if (placement.openStatus() == Acad::eOk && placement->getDefinitionId() == definitionId &&
            passes(placement->layerId()))
            count += placement->getBarCount(false);
    }
    return count;
}

// Appends one multiplier and one count per formwork it could open, zero counts included, so the
// two lists stay paired by index. They are not cleared here and should come in empty. A formwork
// with 10 bars and a multiplier of 3 adds 30 to the total.
double Korvane::countBars(std::vector<double>* multipliers, std::vector<int>* counts,
                          bool* incomplete) const {
    double total = 0.0;
    bool byFormwork = false;
    {
        // The inner block closes the definition before the formworks and placements are opened.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            byFormwork = definition->isCountedByFormwork();
    }
    AcDbObjectIdArray formworks;
    *incomplete = !getFormworkIds(&formworks);
    for (const AcDbObjectId& formworkId : formworks) {
        // Opening for notify also works on a formwork that is already open for write, which an
        // open for read would refuse.
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForNotify);
        if (formwork.openStatus() != Acad::eOk)
            continue;
        const double multiplier = formwork->elementCount();
        // The formwork's own count is used only when it is positive; otherwise the placements are
        // counted, so a zero there does not end the matter.
        int count = byFormwork ? formwork->barCount(definitionId) : 0;
        if (count <= 0)
            count = countPlaced(*formwork.object());
        total += count * multiplier;
        multipliers->push_back(multiplier);
        counts->push_back(count);
    }
    // Multipliers can be fractional. A remainder above kPartOfABar rounds the total up to a whole
    // bar, while a smaller one is left in the total as it is.
    if (total - std::floor(total) > kPartOfABar)
        total = std::ceil(total);
    return total;
}

// `incomplete` has to be read together with the answer: true may then only mean that some
// formworks were not listed. It is false on the early returns, which need no count.
bool Korvane::isObsolete(bool* incomplete) const {
    *incomplete = false;
    if (definitionId.isNull() || definitionId.isErased())
        return true;
    {
        // The pointer checks the class as it opens, so this succeeds for a base definition alone.
        // Such a summary does not depend on placed bars and is kept even when none are counted.
        AcDbObjectPointer<OmRcBarBaseDefinition> base(definitionId, AcDb::kForRead);
        if (base.openStatus() == Acad::eOk)
            return false;
    }
    std::vector<double> multipliers;
    std::vector<int> counts;
    const double total = countBars(&multipliers, &counts, incomplete);
    // A main summary lives as long as bars are counted; a secondary one also needs a placement of
    // its own.
    return total <= 0.0 || (secondary && referenceIds.isEmpty());
}

// Looks for references whose placements now belong to another definition. If all of them moved to
// the same one, the summary moves along; if not, those that moved are dropped from its list. With
// three references, three moved to B make it follow B, while two moved to B only leave the list.
void Korvane::updateFromReferences() {
    if (!isBaseDefinition) {
        AcDbObjectIdArray strays;
        AcDbObjectId candidate;
        bool oneTarget = true;
        for (const AcDbObjectId& id : referenceIds) {
            AcDbObject* object = nullptr;
            // A reference that cannot be opened is not counted as moved, so it keeps the lengths
            // below from matching and the summary stays with its definition.
            if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
                continue;
            const OmRcBarReference* reference = OmRcBarReference::cast(object);
            const AcDbObjectId placed =
                reference != nullptr ? reference->getDefinitionId() : AcDbObjectId::kNull;
            object->close();
            if (reference == nullptr || placed == definitionId)
                continue;
            strays.append(id);
            if (strays.length() == 1)
                candidate = placed;
            else if (placed != candidate)
                oneTarget = false;
        }
        // When the candidate's class cannot be summarized, nothing is removed: the references stay
        // listed and the definition stays the same.
        if (oneTarget && candidate.isValid() && strays.length() == referenceIds.length()) {
            bool accepted = false;
            {
                AcDbObjectPointer<OmRcBarDefinition> target(candidate, AcDb::kForRead);
                if (target.openStatus() == Acad::eOk)
                    accepted = canSummarize(target->isA());
            }
            if (accepted) {
                // The order is binding: the report and the detachment work on the old
                // definitionId, setDefinition replaces it and takes over the new matrix, and only
                // then can the summary be listed with the new definition.
                reportItemLeftWithoutSummary(candidate);
                detachFromDefinition();
                setDefinition(candidate);
                // Each transform is multiplied on the right, so it acts on the outline before the
                // old placement does. The product may leave the drawing plane, which is why
                // flattening comes after both.
                if (sourceTransform != nullptr)
                    placement = placement * *sourceTransform;
                if (pendingTransform != nullptr)
                    placement = placement * *pendingTransform;
                flattenPlacement();
                attachToDefinition(false);
            }
        } else {
            // The strays were gathered in a list of their own because referenceIds cannot be
            // shortened while the loop above walks through it.
            for (const AcDbObjectId& stray : strays)
                removeAll(&referenceIds, stray);
        }
    }
    // Both transforms serve one pass only and are dropped even if the summary did not move;
    // otherwise they would be applied to a later, unrelated change.
    sourceTransform.reset();
    pendingTransform.reset();
}

// Must run before detachFromDefinition, since this summary still counts as one in the list: a
// length above 1 means that another remains. It prints only if bars are still counted for the old
// definition.
void Korvane::reportItemLeftWithoutSummary(AcDbObjectId followed) const {
    std::vector<double> multipliers;
    std::vector<int> counts;
    bool incomplete = false;
    {
        // Another summary of the definition takes the main role.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk ||
            (definition->getSummaryIds() != nullptr && definition->getSummaryIds()->length() > 1))
            return;
    }
    if (countBars(&multipliers, &counts, &incomplete) <= 0.0)
        return;
    acutPrintf(L"\nThe summary of item %d follows its bars to item %d: the bars left in item %d "
               L"have no summary\n",
               itemOfDefinition(definitionId), itemOfDefinition(followed),
               itemOfDefinition(definitionId));
}

// Lists the summary with its definition and settles its role: it becomes secondary if another
// summary made from parameters already holds the main role, and main otherwise.
Acad::ErrorStatus Korvane::attachToDefinition(bool assertWrite) {
    if (assertWrite)
        assertWriteEnabled();
    // The answer is the definition's open: a summary listed already stays
    // as it is.
    return inDefinitionTransaction(*this, [this](OmRcBarDefinition* definition) {
        bool mainExists = false;
        if (AcDbObjectIdArray* summaries = definition->getSummaryIds()) {
            // Null ids are removed first, so the list is tidied even if nothing is added
            // afterwards.
            removeAll(summaries, AcDbObjectId::kNull);
            for (const AcDbObjectId& id : *summaries) {
                if (id == objectId())
                    continue;
                AcDbObjectPointer<Korvane> other(id, AcDb::kForRead);
                if (other.openStatus() == Acad::eOk && !other->secondary &&
                    isKindOne(*other.object())) {
                    mainExists = true;
                    break;
                }
            }
        }
        // The role is set only when the id was really added. The text flag goes with it because
        // the role decides which label template is shown.
        if (definition->addSummaryId(objectId()) == Acad::eOk) {
            updateFlags |= kUpdateText;
            secondary = mainExists;
        }
        return Acad::eOk;
    });
}

// Takes the summary off its definition's list. If it held the main role, that role passes to
// another summary, so the definition is not left with secondary ones alone when a suitable one can
// be opened.
Acad::ErrorStatus Korvane::detachFromDefinition() {
    assertReadEnabled();
    return inDefinitionTransaction(*this, [this](OmRcBarDefinition* definition) {
        const Acad::ErrorStatus es = definition->removeSummaryId(objectId());
        const AcDbObjectIdArray* summaries = definition->getSummaryIds();
        // No successor is sought if the removal failed or if this summary did not hold a main role
        // that could be handed on.
        if (es != Acad::eOk || secondary || !isKindOne(*this) || summaries == nullptr)
            return es;
        // The main role goes to the first other summary of the same kind.
        for (const AcDbObjectId& id : *summaries) {
            if (id == objectId())
                continue;
            AcDbObjectPointer<Korvane> other(id, AcDb::kForWrite);
            // A listed summary may point to another definition by now, so its own definitionId is
            // checked before it is promoted. The loop stops at the first that fits, which keeps a
            // single main one.
            if (other.openStatus() != Acad::eOk || other->definitionId != definitionId ||
                !isKindOne(*other.object()))
                continue;
            other->setSecondary(0);
            other->setUpdateFlags(kUpdateText);
            break;
        }
        return es;
    });
}

// The secondary template needs all three conditions; a secondary summary with a layer filter shows
// the main template. The view points into the member text and holds only while that is unchanged.
std::wstring_view Korvane::shownLabelTemplate() const {
    return !isBaseDefinition && secondary && layerFilter.isEmpty() ? secondaryLabelTemplate.view()
                                                                   : labelTemplate.view();
}

// Expands the placeholders in stages, each working on the text left by the one before. It reads
// lengthInForms and variableLengths, so rebuildGeometry has to have run for the current
// definition.
void Korvane::buildLabelText(std::wstring* text, LabelFigures* figures) const {
    assertReadEnabled();
    text->clear();
    const std::wstring_view labelSource = shownLabelTemplate();
    double total = 1.0;
    std::vector<double> multipliers;
    std::vector<int> counts;
    // A summary of a base definition counts no placements: it stands for one bar in one element,
    // and countBars is not called.
    if (isBaseDefinition) {
        multipliers = {1.0};
        counts = {1};
    } else {
        bool incomplete = false;
        total = countBars(&multipliers, &counts, &incomplete);
    }
    if (figures != nullptr)
        *figures = {total, isBaseDefinition && variableLengths == nullptr ? lengthInForms : 0.0};
    std::wstring label = expandCountPlaceholders(labelSource, total, multipliers, counts);
    // The single entry served the count placeholders only; the length expansions that follow get
    // empty lists for a base definition.
    if (isBaseDefinition) {
        multipliers.clear();
        counts.clear();
    }
    label = expandBarCountPlaceholder(label);
    label = expandLengthListPlaceholder(label, multipliers, counts);
    label = expandLengthProductPlaceholder(label, multipliers, counts);
    *text = expandLengthPlaceholders(label);
}

// Brings the reference list up to date after placements were replaced or erased, and returns 1
// when a main summary ends up with none. With references A and B, an old list of A, new ones C and
// D, and A erased, the list becomes B, C, D and the answer is 0.
int Korvane::followReferenceChanges(const AcDbObjectId& erasedReference,
                                    const AcDbObjectIdArray& oldReferences,
                                    const AcDbObjectIdArray& newReferences) {
    assertWriteEnabled();
    bool concerned = false;
    // Whether the summary is concerned must be settled before the removals below, which would take
    // away the very ids being looked for. One valid old id that is not listed here is enough to
    // make it false; null ids are ignored.
    if (!oldReferences.isEmpty()) {
        concerned = true;
        for (const AcDbObjectId& id : oldReferences)
            if (id.isValid() && !referenceIds.contains(id))
                concerned = false;
    } else {
        concerned = erasedReference.isValid() && referenceIds.contains(erasedReference);
    }
    int found = 0;
    if (referenceIds.find(erasedReference, found))
        referenceIds.removeAt(found);
    for (const AcDbObjectId& id : oldReferences)
        if (id.isNull() || id.isErased())
            removeAll(&referenceIds, id);
    // Erased ids have been cleaned out by now even for a summary that is not concerned; only the
    // adding of new ones is refused.
    if (!concerned)
        return 0;
    for (const AcDbObjectId& id : newReferences) {
        if (id.isNull() || id.isErased()) {
            removeAll(&referenceIds, id);
            continue;
        }
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        // Only placements of this summary's definition are taken in, so a new placement of another
        // bar is left out.
        if (placement.openStatus() == Acad::eOk && placement->getDefinitionId() == definitionId)
            referenceIds.append(id);
    }
    return !secondary && referenceIds.isEmpty() ? 1 : 0;
}

// The id is stored before the open and stays even if that fails; definitionMatrix then keeps its
// former value. The matrix is the starting point against which followDefinitionMatrix later
// measures a move.
Acad::ErrorStatus Korvane::setDefinition(AcDbObjectId id) {
    definitionId = id;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForRead);
    if (es != Acad::eOk)
        return es;
    if (const OmRcBarDefinition* definition = OmRcBarDefinition::cast(object))
        definitionMatrix = definition->placementMatrix();
    return object->close();
}

// Carries a change of the definition's matrix over to the summary. Returns 0 when nothing changed,
// otherwise the scale of the new placement.
double Korvane::followDefinitionMatrix() {
    AcGeMatrix3d current;
    if (cachedDefinition != nullptr) {
        current = cachedDefinition->placementMatrix();
    } else {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            current = definition->placementMatrix();
    }
    if (current.isEqualTo(definitionMatrix))
        return 0.0;
    // Takes out the matrix followed so far and puts in the new one: a definition moved from x = 10
    // to x = 15 shifts the outline by 5 along the placement's own axis.
    placement = placement * definitionMatrix.inverse() * current;
    definitionMatrix = current;
    // The scale is read before flattening overwrites the entries, and its absolute value gives the
    // Z column a positive sign.
    const double scale = std::fabs(placement.scale());
    flattenMatrix(&placement, scale);
    return scale;
}

void Korvane::setSourceTransform(const AcGeMatrix3d& matrix) {
    sourceTransform = std::make_unique<AcGeMatrix3d>(matrix);
}

void Korvane::setPendingTransform(const AcGeMatrix3d& matrix) {
    // The assertion is made only if the summary is open for write, so one open for read can take
    // the transform without failing.
    if (isWriteEnabled())
        assertWriteEnabled();
    if (pendingTransform == nullptr)
        pendingTransform = std::make_unique<AcGeMatrix3d>();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    // Keeps the part of the matrix that lies in the drawing plane: shift, turn and mirroring
    // remain, while normalising drops the scale.
    origin.z = 0.0;
    x.z = 0.0;
    y.z = 0.0;
    z.x = 0.0;
    z.y = 0.0;
    // An axis that stood upright has nothing left in the plane and cannot be normalised. A quarter
    // turn about X does this to Y, and the identity is used.
    if (x.isZeroLength() || y.isZeroLength() || z.isZeroLength())
        *pendingTransform = AcGeMatrix3d::kIdentity;
    else
        pendingTransform->setCoordSystem(origin, x.normal(), y.normal(), z.normal());
}

void Korvane::flattenPlacement() {
    // The signed scale is kept in the Z column here, unlike in followDefinitionMatrix; the line
    // below takes out the height.
    flattenMatrix(&placement, placement.scale());
    placement(2, 3) = 0.0;
}

void Korvane::loadDefinitionVertices(OmRcBarDefinition* definition, OmRcBarVertexArray* shape,
                                     std::vector<double>* lengths) {
    buildVertexArrayFromDefinition(*definition, shape, lengths);
    buildVariableLengthList(definition);
}

void Korvane::loadMiddleVariant(OmRcBarDefinition* definition, OmRcBarVertexArray* shape,
                                std::vector<double>* lengths) {
    loadMiddleVariantVertices(*definition, shape, lengths);
}

// Gathers what the label of a variable bar shows: the shortest and longest of the end variants,
// and a step if the lengths grow evenly. Without a variable definition no list is made, and
// variableLengths stays null after clearGeometry.
void Korvane::buildVariableLengthList(OmRcBarDefinition* definition) {
    if (!definition->isVariable())
        return;
    int firstNumber = 0, numbering = 0;
    const int variants = definition->getVariantNumbering(&firstNumber, &numbering);
    std::vector<double> oneSegment;
    double first = 0.0, last = 0.0;
    for (int i = 0; i < variants; ++i) {
        std::unique_ptr<OmRcBarDefinition> copy;
        try {
            copy = std::make_unique<OmRcBarDefinition>(*definition, i);
        } catch (const std::bad_alloc&) {
            continue;
        }
        // Only variants that stand for a single bar of one segment take part in the search for a
        // step.
        if (definition->getVariantQuantity(i) == 1 && copy->getSegmentCount() == 1)
            oneSegment.push_back(
                copy->getSegmentLength(/*segment=*/0, /*stored=*/true, /*variant=*/-1));
        if (i == 0)
            first = copy->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                    /*variant=*/0);
        if (i == variants - 1)
            last = copy->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                   /*variant=*/0);
    }

    // -1 stays in the list as the sign that no even step was found.
    double step = -1.0;
    const std::size_t a = oneSegment.empty() ? 0 : oneSegment.size() - 1;
    // `a` is the number of gaps between lengths, so at least two lengths are needed. For 1000,
    // 1200, 1400, 1600 it is 3 and the raw step is 600 / 3 = 200.
    if (a > 0) {
        const double rawStep = (oneSegment[a] - oneSegment[0]) / static_cast<double>(a);
        double tolerance = 1e-6;
        double rounding = 1e-6;
        if (const VxDataBar* settings = currentDataBar()) {
            tolerance = 2.0 * settings->totalStep;
            rounding = settings->segmentStep;
        }
        bool uniform = true;
        double expected = oneSegment[0];
        // The last length is left out because the raw step was derived from it and it fits by
        // construction; with two lengths there is nothing to compare. In the example, 1200 and
        // 1400 are checked.
        for (std::size_t j = 1; j < a; ++j) {
            expected += rawStep;
            if (!(std::fabs(oneSegment[j] - expected) < tolerance))
                uniform = false;
        }
        // Falling lengths give a negative raw step, so its size is taken before rounding.
        if (uniform)
            step = roundToStep(std::fabs(rawStep), rounding);
    }

    auto list = std::make_unique<VariableLengthList>();
    list->setStep(step);
    // If the resource module is not loaded or lacks the text, the list keeps its default text.
    if (HMODULE concrete = GetModuleHandleW(L"OmRcConcrete.vxr")) {
        ACHAR word[kResourceTextLength] = {};
        if (LoadStringW(concrete, kVariableLengthWordId, word, kResourceTextLength) > 0)
            list->setText(word);
    }
    // The first entry, with group 0, holds the whole bar's lengths in rising order, whichever way
    // the variants run. The entries for the variant table follow it and share one range of segment
    // lengths.
    list->append(std::min(first, last), std::max(first, last), /*group=*/0);
    const double lo = oneSegment.empty() ? 0.0 : std::min(oneSegment.front(), oneSegment.back());
    const double hi = oneSegment.empty() ? 0.0 : std::max(oneSegment.front(), oneSegment.back());
    AcArray<int> table;
    definition->getVariantTable(table);
    for (int kind : table)
        list->append(lo, hi, kind);
    // Handed over only when filled, so the member never holds a half-built list.
    variableLengths = std::move(list);
}
