// Exploding a row: one placement per bar, or one shorter row per group of a
// straight row, put into model space and the owner cut in the row's place;
// the summaries of the definition are told.
//
// A door up to cuts/, summary/ (LAYERS.md): an exploded row hands its row cuts on and tells the
// summaries.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReferenceOpen.h"
#include "bar/rows/BarLocalOffset.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/DatabaseUtilities.h"
#include "core/ErrorReports.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarRowCut.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/rx/AcRxDictionary.h"

#include <memory>

namespace {

constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarRowReference";
constexpr const ACHAR* kCaption = L"OmRcBarRowReference";
/// The lines the error boxes name: a placement the owner cut did not take,
/// a row model space did not take, and an owner cut that did not open.
constexpr int kPlacementNotAddedLine = 3333;
constexpr int kRowNotAddedLine = 3384;
constexpr int kOwnerNotOpenedLine = 3421;

/// Why a row outside every element is not exploded, and what to do.
constexpr const ACHAR* kInNoElementText =
    L"The row is not exploded: it lies in no formwork element, and each of its bars would join "
    L"the element's cut. Place the row in an element, then explode it.";

Acad::ErrorStatus reportFailure(Acad::ErrorStatus status, int line) {
    showErrorBox(status, line, kSourcePath, L"" __DATE__, L"" __TIME__, kCaption);
    return status;
}

/// Erases the objects an explode made before it failed; erasing a placement
/// also takes it out of its owner cut's list.
void eraseMade(const AcDbObjectIdArray& ids) {
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<AcDbEntity> made(id, AcDb::kForWrite);
        if (made.openStatus() == Acad::eOk)
            made->erase();
    }
}

/// Tells each new object's definition users of it, and attaches the bar
/// cuts a row cut hands over for it: one id per new object, in order, null
/// where there is none.
void attachCutsAndNotify(const AcDbObjectIdArray& cutIds, const AcDbObjectIdArray& newIds) {
    for (const AcDbObjectId& cutId : cutIds) {
        AcDbObjectIdArray answer;
        for (int k = 0; k < newIds.length(); ++k)
            answer.append(AcDbObjectId::kNull);
        {
            AcDbObjectPointer<AcDbObject> cut(cutId, AcDb::kForWrite);
            if (cut.openStatus() != Acad::eOk)
                continue;
            if (OmRcBarRowCut* rowCut = OmRcBarRowCut::cast(cut.object()))
                rowCut->takeIds(answer);
        }
        for (int k = 0; k < newIds.length() && k < answer.length(); ++k) {
            if (!answer[k].isValid())
                continue;
            AcDbObjectPointer<OmRcBarReference> made(newIds[k], AcDb::kForWrite);
            if (made.openStatus() == Acad::eOk)
                made->addCutId(answer[k]);
        }
    }
    for (const AcDbObjectId& id : newIds) {
        AcDbObjectPointer<OmRcBarReference> made(id, AcDb::kForWrite);
        if (made.openStatus() == Acad::eOk)
            made->notifyDefinitionUsers(AcDbObjectId::kNull);
    }
}

/// What the explode reads of the row's definition once, before it makes
/// anything.
struct ExplodedDefinition {
    bool variable = false;
    AcGePoint3d shapeCentre;
    AcGeMatrix3d placementMatrix;
};

Acad::ErrorStatus readExplodedDefinition(const AcDbObjectId& definitionId,
                                         ExplodedDefinition* read) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    read->variable = definition->isVariable();
    OmRcBarReference::getShapeCenterOf(definition.object(), &read->shapeCentre);
    read->placementMatrix = definition->placementMatrix();
    return Acad::eOk;
}

/// What an explode made so far: the ids in the drawing and the entities
/// handed to the caller. A failure erases them and gives the caller's set
/// back as it was, so the bars never stand twice.
class MadeParts {
public:
    explicit MadeParts(AcDbVoidPtrArray& entitySet)
        : entitySet(entitySet), firstEntry(entitySet.length()) {}

    void add(const AcDbObjectId& id, AcDbEntity* entity) {
        ids.append(id);
        entitySet.append(entity);
    }
    /// An object the drawing took before its step failed is the drawing's,
    /// and is erased with the rest.
    void addTaken(const AcDbObjectId& id) { ids.append(id); }
    const AcDbObjectIdArray& madeIds() const { return ids; }

    Acad::ErrorStatus fail(Acad::ErrorStatus status) {
        eraseMade(ids);
        entitySet.setLogicalLength(firstEntry);
        return status;
    }

private:
    AcDbVoidPtrArray& entitySet;
    const int firstEntry;
    AcDbObjectIdArray ids;
};

/// Takes the row out of its owner's list and lists the parts made in its
/// place, in one open; the last step of an explode, so that one that fails
/// before leaves the owner as it was. A row placed outside every cut has no
/// owner to leave and its bars join none.
Acad::ErrorStatus leaveOwner(const AcDbObjectId& ownerId, const AcDbObjectId& rowId,
                             MadeParts* made) {
    if (ownerId.isNull())
        return Acad::eOk;
    // An owner on a locked layer is unlocked for the change and locked
    // again.
    UnlockedOpen<OmRcFormworkCut> owner(ownerId);
    if (owner.status != Acad::eOk)
        return made->madeIds().isEmpty()
                   ? owner.status
                   : made->fail(reportFailure(owner.status, kOwnerNotOpenedLine));
    owner.object->removeBarReference(rowId);
    if (!made->madeIds().isEmpty())
        owner.object->appendBarReferences(made->madeIds());
    return Acad::eOk;
}

/// One bar of the row where the explode stands: its point with the bar's
/// local offset taken off, its axes and the turning they make.
struct BarFrame {
    AcGePoint3d point;
    AcGeMatrix3d turning;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
};

/// The item numbers and booking answers a variable row's bars are booked
/// under, one bar after the other, and the drawing's size factor their
/// booked shifts are scaled by.
struct VariantBooking {
    int itemCounter = 0;
    int answers[3] = {1, -1, -1};
    double sizeFactor = 1.0;
};

/// The placement of one bar, in model space and the caller's set. A bar of
/// a variable row gets a definition of its own booked from its variant; a
/// refused booking leaves the bar out.
Acad::ErrorStatus explodeBar(const OmRcBarRowReference& row, int barIndex, const BarFrame& frame,
                             const ExplodedDefinition& definition, const AcGeDoubleArray& covers,
                             VariantBooking* booking, MadeParts* made) {
    auto placement = std::make_unique<OmRcBarReference>(row, frame.point, covers);
    placement->setAxes(frame.x, frame.y, frame.z, /*reset=*/true);
    if (definition.variable) {
        AcDbObjectId booked;
        AcGeMatrix3d bookingMatrix;
        AcGeVector3d shift;
        const Acad::ErrorStatus es = const_cast<OmRcBarRowReference&>(row).makeVariantDefinition(
            &booking->itemCounter, barIndex, &booked, &booking->answers[0], &booking->answers[1],
            &booking->answers[2], &bookingMatrix, &shift, placement.get());
        if (es == Acad::eProductRefused)
            return Acad::eOk;
        if (es != Acad::eOk)
            return es;
        placement->setOrigin(frame.point + frame.turning * (shift * booking->sizeFactor));
        placement->setDefinitionId(booked, /*unused=*/0);
        placement->placeByMatrix(definition.placementMatrix, /*definition=*/nullptr,
                                 &bookingMatrix);
        ++booking->itemCounter;
    }
    placement->setPropertiesFromEntity(&row, /*doSubents=*/true);
    AcDbObjectId id;
    if (Acad::ErrorStatus es = placement->addNewToOwner(placement.get(), &id); es != Acad::eOk) {
        if (!placement->objectId().isNull())
            made->addTaken(placement.release()->objectId());
        return reportFailure(es, kPlacementNotAddedLine);
    }
    made->add(id, placement.release());
    return Acad::eOk;
}

/// The groups a straight row explodes into, one shorter row at a time: each
/// takes the next group's bar count and spacing, starts where the one before
/// ended and ends half the following group's spacing on, the last at the
/// row's end offset. The first row keeps its group's first bar; each later
/// one starts one spacing past the bar the one before ended on.
class GroupRows {
public:
    GroupRows(const AcGeDoubleArray& groups, double startOffset, double endOffset)
        : groups(groups), nextStart(startOffset), rowEnd(endOffset) {}

    /// Gives `row` the next group and answers the number of bars it takes.
    int giveNextGroup(OmRcBarRowReference* row) {
        const double count = groups[0];
        const double spacing = groups[1];
        const double gaps = first ? count : count - 1.0;
        const double start = nextStart;
        const double end = groups.length() > 3 ? groups[3] / 2.0 : rowEnd;
        row->clearSpacings();
        row->addSpacing(&gaps, &spacing);
        row->setOffsets(&start, &end);
        groups.removeAt(0);
        groups.removeAt(0);
        const int bars = static_cast<int>(first ? count + 1.0 : count);
        nextStart = end;
        first = false;
        return bars;
    }

private:
    AcGeDoubleArray groups;
    double nextStart;
    const double rowEnd;
    bool first = true;
};

/// The shorter row of the next group, starting at `point` on the part of
/// the path not yet given out, in model space and the caller's set; `bars`
/// the number of the row's bars it takes.
Acad::ErrorStatus explodeGroup(const OmRcBarRowReference& source, const AcGePoint3d& point,
                               GroupRows* groups, std::unique_ptr<AcDbPolyline>& remainingPath,
                               MadeParts* made, int* bars) {
    auto row = std::make_unique<OmRcBarRowReference>(source, 1, 1.0);
    row->setOrigin(point);
    *bars = groups->giveNextGroup(row.get());
    source.splitPathAtLength(row.get(), remainingPath, row->getRowLength());
    row->setPropertiesFromEntity(&source, /*doSubents=*/true);
    AcDbObjectId id;
    if (Acad::ErrorStatus es = appendToSpace(row.get(), &id, L"*Model_Space",
                                             /*closeEntity=*/true, /*reuseOpenBlock=*/false);
        es != Acad::eOk)
        return reportFailure(es, kRowNotAddedLine);
    made->add(id, row.release());
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus OmRcBarRowReference::subExplode(AcDbVoidPtrArray& entitySet) const {
    ExplodedDefinition definition;
    if (Acad::ErrorStatus es = readExplodedDefinition(definitionId, &definition); es != Acad::eOk)
        return es;
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (Acad::ErrorStatus es = getBarPositions(&positions, &directions, /*firstOnly=*/0);
        es != Acad::eOk)
        return es;
    MadeParts made(entitySet);
    if (positions.isEmpty())
        return leaveOwner(ownerId, objectId(), &made);

    const bool singles =
        const_cast<OmRcBarRowReference*>(this)->classify(kExplodeForm) == kExplodesToBars ||
        getGroupCount() <= 1 || definition.variable;
    // Each bar's placement joins the row's cut, so a row outside every cut
    // has nowhere to put its bars: refused before anything is made, where a
    // variable row would book its first bar's shape.
    if (singles && ownerId.isNull()) {
        showRefusal(kInNoElementText, kCaption);
        return Acad::eNullObjectId;
    }
    std::unique_ptr<AcDbPolyline> remainingPath;
    {
        AcDbPolyline* pathCopy = nullptr;
        const Acad::ErrorStatus copied = copyPath(&pathCopy);
        remainingPath.reset(pathCopy);
        if (copied != Acad::eOk)
            return made.fail(Acad::eOutOfMemory);
    }
    const double sizeFactor = UnitsAndInputs().sizeFactor();
    const AcGeDoubleArray rowCovers = covers != nullptr ? *covers : AcGeDoubleArray();
    GroupRows groups(spacings != nullptr ? *spacings : AcGeDoubleArray(), startOffset, endOffset);
    VariantBooking booking;
    booking.itemCounter = static_cast<int>(explodeStartItem);
    booking.sizeFactor = sizeFactor;
    for (int i = 0; i < positions.length();) {
        BarFrame frame;
        frame.turning = getBarTurning(positions[i], directions[i], &frame.x, &frame.y, &frame.z);
        const AcGeVector3d local = barLocalOffset(mode, definition.shapeCentre.asVector(),
                                                  barOffsets.get(), i, sizeFactor);
        frame.point = positions[i];
        if (mode != kAsPlaced && !local.isZeroLength())
            frame.point -= frame.turning * local;
        int bars = 1;
        const Acad::ErrorStatus es =
            singles ? explodeBar(*this, i, frame, definition, rowCovers, &booking, &made)
                    : explodeGroup(*this, frame.point, &groups, remainingPath, &made, &bars);
        if (es != Acad::eOk)
            return made.fail(es);
        i += bars;
    }

    if (Acad::ErrorStatus es = leaveOwner(ownerId, objectId(), &made); es != Acad::eOk)
        return es;
    attachCutsAndNotify(*cutIds, made.madeIds());
    notifySummariesOfExplode(made.madeIds());
    return Acad::eOk;
}

Acad::ErrorStatus
OmRcBarRowReference::notifySummariesOfExplode(const AcDbObjectIdArray& newIds) const {
    AcDbObjectIdArray summaryIds;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        const AcDbObjectIdArray* listed = definition->getSummaryIds();
        if (listed == nullptr)
            return Acad::eOk;
        summaryIds = *listed;
    }
    // Looked up at the call: the summary module registers the class, and
    // may not be loaded.
    AcRxClass* summaryClass = AcRxClass::cast(acrxClassDictionary->at(L"Korvane"));
    for (const AcDbObjectId& id : summaryIds) {
        AcDbObjectPointer<AcDbObject> summary(id, AcDb::kForWrite);
        if (summary.openStatus() != Acad::eOk)
            continue;
        if (summaryClass == nullptr || !summary->isKindOf(summaryClass))
            continue;
        if (auto* figure = dynamic_cast<Korvane*>(summary.object()))
            figure->onReferenceExploded(objectId(), newIds);
    }
    return Acad::eOk;
}
