// How copies made by a deep clone are linked to one another: cut views with
// their texts, marks and bar cuts, section marks with the view that shows
// them, bar descriptions with the copied bar cuts.
#include "modules/miradex/MiradexReactors.h"

#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewTexts.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "description/OmShBarDescription.h"

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGeMatrix3d.h"

#include <algorithm>
#include <string>

namespace {

/// The copy of `id` when the mapping holds one that is valid; else null.
AcDbObjectId validCopyOf(const AcDbIdMapping& mapping, AcDbObjectId id) {
    // compute looks the pair up by its key and fills in the value, so this works from source to
    // copy only. A copy's id is not found here; remapClonedIds searches both ways.
    AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
    if (id.isNull() || !mapping.compute(pair) || !pair.value().isValid())
        return AcDbObjectId::kNull;
    return pair.value();
}

/// Deep-clones the object of `id` into `owner` as a primary object unless it
/// has a copy already.
void cloneInto(AcDbObject* owner, AcDbObjectId id, AcDbIdMapping& mapping) {
    // The mapping records each clone as it is made, so a text that was selected together with its
    // view, or reached before, is not cloned a second time.
    if (id.isNull() || validCopyOf(mapping, id).isValid())
        return;
    AcDbObject* source = nullptr;
    if (acdbOpenObject(source, id, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbObject* clone = nullptr;
    // The clone comes back open, or null when none was made, so it has to be closed here.
    source->deepClone(owner, clone, mapping, Adesk::kTrue);
    if (clone != nullptr)
        clone->close();
    source->close();
}

/// The ids a copied view still carries from its source.
struct CarriedIds {
    // Only tested for having a copy; cloneViewCompanions does not clone the formwork itself.
    AcDbObjectId formwork;
    AcDbObjectId titleText;
    AcDbObjectId scaleText;
    // The mark of this view's own cut, drawn in the view that the mark's sourceViewId names. The
    // marks in shownMarks are the reverse: they are drawn in this view.
    AcDbObjectId sectionMark;
    AcDbObjectIdArray shownMarks;
    AcDbObjectId elementText;
};

/// Clones the section mark, the shown marks and the texts of the copied view
/// `copyId` into the destination owner.
void cloneViewCompanions(AcDbObjectId copyId, AcDbObjectId ownerId, AcDbIdMapping& mapping) {
    AcDbObjectPointer<Miradex> view(copyId, AcDb::kForRead);
    if (view.openStatus() != Acad::eOk)
        return;
    CarriedIds carried{view->formworkId,    view->titleTextId,  view->scaleTextId,
                       view->sectionMarkId, view->shownMarkIds, {}};
    // With no buffer and length 0 only the text's id is asked for. It stays null when the view has
    // no such text.
    view->getElementText(/*prefix=*/nullptr, /*length=*/0, &carried.elementText);
    // The flag is set only when the formwork was copied along with the view; a view copied without
    // its formwork keeps its setting.
    if (validCopyOf(mapping, carried.formwork).isValid())
        view->setTransformPlanesOnce(true);
    // If the owner was cloned too, the companions belong in its copy; otherwise they go into the
    // owner the view already has. From the successful open for write down to the close at the end
    // there must be no early return, or the owner stays open.
    const AcDbObjectId ownerCopy = validCopyOf(mapping, ownerId);
    AcDbObject* owner = nullptr;
    if (acdbOpenObject(owner, ownerCopy.isValid() ? ownerCopy : ownerId, AcDb::kForWrite) !=
        Acad::eOk)
        return;
    if (carried.sectionMark.isValid() && !validCopyOf(mapping, carried.sectionMark).isValid()) {
        // Stays null if the mark cannot be opened. The test further down then finds no copied
        // view, but there is no mark copy to open either, so nothing happens.
        AcDbObjectId sourceViewId;
        if (AcDbObjectPointer<MiradexMark> mark(carried.sectionMark, AcDb::kForRead);
            mark.openStatus() == Acad::eOk) {
            sourceViewId = mark->sourceViewId;
            AcDbObject* clone = nullptr;
            // Cloned as primary, which matters later: relinkCopies skips pairs that are not
            // primary, and a mark copy passed over there would not be added to the view that shows
            // its source.
            mark->deepClone(owner, clone, mapping, Adesk::kTrue);
            if (clone != nullptr)
                clone->close();
        }
        // Example: the mark of view B is drawn in view A. If only B is copied, A has no copy and
        // the mark's copy skips the next transform. If A and B are both copied, the mark's copy
        // moves along with the copy of A.
        if (!validCopyOf(mapping, sourceViewId).isValid()) {
            // Drawn in a view that is not copied: the mark stays put.
            AcDbObjectPointer<MiradexMark> markCopy(validCopyOf(mapping, carried.sectionMark),
                                                    AcDb::kForRead);
            if (markCopy.openStatus() == Acad::eOk)
                markCopy->setSkipNextTransform(true);
        }
    }
    // Marks already in the mapping are passed over, for instance one that an earlier view in the
    // same clone brought along as its section mark.
    for (const AcDbObjectId markId : carried.shownMarks)
        if (AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForRead);
            mark.openStatus() == Acad::eOk && !validCopyOf(mapping, markId).isValid()) {
            AcDbObject* clone = nullptr;
            mark->deepClone(owner, clone, mapping, Adesk::kTrue);
            if (clone != nullptr)
                clone->close();
        }
    cloneInto(owner, carried.titleText, mapping);
    cloneInto(owner, carried.scaleText, mapping);
    if (carried.elementText.isValid())
        cloneInto(owner, carried.elementText, mapping);
    owner->close();
}

/// Links the copied bar cut to the copies of its partners.
void cloneBarCutLinks(AcDbObjectId copyId, AcDbIdMapping& mapping) {
    AcDbObjectPointer<OmRcBarCut> barCut(copyId, AcDb::kForRead);
    if (barCut.openStatus() != Acad::eOk)
        return;
    const AcDbObjectId ownerCopy = validCopyOf(mapping, barCut->ownerId());
    AcDbObject* owner = nullptr;
    if (acdbOpenObject(owner, ownerCopy.isValid() ? ownerCopy : barCut->ownerId(),
                       AcDb::kForWrite) != Acad::eOk)
        return;
    // The owner has to be open for write while the partners are cloned into it, and is closed only
    // afterwards.
    barCut->cloneLinks(owner, mapping, /*isPrimary=*/true);
    owner->close();
}

/// Relinks the copied view, names it after the drawing's highest section
/// name and writes its title text anew.
void relinkViewCopy(Miradex* copy, const AcDbIdMapping& mapping) {
    if (copy->upgradeOpen() == Acad::eOk) {
        // Relinking comes first: it replaces the title text id carried from the source, so the
        // text written at the end is the copy's own and not the source's.
        remapClonedCutView(copy, mapping);
        const std::wstring name = getNextSectionName();
        // One element more than the name's length, for the terminating zero: the name "AB" needs
        // 3, and the copy below takes the zero along.
        auto* stored = new ACHAR[name.size() + 1];
        std::copy(name.c_str(), name.c_str() + name.size() + 1, stored);
        copy->setSectionName(stored);
        copy->setTitleBody(name.c_str());
        copy->downgradeOpen();
    }
    AcDbObjectPointer<AcDbText> title(copy->getTitleTextId(), AcDb::kForWrite);
    if (title.openStatus() == Acad::eOk)
        title->setTextString(joinedTexts(copy->titlePrefix.get(), copy->titleBody.get()).c_str());
}

/// The copied mark joins the marks shown in the view in which its source is
/// drawn.
void showMarkCopy(AcDbObjectId copyId, const AcDbIdMapping& mapping) {
    AcDbObjectId sourceViewId;
    {
        // Here the lookup runs backwards, from the copy to its source. The inner scope closes the
        // source mark before the view is opened for write.
        AcDbObjectPointer<MiradexMark> source(remapClonedIds(copyId, mapping), AcDb::kForRead);
        if (source.openStatus() != Acad::eOk)
            return;
        sourceViewId = source->sourceViewId;
    }
    // This is the view named by the source mark itself, not a copy of that view. A null or
    // unopenable id leaves the mark unlisted.
    AcDbObjectPointer<Miradex> view(sourceViewId, AcDb::kForWrite);
    if (view.openStatus() == Acad::eOk)
        view->addShownMark(copyId);
}

/// A bar cut the copy still labels with its source, which lists the source,
/// lists the copy too: it tells the copy of a change or an erase as it
/// tells the source.
void listWithSharedCuts(const OmShBarDescription& copy, AcDbObjectId sourceId) {
    AcDbObjectIdArray labelled;
    copy.getReferencedIds(labelled, /*expand=*/false);
    for (const AcDbObjectId cutId : labelled) {
        AcDbObjectPointer<OmRcBarCut> barCut(cutId, AcDb::kForRead);
        // Cuts without a list, or whose list lacks the source, stay as they are, and a cut that
        // lists the copy already gets no second entry.
        if (barCut.openStatus() == Acad::eOk && barCut->annotationIds != nullptr &&
            barCut->annotationIds->contains(sourceId) &&
            !barCut->annotationIds->contains(copy.objectId()))
            barCut->appendAnnotation(copy.objectId());
    }
}

/// The copied description keeps its lines to copied bar cuts and loses
/// those to bar cuts that were not copied.
void relinkDescriptionCopy(OmShBarDescription* copy, const AcDbIdMapping& mapping) {
    const AcDbObjectId sourceId = remapClonedIds(copy->objectId(), mapping);
    AcDbObjectIdArray referenced;
    {
        AcDbObjectPointer<OmShBarDescription> source(sourceId, AcDb::kForRead);
        if (source.openStatus() != Acad::eOk)
            return;
        source->getReferencedIds(referenced, /*expand=*/true);
        // The identity matrix moves nothing; the source merely runs through its own transformBy.
        // It is skipped when the source cannot be opened for write.
        if (source->upgradeOpen() == Acad::eOk)
            source->transformBy(AcGeMatrix3d::kIdentity);
    }
    AcDbObjectIdArray notCopied;
    // With a single bar cut or none, notCopied stays empty and no line is removed, so the copy
    // goes on labelling the same cut. With cuts 1, 2 and 3, of which 1 and 2 were copied,
    // notCopied holds just 3.
    if (referenced.length() > 1) {
        for (const AcDbObjectId cutId : referenced) {
            AcDbObjectPointer<OmRcBarCut> barCut(cutId, AcDb::kForRead);
            // A cut that does not list the source is passed over: its copy is not linked, and its
            // line is not removed.
            if (barCut.openStatus() != Acad::eOk || barCut->annotationIds == nullptr ||
                !barCut->annotationIds->contains(sourceId))
                continue;
            // A cut missing from the mapping gives a null id, and opening that reports
            // eNullObjectId. This tells "not copied" apart from a copy that merely failed to open,
            // whose line must stay.
            AcDbObjectPointer<OmRcBarCut> cutCopy(remapClonedIds(cutId, mapping), AcDb::kForWrite);
            if (cutCopy.openStatus() == Acad::eOk) {
                if (cutCopy->annotationIds == nullptr ||
                    !cutCopy->annotationIds->contains(copy->objectId()))
                    cutCopy->appendAnnotation(copy->objectId());
            } else if (cutCopy.openStatus() == Acad::eNullObjectId) {
                notCopied.append(cutId);
            }
        }
    }
    if (copy->upgradeOpen() != Acad::eOk)
        return;
    copy->removeReferenceLines(notCopied);
    copy->cloneMark = 0;
    copy->downgradeOpen();
    // Runs after the lines to uncopied cuts are gone, so that those cuts do not list the copy.
    listWithSharedCuts(*copy, sourceId);
}

} // namespace

// Works both ways: with pairs A to A2 and B to B2, A gives A2, B2 gives B, and an unknown C gives
// null. It walks the pairs from the start on each call, the first match wins, and the result is
// not checked for validity.
AcDbObjectId remapClonedIds(AcDbObjectId id, const AcDbIdMapping& mapping) {
    if (id.isNull())
        return AcDbObjectId::kNull;
    AcDbIdMappingIter pairs(mapping);
    for (pairs.start(); !pairs.done(); pairs.next()) {
        AcDbIdPair pair;
        pairs.getMap(pair);
        if (pair.key() == id)
            return pair.value();
        if (pair.value() == id)
            return pair.key();
    }
    return AcDbObjectId::kNull;
}

void remapClonedCutView(Miradex* copy, const AcDbIdMapping& mapping) {
    // The copy must already be open for write, as relinkViewCopy has it; the source is found by
    // the backward lookup and only read.
    AcDbObjectPointer<Miradex> source(remapClonedIds(copy->objectId(), mapping), AcDb::kForRead);
    if (source.openStatus() != Acad::eOk)
        return;
    copy->clearBarCuts();
    AcDbObjectIdArray barCutIds;
    source->getBarCutIds(&barCutIds);
    for (const AcDbObjectId barCutId : barCutIds) {
        const AcDbObjectId counterpart = remapClonedIds(barCutId, mapping);
        copy->addBarCut(counterpart);
        // A cut without a copy has a null counterpart, which fails to open, so the source's cut is
        // never pointed at the copied view.
        AcDbObjectPointer<OmRcBarCut> barCut(counterpart, AcDb::kForWrite);
        if (barCut.openStatus() == Acad::eOk) {
            barCut->setCutViewId(copy->objectId());
            barCut->setClonePending(1);
        }
    }
    AcDbObjectIdArray sourceCuts2d;
    source->getFormworkCut2dIds(&sourceCuts2d);
    AcDbObjectIdArray copyCuts2d;
    copy->getFormworkCut2dIds(&copyCuts2d);
    // Filled only when the copy has none yet; otherwise the cuts would be listed twice.
    if (!sourceCuts2d.isEmpty() && copyCuts2d.isEmpty())
        for (const AcDbObjectId cutId : sourceCuts2d)
            copy->cut2dIds.append(remapClonedIds(cutId, mapping));
    // The ids are taken from the source and translated. A text that was not copied yields null
    // instead of the source's id, so the two views do not share it.
    copy->setTitleTextId(remapClonedIds(source->getTitleTextId(), mapping));
    copy->setScaleTextId(remapClonedIds(source->scaleTextId, mapping));
    copy->clearSectionMarkId();
    copy->setSectionMarkId(remapClonedIds(source->getSectionMarkId(), mapping));
    // The copy still carries the source's marks; without emptying the list they would stand beside
    // their copies.
    while (!copy->shownMarkIds.isEmpty())
        copy->shownMarkIds.removeAt(0);
    for (const AcDbObjectId markId : source->shownMarkIds)
        copy->addShownMark(remapClonedIds(markId, mapping));
    ACHAR prefix[100] = {};
    AcDbObjectId elementTextId;
    if (source->getElementText(prefix, /*length=*/100, &elementTextId) == Acad::eOk)
        copy->setElementText(prefix, remapClonedIds(elementTextId, mapping));
}

void cloneCutViewCompanions(AcDbIdMapping& mapping) {
    if (mapping.origDb() == nullptr || mapping.destDb() == nullptr)
        return;
    // Copies are collected first and worked on after the walk, because cloning companions adds
    // pairs to the mapping being iterated. viewCopies and viewOwners run index for index.
    AcDbObjectIdArray viewCopies;
    AcDbObjectIdArray viewOwners;
    AcDbObjectIdArray barCutCopies;
    AcDbIdMappingIter pairs(mapping);
    for (pairs.start(); !pairs.done(); pairs.next()) {
        AcDbIdPair pair;
        pairs.getMap(pair);
        AcDbObject* source = nullptr;
        if (acdbOpenObject(source, pair.key(), AcDb::kForRead) != Acad::eOk)
            continue;
        if (Miradex::cast(source) != nullptr) {
            AcDbObject* copy = nullptr;
            if (acdbOpenObject(copy, pair.value(), AcDb::kForRead) == Acad::eOk) {
                viewCopies.append(copy->objectId());
                viewOwners.append(copy->ownerId());
                copy->close();
            }
        } else if (OmRcBarCut::cast(source) != nullptr) {
            // Taken without opening the copy; cloneBarCutLinks returns by itself when the id
            // cannot be opened.
            barCutCopies.append(pair.value());
        }
        source->close();
    }
    for (int i = 0; i < viewCopies.length(); ++i)
        cloneViewCompanions(viewCopies[i], viewOwners[i], mapping);
    for (const AcDbObjectId barCutId : barCutCopies)
        cloneBarCutLinks(barCutId, mapping);
}

void relinkCopies(AcDbIdMapping& mapping) {
    // Only a plain copy is relinked here; other clone contexts, such as a block insertion, leave
    // at once.
    if (mapping.deepCloneContext() != AcDb::kDcCopy)
        return;
    AcDbIdMappingIter pairs(mapping);
    for (pairs.start(); !pairs.done(); pairs.next()) {
        AcDbIdPair pair;
        pairs.getMap(pair);
        // Pairs without a copy have a null value, and non-primary ones were cloned only as part of
        // another object.
        if (pair.value().isNull() || !pair.isPrimary())
            continue;
        AcDbObjectPointer<AcDbEntity> copy(pair.value(), AcDb::kForRead);
        if (copy.openStatus() != Acad::eOk)
            continue;
        // Bar cuts have no branch of their own: they are linked from the view or description that
        // refers to them. The copy is open for read, and the functions called upgrade it where
        // they write to it.
        if (auto* view = Miradex::cast(copy.object()))
            relinkViewCopy(view, mapping);
        else if (MiradexMark::cast(copy.object()) != nullptr)
            showMarkCopy(pair.value(), mapping);
        else if (auto* description = OmShBarDescription::cast(copy.object()))
            relinkDescriptionCopy(description, mapping);
    }
}
