// The base definition: its class, constructors, records in both formats, its
// links with the yard definitions and its totals over the formworks.
#include "bar/subclasses/OmRcBarBaseDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OpenForCounting.h"
#include "bar/definition/SpaceEntityIterator.h"
#include "bar/insertion/ProductModuleCalls.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/ClassRegistration.h"
#include "core/ErrorReports.h"
#include "core/OmRcDataVersion.h"
#include "core/OmRcException.h"
#include "core/OmVxEntity.h"
#include "core/PositionalDxf.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "formwork/OmRcFormwork.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDictionaryIterator.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcutPrintf.h"
#include "host/db/HeldValues.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <cmath>

namespace {

// Keeps a bar that has no shape of its own: a diameter, texts, a multiplier and two lists that
// pair by index, the ids of linked yard definitions and a bar count for each. Linking a plain
// definition files a yard copy of it and records the copy's id; unlinking, or using up a count,
// erases the yard definition. Length is worked out on request: the queries walk formworks and
// their placements, refresh the lists and add up length times placements times elements, then
// apply the multiplier. The linking methods call makeLinkLists first, because the helpers that add
// to a count rely on both lists being there and equally long.
constexpr const ACHAR* kSubclassName = L"OmRcBarBaseDefinition";
// An absolute tolerance, used for diameters and lengths alike: 0.012 and 0.014 differ by 0.002 and
// are different bars, while a rounding difference of 1e-12 passes as equal.
constexpr double kSameTolerance = 1e-10;
constexpr double kMultiplierNearOne = 0.001;
/// The most bars a link counts: its DXF group holds an Int16.
constexpr int kMostLinkCount = 32767;
constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarBaseDefinition";
// findEqualDefinition returns this when the bar dictionary cannot be reached, and when the dialog
// gives an answer other than IDOK or 2.
constexpr Acad::ErrorStatus kDialogRefused = static_cast<Acad::ErrorStatus>(123);

// A value that cannot be formatted gives an empty text, not an error.
std::wstring formatLength(double value) {
    return formatQuoted(L"%f", value).value_or(std::wstring());
}

/// The item after the highest one the working drawing's register books; 1
/// when it books none.
std::wstring nextFreeItem() {
    // Stays 0 if the register reports nothing, which leads to item 1; a highest item of 7 gives
    // "8".
    int last = 0;
    OmRcItemsRegister(acdbHostApplicationServices()->workingDatabase()).getLastItem(&last);
    return std::to_wstring(last > 0 ? last + 1 : 1);
}

// Decides whether setDiameter may go on after a trial on a copy. The length and bend statuses pass
// here because setDiameter tests them separately against its force flag. An equal bar is accepted
// just for a yard definition whose item is "0".
bool isTrialAccepted(Acad::ErrorStatus status, const OmRcBarDefinition& yard) {
    switch (status) {
    case Acad::eOk:
    case Acad::eProductRefused:
    case Acad::eAboveMaxBarLength:
    case Acad::eBelowMinSegment:
    case Acad::eRingBendCheck:
        return true;
    default:
        return status == Acad::eEqualExists && yard.getItem() != nullptr &&
               std::wstring(yard.getItem()) == L"0";
    }
}

// These are the statuses a caller of setDiameter can override with force. A status added here must
// also be accepted by isTrialAccepted, or force has no effect on it.
bool isLengthConflict(Acad::ErrorStatus status) {
    return status == Acad::eAboveMaxBarLength || status == Acad::eBelowMinSegment ||
           status == Acad::eRingBendCheck;
}

/// A yard copy of `source` under the yard register's next number, not yet
/// filed. Numbered from the bar register, as a plain copy is, a second copy
/// of one definition would take the key of the first.
OmRcBarYardDefinition* makeYardCopy(const OmRcBarDefinition& source) {
    int number = 1;
    nextFreeYardItem(&number);
    return new OmRcBarYardDefinition(source, std::to_wstring(number).c_str());
}

/// Opens the yard definition for write and erases it; nothing more when it
/// does not open. A yard definition already open for write is erased in
/// place: the link is used up while one of its placements is erased, with
/// the yard definition held open by that placement's erase.
void eraseYardDefinition(AcDbObjectId yardId) {
    AcDbObject* yard = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(yard, yardId, AcDb::kForWrite);
    // Another holder has this object open, so it is erased but not closed here; closing it would
    // end the holder's open.
    if (es == Acad::eWasOpenForWrite && yard != nullptr && yard->isWriteEnabled()) {
        yard->erase();
        return;
    }
    if (es != Acad::eOk)
        return;
    // From here on the open is this function's own. The erase needs the write access, so it comes
    // before the close.
    yard->erase();
    yard->close();
}

/// The formworks of model space of `database`, in block order.
AcDbObjectIdArray modelSpaceFormworks(AcDbDatabase* database) {
    AcDbObjectIdArray formworkIds;
    SpaceEntityIterator entities(/*blockName=*/nullptr, database);
    // getEntityId steps the iterator itself, which is why the loop has no increment. The first
    // status other than eOk ends the walk.
    for (AcDbObjectId id; entities.getEntityId(&id, /*stepAfterwards=*/true) == Acad::eOk;) {
        // An entity that does not open as a formwork is passed over.
        if (OmRcFormwork* formwork = openForCounting<OmRcFormwork>(id)) {
            formworkIds.append(id);
            formwork->close();
        }
    }
    return formworkIds;
}

} // namespace

OMRC_DEFINE_MEMBERS(OmRcBarBaseDefinition)
OMRC_DEFINE_REGISTRATION(OmRcBarBaseDefinition, L"OmRcBarDefinition", 23, 0, 0, createObject,
                         L"OMRCBARBASEDEFINITION", L"OmRcBarBaseDefinition")

AcRxObject* OmRcBarBaseDefinition::createObject() {
    return new OmRcBarBaseDefinition();
}

// Uses the diameter, combined text, item and name and drops the rest: chain, placement, ends,
// steps and rounding describe a shape this definition does not have. Both link lists stay null
// until something is linked.
OmRcBarBaseDefinition::OmRcBarBaseDefinition(
    const OmRcBarVertexArray* /*chain*/, const AcGeMatrix3d& /*placement*/,
    const AcGePoint3d& /*planePoint*/, const AcGeVector3d& /*startVector*/,
    const AcGeVector3d& /*endVector*/, const OmRcBarEnd* /*startEnd*/, const OmRcBarEnd* /*endEnd*/,
    double /*startValue*/, double /*endValue*/, double diameter, const ACHAR* combinedText,
    double /*totalStep*/, double /*segmentStep*/, double /*arcStep*/, const ACHAR* item,
    Adesk::Int32 /*shapeType*/, AcDbObjectId /*reservedId*/, Adesk::Int32 /*closure*/,
    Adesk::Int32 /*measuredOnAxis*/, Adesk::Int32 /*segmentRoundingMode*/,
    Adesk::Int32 /*endRoundingMode*/, const ACHAR* name, double /*minBendFactorSmall*/,
    double /*minBendFactorLarge*/) {
    keepItemFields(diameter, combinedText, item, name);
}

// The same as the constructor above, with the settings passed as one object, which is dropped as
// well.
OmRcBarBaseDefinition::OmRcBarBaseDefinition(
    const OmRcBarVertexArray* /*chain*/, const AcGeMatrix3d& /*placement*/,
    const AcGePoint3d& /*planePoint*/, const AcGeVector3d& /*startVector*/,
    const AcGeVector3d& /*endVector*/, const OmRcBarEnd* /*startEnd*/, const OmRcBarEnd* /*endEnd*/,
    double /*startValue*/, double /*endValue*/, double diameter, const ACHAR* combinedText,
    const ACHAR* item, Adesk::Int32 /*shapeType*/, AcDbObjectId /*reservedId*/,
    Adesk::Int32 /*closure*/, const ACHAR* name, const VxDataBar& /*settings*/) {
    keepItemFields(diameter, combinedText, item, name);
}

// Shared by the two shape constructors. A null item or name leaves the member as it was
// initialised, so an absent text stays distinct from an empty one.
void OmRcBarBaseDefinition::keepItemFields(double diameterValue, const ACHAR* combinedText,
                                           const ACHAR* itemText, const ACHAR* nameText) {
    diameter = diameterValue;
    splitCombinedText(combinedText);
    if (itemText != nullptr)
        item = std::wstring(itemText);
    if (nameText != nullptr)
        name = std::wstring(nameText);
}

// Takes over the diameter, texts and name from a definition of whichever kind. Links and
// multiplier are not carried over, so the new definition starts without yard definitions. A null
// item asks the working drawing's register for the next number.
OmRcBarBaseDefinition::OmRcBarBaseDefinition(const OmRcBarDefinition& source, const ACHAR* item) {
    diameter = source.diameter;
    text1 = source.text1;
    text2 = source.text2;
    name = source.name;
    this->item = item != nullptr ? std::wstring(item) : nextFreeItem();
    previousItem = L"-1";
}

// Builds a base definition around an existing definition. definitionId is read and written: on
// return it names the definition that was linked, which can be a new yard copy. The object under
// construction has no id yet, so the copy is not told its base here, as linkDefinition does. An
// unusable id ends in an exception before a link is stored.
OmRcBarBaseDefinition::OmRcBarBaseDefinition(const ACHAR* item, AcDbObjectId* definitionId,
                                             int count, double multiplierValue,
                                             AcGeMatrix3d* transform) {
    OmRcBarDefinition* source = nullptr;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, *definitionId, AcDb::kForRead) != Acad::eOk)
        throwProductException(Acad::eLinkedDefinitionUnavailable);
    source = OmRcBarDefinition::cast(object);
    // The object did open, so it has to be closed before the throw, or it would stay open for
    // read.
    if (source == nullptr) {
        object->close();
        throwProductException(Acad::eLinkedDefinitionUnavailable);
    }
    this->item = item != nullptr ? std::wstring(item) : nextFreeItem();
    // Zero or a negative value leaves the multiplier at its initial value.
    if (multiplierValue > 0.0)
        multiplier = multiplierValue;
    diameter = source->diameter;
    AcDbObjectId linkId = *definitionId;
    OmRcBarYardDefinition* copy = nullptr;
    // A source that is itself a base definition is linked by its own id; other kinds are first
    // copied into a yard definition.
    if (!source->isKindOf(OmRcBarBaseDefinition::desc())) {
        copy = makeYardCopy(*source);
        // Cleared so that a value found in it afterwards came from addToDictionary. If the call
        // returns eOk and the id is still null, the copy's own id is used.
        linkId = AcDbObjectId();
        if (copy->addToDictionary(/*itemBuffer=*/nullptr, &linkId, transform, /*shift=*/nullptr,
                                  /*checkKey=*/true) == Acad::eOk &&
            linkId.isNull())
            linkId = copy->objectId();
    }
    source->close();
    *definitionId = linkId;
    // Both lists must exist before the two appends below, which give the id and its count the same
    // index.
    makeLinkLists();
    linkedIds->append(linkId);
    linkCounts->append(count);
    if (copy != nullptr)
        copy->close();
}

// Records.

Acad::ErrorStatus OmRcBarBaseDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
    // The order of the writes is the record format, and dwgInFields reads in the same order. The
    // bar fields go out without vertices here but with them in DXF; writer and reader of one
    // format must pass the same flag.
    assertReadEnabled();
    if (Acad::ErrorStatus es = dwgOutBarFields(filer, /*withVertices=*/false); es != Acad::eOk)
        return es;
    filer->writeInt16(kClassMark);
    filer->writeInt16(version);
    filer->writeDouble(multiplier);
    OmVxEntity::dwgOutIdArray(linkedIds.get(), filer, OmVxEntity::kSoftPointerIds);
    // A missing list is written as the number 0, so the record has the same layout with or without
    // counts. Reading 0 leaves the list null.
    if (linkCounts == nullptr) {
        filer->writeUInt32(0);
        return filer->filerStatus();
    }
    filer->writeUInt32(static_cast<Adesk::UInt32>(linkCounts->length()));
    // Counts are signed in memory and unsigned in the record. The reader casts back, so -1 goes
    // out as 4294967295 and returns as -1.
    for (const Adesk::Int32 count : *linkCounts)
        filer->writeUInt32(static_cast<Adesk::UInt32>(count));
    return filer->filerStatus();
}

// Mirrors dwgOutFields. On failure the method returns at once, so members read before that point
// already hold the new values.
Acad::ErrorStatus OmRcBarBaseDefinition::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = dwgInBarFields(filer, /*withVertices=*/false); es != Acad::eOk)
        return es;
    Adesk::Int16 classMark = 0;
    filer->readInt16(&classMark); // written as 23, never compared
    filer->readInt16(&version);
    // Checked before the remaining fields, because their layout is known just for the versions
    // this class accepts.
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, version, kClassVersion); es != Acad::eOk)
        return es;
    filer->readDouble(&multiplier);
    // Ownership passes to a raw pointer because dwgInIdArray may replace the array. It is taken
    // back before the status is looked at, so an early return does not leak it.
    AcDbObjectIdArray* ids = linkedIds.release();
    const Acad::ErrorStatus idStatus =
        OmVxEntity::dwgInIdArray(&ids, filer, OmVxEntity::kSoftPointerIds);
    linkedIds.reset(ids);
    // The old counts go even when the ids failed to read; they would otherwise be paired with ids
    // they do not belong to.
    linkCounts.reset();
    if (idStatus != Acad::eOk)
        return idStatus;
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    if (filer->filerStatus() != Acad::eOk || count == 0)
        return filer->filerStatus();
    // The counts are taken one by one as the stream serves them: a count
    // beyond what it holds ends the read with the filer's status, the list
    // never sized from the stored number.
    auto counts = std::make_unique<AcArray<Adesk::Int32>>();
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        Adesk::UInt32 value = 0;
        // Both the call's result and the filer's own status are tested. Either one ends the read,
        // and the partly filled local list is discarded.
        if (Acad::ErrorStatus es = filer->readUInt32(&value); es != Acad::eOk)
            return failedRead(filer, es);
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        counts->append(static_cast<Adesk::Int32>(value));
    }
    // Reached when every announced count was read, so the member gets a whole list or stays null.
    linkCounts = std::move(counts);
    return filer->filerStatus();
}

// Follows the DWG order after its subclass marker, but writes the counts and their number as Int16
// groups. The groups carry no names, so dxfInFields depends on this sequence.
Acad::ErrorStatus OmRcBarBaseDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = dxfOutBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(AcDb::kDxfInt16, kClassMark);
    filer->writeInt16(AcDb::kDxfInt16, version);
    filer->writeDouble(AcDb::kDxfReal, multiplier);
    OmVxEntity::dxfOutIdArray(linkedIds.get(), filer, OmVxEntity::kSoftPointerIds);
    const int count = linkCounts != nullptr ? linkCounts->length() : 0;
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(count));
    for (int i = 0; i < count; ++i)
        filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>((*linkCounts)[i]));
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarBaseDefinition::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = dxfInBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    // Without the marker the groups that follow are not this class's, so none of its own fields is
    // touched.
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    Adesk::Int16 classMark = 0;
    readPositional(filer, AcDb::kDxfInt16, &classMark);
    readPositional(filer, AcDb::kDxfInt16, &version);
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, version, kClassVersion); es != Acad::eOk)
        return es;
    readPositional(filer, AcDb::kDxfReal, &multiplier);
    // The raw pointer is handed out and taken back as in dwgInFields, since the reader may put
    // another array in its place.
    AcDbObjectIdArray* ids = linkedIds.release();
    OmVxEntity::dxfInIdArray(&ids, filer, OmVxEntity::kSoftPointerIds);
    linkedIds.reset(ids);
    linkCounts.reset();
    Adesk::Int16 count = 0;
    // Zero, a negative number or an unreadable group leaves the count list null.
    if (readPositional(filer, AcDb::kDxfInt16, &count) != Acad::eOk || count <= 0)
        return filer->filerStatus();
    auto counts = std::make_unique<AcArray<Adesk::Int32>>();
    for (Adesk::Int16 i = 0; i < count; ++i) {
        Adesk::Int16 value = 0;
        const Acad::ErrorStatus es = readPositional(filer, AcDb::kDxfInt16, &value);
        // A group of an unexpected kind uses up one turn of the loop and adds nothing; another
        // failure ends the loop and keeps what was read. If three counts are announced and the
        // second has the wrong group, two are kept. The list may then be shorter than the ids:
        // getLinks reports no links in that state, and makeLinkLists fills up with zeros.
        if (es == Acad::eOk)
            counts->append(value);
        else if (es != Acad::eUnexpectedDxfGroup)
            break;
    }
    linkCounts = std::move(counts);
    return filer->filerStatus();
}

// Starts from the fault of the bar definition's own values and adds the checks of this class: the
// version, a multiplier above zero, and link counts from 0 to kMostLinkCount. The loop goes on
// just while isHeld answers true, so later counts are not looked at once it turns false.
std::wstring OmRcBarBaseDefinition::heldValueFault() const {
    HeldValues held(OmRcBarDefinition::heldValueFault());
    held.version(version, kClassVersion).aboveZero(L"multiplier", multiplier);
    for (int i = 0; linkCounts != nullptr && i < linkCounts->length() && held.isHeld(); ++i)
        held.count(L"link count", (*linkCounts)[i], 0, kMostLinkCount);
    return std::move(held).fault();
}

// The plain definition's operations.

bool OmRcBarBaseDefinition::matchShape(OmRcBarDefinition& other, AcGeMatrix3d* transform) {
    // A base definition has no position, so a match never needs a move and the transform is the
    // identity.
    if (transform != nullptr)
        transform->setToIdentity();
    // The own getLength walks the formworks of model space and rewrites the link lists, so
    // comparing two definitions is neither cheap nor free of side effects.
    const double ownLength =
        getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0);
    const double otherLength =
        other.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0);
    // A missing text1 equals an empty one. The second text, name, item and multiplier take no part
    // in the comparison.
    return std::fabs(diameter - other.diameter) <= kSameTolerance &&
           std::fabs(ownLength - otherLength) <= kSameTolerance &&
           text1.value_or(std::wstring()) == other.text1.value_or(std::wstring());
}

// The variant arguments are ignored, because the length comes from placed yard definitions. A
// definition that is not yet in a database is measured against the working drawing.
double OmRcBarBaseDefinition::getLength(bool stored, bool withEnds, bool, int) const {
    AcDbDatabase* own = database();
    const AcDbObjectIdArray formworkIds = modelSpaceFormworks(
        own != nullptr ? own : acdbHostApplicationServices()->workingDatabase());
    // A length query keeps the links in step with the drawing, open for write
    // or not, as the owning module's own queries do.
    auto* self = const_cast<OmRcBarBaseDefinition*>(this);
    // The order matters: collecting can add ids, and recounting then builds one count per id.
    // Recounting first would leave the lists unequal in length, and without a count list
    // placedLength returns 0.
    self->collectLinksFromForms(formworkIds);
    self->recountLinks(nullptr);
    return scaled(placedLength(formworkIds, AcDbObjectIdArray(), stored, withEnds, /*retry=*/true));
}

// Code 8 is the length, which must be worked out from the links; other codes are answered by the
// bar definition.
Acad::ErrorStatus OmRcBarBaseDefinition::getValueText(int code, std::wstring* text) {
    if (code != 8)
        return OmRcBarDefinition::getValueText(code, text);
    *text = formatLength(
        getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0));
    return Acad::eOk;
}

// Runs in two passes over the linked yard definitions, first a trial and then the change. Without
// force a length or bend conflict in one of them stops the whole change; with force those
// conflicts are passed over, while other refusals still stop it.
Acad::ErrorStatus OmRcBarBaseDefinition::setDiameter(double newDiameter, bool force,
                                                     std::wstring* itemBuffer,
                                                     AcDbObjectId* equalId,
                                                     AcGeMatrix3d* transform) {
    // A copy of the ids, so both passes walk the same list even if linkedIds changes while yard
    // definitions are being altered.
    const AcDbObjectIdArray links = linkedIds != nullptr ? *linkedIds : AcDbObjectIdArray();
    // Every yard definition tries the diameter on a copy before any changes,
    // so that a refusal leaves the family as it was.
    for (const AcDbObjectId yardId : links) {
        OmRcBarYardDefinition* yard = nullptr;
        if (acdbOpenObject(yard, yardId, AcDb::kForRead) != Acad::eOk)
            continue;
        Acad::ErrorStatus tried = Acad::eOk;
        {
            // The trial object is never filed and is gone at the end of this block, before the
            // yard definition it was copied from is closed.
            const auto trial = std::make_unique<OmRcBarYardDefinition>(*yard);
            tried = setDefinitionDiameter(trial.get(), newDiameter, itemBuffer, equalId, transform);
        }
        // For example, eAboveMaxBarLength passes isTrialAccepted but is turned down here unless
        // force is set; eProductRefused passes either way.
        const bool accepted = isTrialAccepted(tried, *yard) && (force || !isLengthConflict(tried));
        yard->close();
        if (!accepted)
            return tried;
    }
    // This is the result when no yard definition could be opened for write; otherwise the status
    // of the last one opened is returned. The own diameter is set in both cases.
    Acad::ErrorStatus status = Acad::eProductRefused;
    for (const AcDbObjectId yardId : links) {
        OmRcBarYardDefinition* yard = nullptr;
        if (acdbOpenObject(yard, yardId, AcDb::kForWrite) != Acad::eOk)
            continue;
        status = setDefinitionDiameter(yard, newDiameter, itemBuffer, equalId, transform);
        yard->close();
    }
    assertWriteEnabled();
    diameter = newDiameter;
    return status;
}

void OmRcBarBaseDefinition::idleHook(int) {}

// There is no geometry to rebuild, so callers that treat all kinds alike get eOk.
Acad::ErrorStatus OmRcBarBaseDefinition::rebuildGeometry(bool, bool) {
    return Acad::eOk;
}

// No vertices, nothing to remove; the two output numbers are left untouched.
Acad::ErrorStatus OmRcBarBaseDefinition::removeRedundantVertices(int*, int*) {
    return Acad::eOk;
}

// Looks through the bar dictionary for another base definition with the same diameter, length and
// text1, then lets the user decide in a dialog. On agreement the result is eEqualExists, the
// outputs name the found definition and the links are handed to it. eOk means that the caller goes
// on with this definition.
Acad::ErrorStatus OmRcBarBaseDefinition::findEqualDefinition(std::wstring* itemBuffer,
                                                             AcDbObjectId* equalId,
                                                             AcGeMatrix3d* transform) {
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* named = nullptr;
    // A missing working database is turned into eNoDatabase, so it takes the same error path as a
    // dictionary that does not open.
    if (Acad::ErrorStatus es = working != nullptr
                                   ? working->getNamedObjectsDictionary(named, AcDb::kForRead)
                                   : Acad::eNoDatabase;
        es != Acad::eOk) {
        OMRC_ERROR_BOX(es, kSourcePath, kSubclassName);
        return kDialogRefused;
    }
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus found = named->getAt(L"OMRC_BAR_DICT", object, AcDb::kForRead);
    // Closed before the result is tested, so neither path leaves the dictionary open.
    named->close();
    if (found != Acad::eOk) {
        OMRC_ERROR_BOX(found, kSourcePath, kSubclassName);
        return kDialogRefused;
    }
    AcDbDictionary* bars = AcDbDictionary::cast(object);
    AcDbDictionaryIterator* entries = bars != nullptr ? bars->newIterator() : nullptr;
    // Covers both a failed cast and a failed iterator. The close goes through object, because bars
    // is null when the cast failed.
    if (entries == nullptr) {
        OMRC_ERROR_BOX(L"AcDbDictionaryIterator cannot be created", kSourcePath, kSubclassName);
        object->close();
        return Acad::eOk;
    }
    OmRcBarBaseDefinition* candidate = nullptr;
    for (; !entries->done() && candidate == nullptr; entries->next()) {
        // This definition is in the same dictionary and would match itself.
        if (entries->objectId() == objectId())
            continue;
        AcDbObject* entry = nullptr;
        if (entries->getObject(entry, AcDb::kForRead) != Acad::eOk)
            continue;
        OmRcBarBaseDefinition* other = OmRcBarBaseDefinition::cast(entry);
        // Definitions with no item, with item "0" or with a variable shape are not offered. The
        // first match stays open for read, since the dialog and handLinksTo still use it; each
        // other entry is closed here.
        if (other != nullptr && matchShape(*other, transform) && other->getItem() != nullptr &&
            std::wstring(other->getItem()) != L"0" && !other->isVariable())
            candidate = other;
        else
            entry->close();
    }
    // The iterator works on the dictionary, so it is deleted before the dictionary is closed.
    delete entries;
    bars->close();
    if (candidate == nullptr)
        return Acad::eOk;

    Acad::ErrorStatus status = Acad::eOk;
    const HMODULE library = LoadLibraryW(L"OmRcBar.dll");
    // If the library or its function is missing, a message is printed and the status stays eOk, as
    // if no equal definition had been found.
    if (library == nullptr) {
        acutPrintf(L"\nLibrary 'OmRcBar.dll' not found!");
    } else if (const auto ask =
                   reinterpret_cast<BmWarningDlgFunction>(GetProcAddress(library, "BmWarningDlg"));
               ask == nullptr) {
        acutPrintf(L"\nFunction 'BmWarningDlg' not found!");
    } else {
        // The diameter is held in metres and the dialog takes millimetres: 0.016 becomes 16.0.
        double diameterMm = diameter * 1000.0;
        const std::wstring ownText = text1.value_or(std::wstring());
        const std::wstring candidateItem =
            candidate->getItem() != nullptr ? candidate->getItem() : L"";
        const int answer =
            ask(adsw_acadMainWnd(), &diameterMm, ownText.c_str(), candidateItem.c_str());
        if (answer == IDOK) {
            status = Acad::eEqualExists;
            if (itemBuffer != nullptr)
                *itemBuffer = candidateItem;
            if (equalId != nullptr)
                *equalId = candidate->objectId();
            // Answer 2 changes nothing and leaves eOk, so both definitions remain.
            handLinksTo(*candidate, transform);
        } else if (answer != 2) {
            status = kDialogRefused;
        }
    }
    // Balances the load above, whether or not the function was found. It comes after the dialog
    // because the function pointer is valid just while the library is loaded.
    if (library != nullptr)
        FreeLibrary(library);
    candidate->close();
    return status;
}

// Links each of this definition's yard definitions to the candidate with its count. The address of
// the list element is passed, so linkDefinition writes the id it linked back into this
// definition's own list.
void OmRcBarBaseDefinition::handLinksTo(OmRcBarBaseDefinition& candidate, AcGeMatrix3d* transform) {
    if (linkedIds == nullptr)
        return;
    // linkDefinition needs the candidate open for write. Remembering whether the access was raised
    // here keeps the downgrade from taking write access from a holder that had it before.
    const bool raised = !candidate.isWriteEnabled() && candidate.upgradeOpen() == Acad::eOk;
    // getLinks returns nothing when the two lists differ in length, so the index below is valid
    // for both; in that case no link is handed over.
    const std::vector<YardLink> links = getLinks();
    for (int i = 0; i < static_cast<int>(links.size()); ++i)
        candidate.linkDefinition(&(*linkedIds)[i], links[static_cast<size_t>(i)].count, transform);
    if (raised)
        candidate.downgradeOpen();
}

void OmRcBarBaseDefinition::moveToOrigin(AcGeVector3d*) {}

// Own operations.

double OmRcBarBaseDefinition::getMultiplier() const {
    assertReadEnabled();
    return multiplier;
}

// Zero and negative values become 1.0, which keeps the multiplier above zero as heldValueFault
// demands: setMultiplier(-2) stores 1.0.
void OmRcBarBaseDefinition::setMultiplier(double value) {
    assertWriteEnabled();
    multiplier = value > 0.0 ? value : 1.0;
}

// Pairs the lists by index, and returns an empty vector when either is missing or their lengths
// differ. That state arises when collectLinksFromForms has added ids and recountLinks has not run
// yet.
std::vector<YardLink> OmRcBarBaseDefinition::getLinks() const {
    std::vector<YardLink> links;
    if (linkedIds == nullptr || linkCounts == nullptr || linkCounts->isEmpty() ||
        linkCounts->length() != linkedIds->length())
        return links;
    for (int i = 0; i < linkedIds->length(); ++i)
        links.push_back(YardLink{(*linkCounts)[i], (*linkedIds)[i]});
    return links;
}

// Links a bar definition by id, copying it into a yard definition first unless it is a base
// definition. definitionId is read and written and ends up naming the linked definition. Besides
// eOk for a newly filed copy, eEqualExists also means that the link was made.
Acad::ErrorStatus OmRcBarBaseDefinition::linkDefinition(AcDbObjectId* definitionId, int count,
                                                        AcGeMatrix3d* transform) {
    assertWriteEnabled();
    makeLinkLists();
    AcDbObject* object = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(object, *definitionId, AcDb::kForRead);
        es != Acad::eOk)
        return es;
    OmRcBarDefinition* source = OmRcBarDefinition::cast(object);
    if (source == nullptr) {
        object->close();
        return Acad::eProductRefused;
    }
    // The definitions under one base share its diameter, so 0.016 is refused by a base of 0.012
    // before anything is copied or linked.
    if (std::fabs(source->diameter - diameter) > kSameTolerance) {
        source->close();
        return Acad::eInvalidInput;
    }
    AcDbObjectId linkId = *definitionId;
    // The starting value sends a base definition, which is not copied, through addLink below.
    Acad::ErrorStatus status = Acad::eEqualExists;
    OmRcBarYardDefinition* copy = nullptr;
    if (!source->isKindOf(OmRcBarBaseDefinition::desc())) {
        copy = makeYardCopy(*source);
        linkId = AcDbObjectId();
        status = copy->addToDictionary(/*itemBuffer=*/nullptr, &linkId, transform,
                                       /*shift=*/nullptr, /*checkKey=*/true);
        if (status == Acad::eOk && linkId.isNull())
            linkId = copy->objectId();
    }
    source->close();
    *definitionId = linkId;
    // An existing definition may be linked already, so addLink adds to its count: 4 held and 3
    // more give 7. A copy filed just now cannot be in the list and is appended directly.
    if (status == Acad::eEqualExists)
        addLink(linkId, count);
    else if (status == Acad::eOk) {
        linkedIds->append(linkId);
        linkCounts->append(count);
    }
    if (copy != nullptr) {
        copy->setBaseDefinition(objectId());
        copy->close();
    }
    return status;
}

// Takes a yard definition the caller has open and leaves closing it to the caller. The link is
// kept on both sides: the id here, and the base's id in the yard definition.
Acad::ErrorStatus OmRcBarBaseDefinition::linkYardDefinition(OmRcBarDefinition* yard, int count) {
    assertWriteEnabled();
    OmRcBarYardDefinition* linked = OmRcBarYardDefinition::cast(yard);
    if (linked == nullptr)
        return Acad::eProductRefused;
    makeLinkLists();
    addLink(linked->objectId(), count);
    linked->setBaseDefinition(objectId());
    return Acad::eOk;
}

// Does the same as linkYardDefinition from an id. It opens the object itself and therefore closes
// it on each path after a successful open.
Acad::ErrorStatus OmRcBarBaseDefinition::linkYardDefinitionId(AcDbObjectId yardId, int count) {
    assertWriteEnabled();
    AcDbObject* object = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(object, yardId, AcDb::kForRead); es != Acad::eOk)
        return es;
    OmRcBarYardDefinition* yard = OmRcBarYardDefinition::cast(object);
    if (yard == nullptr) {
        object->close();
        return Acad::eProductRefused;
    }
    makeLinkLists();
    addLink(yardId, count);
    yard->setBaseDefinition(objectId());
    yard->close();
    return Acad::eOk;
}

// The erase is tried even when the id was not in the list. The result tells just that a link list
// existed, not that the erase succeeded. The link is removed first, so the list no longer names
// the definition when it is erased.
bool OmRcBarBaseDefinition::unlinkAndErase(AcDbObjectId yardId) {
    assertWriteEnabled();
    if (linkedIds == nullptr)
        return false;
    if (const int index = linkIndexOf(yardId); index >= 0)
        removeLinkAt(index);
    eraseYardDefinition(yardId);
    return true;
}

// Works as getLength does, but on the formworks the caller names. The recount takes no filter, so
// the stored counts cover more than these formworks, while the returned length covers them alone.
double OmRcBarBaseDefinition::getLengthInForms(AcDbObjectIdArray formworkIds, bool stored,
                                               bool withEnds) {
    collectLinksFromForms(formworkIds);
    recountLinks(nullptr);
    return scaled(placedLength(formworkIds, AcDbObjectIdArray(), stored, withEnds, /*retry=*/true));
}

// Takes bars off a link. With 5 held, using 2 leaves 3, and using 5 drops the link and erases the
// yard definition.
Acad::ErrorStatus OmRcBarBaseDefinition::useLinked(AcDbObjectId yardId, int count) {
    assertWriteEnabled();
    const int index = linkIndexOf(yardId);
    if (index < 0)
        return Acad::eProductRefused;
    // Fills up missing counts, so that an index found in the ids is valid in the counts too.
    makeLinkLists();
    if ((*linkCounts)[index] == count) {
        removeLinkAt(index);
        eraseYardDefinition(yardId);
    } else {
        (*linkCounts)[index] -= count;
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarBaseDefinition::getValueTextInForms(AcDbObjectIdArray formworkIds,
                                                             int code, std::wstring* text) {
    if (code != 8)
        return OmRcBarDefinition::getValueText(code, text);
    *text = formatLength(getLengthInForms(formworkIds, /*stored=*/true, /*withEnds=*/true));
    return Acad::eOk;
}

// Collects no new links, so a yard definition that is placed but not yet in the list adds nothing.
// It can be narrowed to layers, and yard definitions and formworks are opened with
// openForReadOnly.
double OmRcBarBaseDefinition::lengthInForms(const AcDbObjectIdArray& formworkIds,
                                            const AcDbObjectIdArray& layerIds) {
    recountLinks(nullptr);
    return scaled(
        placedLength(formworkIds, layerIds, /*stored=*/true, /*withEnds=*/true, /*retry=*/false));
}

// Follows each formwork to its placements and each placement to its definition, and adds the yard
// definitions that name this object as their base. Links are added but never removed here. The
// count list is not extended, so recountLinks has to follow.
void OmRcBarBaseDefinition::collectLinksFromForms(const AcDbObjectIdArray& formworkIds) {
    for (const AcDbObjectId formworkId : formworkIds) {
        OmRcFormwork* formwork = openForReadOnly<OmRcFormwork>(formworkId);
        if (formwork == nullptr)
            continue;
        AcDbObjectIdArray placementIds;
        formwork->getBarReferences(&placementIds);
        formwork->close();
        for (const AcDbObjectId placementId : placementIds) {
            OmRcBarReference* placement = openForReadOnly<OmRcBarReference>(placementId);
            if (placement == nullptr)
                continue;
            const AcDbObjectId definitionId = placement->getDefinitionId();
            // The definition id is read first; each object is closed before the next in the chain
            // is opened.
            placement->close();
            OmRcBarYardDefinition* yard = openForReadOnly<OmRcBarYardDefinition>(definitionId);
            if (yard == nullptr)
                continue;
            const bool linkedHere = yard->getBaseDefinition() == objectId();
            yard->close();
            if (!linkedHere)
                continue;
            if (linkedIds == nullptr)
                linkedIds = std::make_unique<AcDbObjectIdArray>();
            // One yard definition can have many placements, and a second entry would make
            // placedLength count it twice.
            if (!linkedIds->contains(definitionId))
                linkedIds->append(definitionId);
        }
    }
}

// Replaces the counts with those of the bars placed now, so counts set by linking are overwritten.
// Without an id list the old counts stay.
void OmRcBarBaseDefinition::recountLinks(const AcDbObjectIdArray* formworkFilter) {
    if (linkedIds == nullptr)
        return;
    auto counts = std::make_unique<AcArray<Adesk::Int32>>();
    for (const AcDbObjectId yardId : *linkedIds) {
        // A yard definition that does not open keeps 0 and still gets its entry; leaving it out
        // would shift the later counts to the wrong ids.
        Adesk::Int32 count = 0;
        if (OmRcBarDefinition* yard = openForReadOnly<OmRcBarDefinition>(yardId)) {
            double placed = 0.0;
            yard->countBarsByOwners(/*code=*/5, &placed, formworkFilter);
            // The sum is a double and the cast drops its fraction: 3.9 becomes 3.
            count = static_cast<Adesk::Int32>(placed);
            yard->close();
        }
        counts->append(count);
    }
    linkCounts = std::move(counts);
}

// Creates what is missing and keeps existing entries. With three ids and one count, two zeros are
// added.
void OmRcBarBaseDefinition::makeLinkLists() {
    if (linkedIds == nullptr)
        linkedIds = std::make_unique<AcDbObjectIdArray>();
    if (linkCounts == nullptr)
        linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
    // A count for every linked id: an id without one counts 0.
    while (linkCounts->length() < linkedIds->length())
        linkCounts->append(0);
}

// Returns -1 both for a missing list and for an id that is not in it.
int OmRcBarBaseDefinition::linkIndexOf(AcDbObjectId yardId) const {
    if (linkedIds == nullptr)
        return -1;
    int index = -1;
    return linkedIds->find(yardId, index) ? index : -1;
}

// Expects makeLinkLists to have run, since both lists are used without a null test and the index
// of the id is used in the counts.
void OmRcBarBaseDefinition::addLink(AcDbObjectId yardId, int count) {
    if (const int index = linkIndexOf(yardId); index >= 0) {
        (*linkCounts)[index] += count;
        return;
    }
    linkedIds->append(yardId);
    linkCounts->append(count);
}

// The index must be valid for the ids. The counts can be missing or shorter after a read or a
// collect, so they are tested before the removal.
void OmRcBarBaseDefinition::removeLinkAt(int index) {
    linkedIds->removeAt(index);
    if (linkCounts != nullptr && index < linkCounts->length())
        linkCounts->removeAt(index);
}

// Adds length times placements times elements over each linked yard definition and formwork: a bar
// of 2.5, placed 4 times in a formwork with 3 elements, gives 30. The stored counts are not
// multiplied in, but the result is 0 while the count list is missing. Objects that do not open are
// left out of the sum.
double OmRcBarBaseDefinition::placedLength(const AcDbObjectIdArray& formworkIds,
                                           const AcDbObjectIdArray& layerIds, bool stored,
                                           bool withEnds, bool retry) const {
    if (linkedIds == nullptr || linkCounts == nullptr)
        return 0.0;
    double total = 0.0;
    for (const AcDbObjectId yardId : *linkedIds) {
        // retry selects openForCounting in place of openForReadOnly, here and for the formworks
        // below.
        OmRcBarDefinition* yard = retry ? openForCounting<OmRcBarDefinition>(yardId)
                                        : openForReadOnly<OmRcBarDefinition>(yardId);
        if (yard == nullptr)
            continue;
        const double length = yard->getLength(stored, withEnds, /*byVariant=*/false, /*variant=*/0);
        yard->close();
        for (const AcDbObjectId formworkId : formworkIds) {
            OmRcFormwork* formwork = retry ? openForCounting<OmRcFormwork>(formworkId)
                                           : openForReadOnly<OmRcFormwork>(formworkId);
            if (formwork == nullptr)
                continue;
            const double elements = formwork->elementCount();
            formwork->close();
            // countPlacementsInForm opens the formwork again by its id, which is why it is closed
            // just above.
            total += length * countPlacementsInForm(formworkId, layerIds, yardId) * elements;
        }
    }
    return total;
}

// Applies a multiplier above 1 or within 0.001 of it; one clearly below leaves the total as it is.
// For a total of 100, 1.2 gives 120, 0.9995 gives 99.95, and 0.5 still gives 100.
double OmRcBarBaseDefinition::scaled(double total) const {
    if (multiplier > 1.0 || std::fabs(multiplier - 1.0) < kMultiplierNearOne)
        return total * multiplier;
    return total;
}

// Counts the bars of one definition in one formwork. An empty layer list means no layer filter. A
// formwork that does not open counts 0, and a placement that does not open is skipped.
int countPlacementsInForm(AcDbObjectId formworkId, const AcDbObjectIdArray& layerIds,
                          AcDbObjectId definitionId) {
    OmRcFormwork* formwork = openForCounting<OmRcFormwork>(formworkId);
    if (formwork == nullptr)
        return 0;
    AcDbObjectIdArray placementIds;
    formwork->getBarReferences(&placementIds);
    // The ids are in a local array by now, so the formwork need not stay open while its placements
    // are opened.
    formwork->close();
    int count = 0;
    for (const AcDbObjectId placementId : placementIds) {
        OmRcBarReference* placement = openForCounting<OmRcBarReference>(placementId);
        if (placement == nullptr)
            continue;
        if ((layerIds.isEmpty() || layerIds.contains(placement->layerId())) &&
            placement->getDefinitionId() == definitionId) {
            // A row stands for several bars and adds its bar count, other placements add 1: a row
            // of 8 and two single bars give 10.
            const OmRcBarRowReference* row = OmRcBarRowReference::cast(placement);
            count += row != nullptr ? row->getBarCount(false) : 1;
        }
        placement->close();
    }
    return count;
}
