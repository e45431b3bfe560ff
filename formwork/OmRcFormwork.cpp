// The formwork's class, construction, data, and the bookkeeping of its cuts,
// cut views, view cuts, bar counts, data records and level sets.
//
// A door up to bar/, cutview/ (LAYERS.md): a formwork reads the placements of its cuts and updates
// its cut views.
#include "formwork/OmRcFormwork.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ClassRegistration.h"
#include "core/DictionaryUtilities.h"
#include "core/ObjectIdSet.h"
#include "core/OmRcException.h"
#include "cutview/Miradex.h"
#include "formwork/FormworkNames.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <new>

// Keeps a formwork's lists of cuts, cut views, members, bar counts and data records consistent
// while the objects they name are added, shown, changed or erased. A cut enters through
// appendFormworkCut, which gives it a free name or hides it and then tells the listed cut views.
// Later changes and erasures come in through relatedObjectModified and relatedObjectErased, which
// forward them or correct the lists. The view cut setters share setViewCut, and the bar totals are
// worked out from per-element counts and the element count. Methods that change stored data call
// assertWriteEnabled first, so the formwork must be open for write or able to become so.
OMRC_DEFINE_MEMBERS(OmRcFormwork)
OMRC_DEFINE_REGISTRATION(OmRcFormwork, L"OmRcEntity", 23, 2, 125, createObject, L"OMRCFORMWORK",
                         L"OmRcFormwork")

namespace {

constexpr Adesk::Int32 kNameTaken = 15002;

// The walk stops at the first difference or at the end of the shorter text. The last comparison is
// then true only if both ended together, so "C1" equals "c1" but not "C1a".
bool equalIgnoringCase(const ACHAR* a, const ACHAR* b) {
    for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    }
    return *a == *b;
}

} // namespace

OmRcFormwork::OmRcFormwork(double depth, const ACHAR* name) : depthValue(depth) {
    // A null name never reaches the register. A refused name throws before anything is stored, and
    // the object is then not constructed.
    if (name != nullptr) {
        if (!registerFormworkName(name))
            throwProductException(kNameTaken);
        storeName(name);
    }
}

OmRcFormwork::~OmRcFormwork() {
    // A virtual call in a destructor runs this class's own version, so an override further down is
    // not reached here.
    clearData();
}

AcRxObject* OmRcFormwork::createObject() {
    // Both default arguments apply, depth 1.0 and no name, so creating the object does not touch
    // the name register.
    return new OmRcFormwork();
}

Adesk::Int32 OmRcFormwork::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcFormwork::capabilityB(void*) {
    return 1;
}

Acad::ErrorStatus OmRcFormwork::getFormworkId(AcDbObjectId* formworkId) {
    *formworkId = objectId();
    return Acad::eOk;
}

// Data.

void OmRcFormwork::storeName(const ACHAR* text) {
    // The flag tells an empty name from none at all: both leave the text empty, but only null
    // clears the flag.
    named = text != nullptr;
    name = named ? text : L"";
}

void OmRcFormwork::setName(const ACHAR* text) {
    assertWriteEnabled();
    // The new name is registered before the current one is let go, so a
    // refused name leaves the formwork as it was.
    if (text != nullptr && !registerFormworkName(text))
        throwProductException(kNameTaken);
    storeName(text);
}

void OmRcFormwork::setConcreteClass(const ACHAR* text) {
    assertWriteEnabled();
    // Null is ignored and does not clear the class. Clearing is done by clearData.
    if (text == nullptr)
        return;
    concrete = text;
    hasConcreteClass = true;
}

void OmRcFormwork::setDepth(double value) {
    assertWriteEnabled();
    depthValue = value;
}

double OmRcFormwork::depth() const {
    assertReadEnabled();
    return depthValue;
}

Adesk::Int32 OmRcFormwork::summaryFlag() const {
    assertReadEnabled();
    return summary;
}

double OmRcFormwork::elementCount() const {
    assertReadEnabled();
    return elementCountValue;
}

void OmRcFormwork::setSummaryFlag(Adesk::Int32 value) {
    assertWriteEnabled();
    summary = value;
}

void OmRcFormwork::setElementCount(double value) {
    assertWriteEnabled();
    // The comparison must come before the store. Setting the same value again leaves the mark
    // alone, while the negated equality makes NaN count as a change.
    if (!(value == elementCountValue))
        elementCountChanged = 1;
    elementCountValue = value;
}

void OmRcFormwork::getExtraValues(bool* isSet, double values[3]) const {
    assertReadEnabled();
    *isSet = extraValuesSet != 0;
    // The three values are copied out even when the flag says they were not set, so the caller
    // must look at isSet before using them.
    std::copy(extraValues, extraValues + 3, values);
}

void OmRcFormwork::setExtraValues(const double values[3]) {
    assertWriteEnabled();
    std::copy(values, values + 3, extraValues);
    extraValuesSet = 1;
}

AcDbObjectId OmRcFormwork::viewCut1Id() const {
    return viewCuts[0];
}

AcDbObjectId OmRcFormwork::viewCut2Id() const {
    return viewCuts[1];
}

AcDbObjectId OmRcFormwork::viewCut3Id() const {
    return viewCuts[2];
}

AcDbObjectId OmRcFormwork::actualCutId() const {
    return actualCut;
}

AcDbObjectId OmRcFormwork::temporaryCutId() const {
    return temporaryCutValue;
}

// Emptying the count lists means deleting them: null is the state in which countIndexOf finds
// nothing and prepareCountLists makes new ones. The name register, the depth, the element count
// and the view, actual and temporary cut ids are left as they are.
void OmRcFormwork::clearData() {
    cutIds.setLogicalLength(0);
    hiddenCutIds.setLogicalLength(0);
    memberIds.setLogicalLength(0);
    cutViewIds.setLogicalLength(0);
    barDefinitionIds.reset();
    barCountsPerElement.reset();
    storeName(nullptr);
    concrete.clear();
    hasConcreteClass = false;
    records.clear();
}

void OmRcFormwork::subList() const {
    AcDbEntity::subList();
    acutPrintf(L"\n\t\t\tName:\t\t\t%s", name.c_str());
    acutPrintf(L"\n\t\t\tConcrete Class\t%s", concrete.c_str());
}

Acad::ErrorStatus OmRcFormwork::audit(AcDbAuditInfo*) {
    return Acad::eOk;
}

// Members and cut views.

void OmRcFormwork::appendMemberEntities(const AcDbObjectIdArray& ids) {
    assertWriteEnabled();
    // Members are appended as given, with no test for an id listed already, unlike cut views.
    memberIds.append(ids);
}

void OmRcFormwork::appendMemberEntity(AcDbObjectId id) {
    assertWriteEnabled();
    memberIds.append(id);
}

int OmRcFormwork::memberEntityCount() const {
    return memberIds.length();
}

void OmRcFormwork::memberEntityAt(int index, AcDbObjectId* id) const {
    *id = memberIds[index];
}

AcDbObjectId OmRcFormwork::memberEntityAt(int index) const {
    return memberIds[index];
}

bool OmRcFormwork::appendCutView(AcDbObjectId id) {
    assertWriteEnabled();
    if (!cutViewIds.contains(id))
        cutViewIds.append(id);
    return true;
}

void OmRcFormwork::removeCutView(AcDbObjectId id) {
    assertWriteEnabled();
    cutViewIds.remove(id);
}

void OmRcFormwork::getCutViews(AcDbObjectIdArray* ids) const {
    assertReadEnabled();
    *ids = cutViewIds;
}

// Cuts.

Acad::ErrorStatus OmRcFormwork::appendFormworkCut(AcDbEntity* entity, bool hidden) {
    assertWriteEnabled();
    // The entity must already be open for write, since either branch may change it. The cut stays
    // open, and closing it is left to the caller.
    auto* cut = OmRcFormworkCut::cast(entity);
    if (cut == nullptr)
        return Acad::eInvalidInput;
    const AcDbObjectId id = cut->objectId();
    if (hidden) {
        cut->setVisibility(AcDb::kInvisible, /*doSubents=*/true);
        // An id among the shown cuts is not added to the hidden ones. It returns here, before the
        // cut views are told.
        if (cutIds.contains(id))
            return Acad::eOk;
        if (!hiddenCutIds.contains(id))
            hiddenCutIds.append(id);
    } else {
        // Each round takes the trailing number of the current name and adds
        // one, so "C" meeting "C" and "C1" ends as "C2".
        while (cut->getName() != nullptr && hasCutNamed(cut->getName()))
            cut->setName(nextNumberedName(cut->getName()).c_str());
        // A cut already listed is not added twice and causes no notice to the cut views.
        if (cutIds.contains(id))
            return Acad::eOk;
        cutIds.append(id);
    }
    notifyCutViews(entity);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormwork::appendFormworkCutId(AcDbObjectId id, bool hidden) {
    assertWriteEnabled();
    AcDbEntity* entity = nullptr;
    // Whatever the reason the open fails, the caller gets eInvalidInput. Once opened, the entity
    // is closed here whether or not it was accepted.
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
        return Acad::eInvalidInput;
    const Acad::ErrorStatus es = appendFormworkCut(entity, hidden);
    entity->close();
    return es;
}

int OmRcFormwork::formworkCutCount() const {
    return cutIds.length();
}

void OmRcFormwork::formworkCutAt(int index, AcDbObjectId* id) const {
    *id = cutIds[index];
}

AcDbObjectId OmRcFormwork::formworkCutAt(int index) const {
    return cutIds[index];
}

void OmRcFormwork::getFormworkCuts(AcDbObjectIdArray* ids) const {
    *ids = cutIds;
}

bool OmRcFormwork::hasCutNamed(const ACHAR* text) const {
    if (text == nullptr)
        return false;
    for (const AcDbObjectId id : cutIds) {
        // A cut that cannot be opened for read is passed over, so its name counts as free.
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk && cut->getName() != nullptr &&
            equalIgnoringCase(cut->getName(), text))
            return true;
    }
    return false;
}

// Works in two passes: it gathers the placements of the shown cuts, then keeps one of each that
// belongs here. Hidden cuts are not asked. If the cuts yield A, B, A and B is owned by something
// else, the result is A.
void OmRcFormwork::getBarReferences(AcDbObjectIdArray* ids) const {
    ids->setLogicalLength(0);
    AcDbObjectIdArray gathered;
    for (const AcDbObjectId cutId : cutIds) {
        if (!cutId.isValid())
            continue;
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        // A cut that is open for write elsewhere refuses a read, but opening for notify can still
        // reach it, so its placements are not lost from the list.
        if (cut.openStatus() != Acad::eOk)
            cut.open(cutId, AcDb::kForNotify);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray placements;
        cut->getBarReferences(&placements);
        gathered.append(placements);
    }
    // The set finds an id listed already without a walk of the list, so that
    // a formwork of thousands of placements is listed in one pass; made at
    // its size, in one table, for a node an id would cost the heap more for
    // each id the more there are.
    ObjectIdSet listed;
    listed.reserve(static_cast<size_t>(gathered.length()));
    // Taking the larger length reserves room for the result without shrinking storage the caller
    // already has.
    ids->setPhysicalLength(std::max(ids->physicalLength(), gathered.length()));
    for (const AcDbObjectId id : gathered) {
        if (!id.isValid() || listed.contains(id))
            continue;
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        // The owner is tested only when the placement opens, so one that cannot be opened is kept.
        if (placement.openStatus() == Acad::eOk && !cutIds.contains(placement->getOwnerId()))
            continue;
        ids->append(id);
        listed.insert(id);
    }
}

// View cuts.

void OmRcFormwork::showCut(OmRcFormworkCut* cut, int mode) {
    // The formwork is held at read while the cut changes the UCS and view. The flag records that
    // the downgrade happened here, so a formwork that came in open for read is not upgraded at the
    // end.
    const bool downgraded = isWriteEnabled() && downgradeOpen() == Acad::eOk;
    if (mode != 2) {
        cut->setUcs();
        // Mode 1 passes true to setViewToCut and other modes pass false, while mode 2 never gets
        // here and leaves both UCS and view alone.
        cut->setViewToCut(mode == 1);
    }
    // The cut is closed here in every mode, so callers must not use the pointer afterwards.
    cut->close();
    if (downgraded)
        upgradeOpen();
}

bool OmRcFormwork::setViewCut(int slot, AcDbObjectId id, int mode) {
    // Only ids in the shown list are accepted. A hidden or temporary cut that is not in it is
    // refused before anything changes.
    if (id.isNull() || !cutIds.contains(id))
        return false;
    OmRcFormworkCut* cut = nullptr;
    if (acdbOpenObject(cut, id, AcDb::kForRead) != Acad::eOk)
        return false;
    showCut(cut, mode);
    // Write access is asserted after showCut, which may have let the formwork down to read in
    // between.
    assertWriteEnabled();
    // Slot 3 has no place in the array and sets the actual cut alone. setViewCut2(id, 2) stores id
    // in viewCuts[1] and as the actual cut, without moving the view.
    if (slot < 3)
        viewCuts[slot] = id;
    actualCut = id;
    return true;
}

bool OmRcFormwork::setViewCut1(AcDbObjectId id, int mode) {
    return setViewCut(/*slot=*/0, id, mode);
}

bool OmRcFormwork::setViewCut2(AcDbObjectId id, int mode) {
    return setViewCut(/*slot=*/1, id, mode);
}

bool OmRcFormwork::setViewCut3(AcDbObjectId id, int mode) {
    return setViewCut(/*slot=*/2, id, mode);
}

bool OmRcFormwork::setActualCut(AcDbObjectId id, int mode) {
    return setViewCut(/*slot=*/3, id, mode);
}

bool OmRcFormwork::setViewCut1At(int index, int mode) {
    // The range tests come first in the chain, so the list is not read at a bad index; such an
    // index just answers false.
    return index >= 0 && index < cutIds.length() && setViewCut(/*slot=*/0, cutIds[index], mode);
}

bool OmRcFormwork::setViewCut2At(int index, int mode) {
    return index >= 0 && index < cutIds.length() && setViewCut(/*slot=*/1, cutIds[index], mode);
}

bool OmRcFormwork::setViewCut3At(int index, int mode) {
    return index >= 0 && index < cutIds.length() && setViewCut(/*slot=*/2, cutIds[index], mode);
}

bool OmRcFormwork::showTemporaryCut(int mode) {
    OmRcFormworkCut* cut = nullptr;
    // The temporary cut is opened by its own id, without a look in the cuts list. If it does not
    // open, the answer is false, and the view cut and actual cut ids stay unchanged either way.
    if (acdbOpenObject(cut, temporaryCutValue, AcDb::kForRead) != Acad::eOk)
        return false;
    showCut(cut, mode);
    return true;
}

void OmRcFormwork::reservedHook(void*, void*) {}

// Notifications.

void OmRcFormwork::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    // Passes on only a formwork cut's change that comes without a change list, and stays quiet
    // while object ids are in flux.
    if (isAcDbObjectIdsInFlux() || changes != nullptr || OmRcFormworkCut::cast(source) == nullptr)
        return;
    // upgradeOpen can fail although the formwork is already open for write, so a failure alone is
    // no reason to stop.
    if (upgradeOpen() != Acad::eOk && !isWriteEnabled())
        return;
    // The loop walks a copy, so it stays valid if a view's response adds or removes an entry in
    // the list.
    for (const AcDbObjectId id : AcDbObjectIdArray(cutViewIds)) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForWrite);
        if (view.openStatus() == Acad::eOk)
            view->relatedObjectModified(source, /*changes=*/nullptr);
    }
}

void OmRcFormwork::notifyCutViews(AcDbEntity* entity) {
    // The change list has two places, null first and the entity second. Here the views get the
    // formwork as source with a list, whereas relatedObjectModified gives them the cut as source
    // with none.
    AcDbVoidPtrArray changes;
    changes.append(nullptr);
    changes.append(entity);
    for (const AcDbObjectId id : AcDbObjectIdArray(cutViewIds)) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForWrite);
        if (view.openStatus() == Acad::eOk)
            view->relatedObjectModified(this, &changes);
    }
}

void OmRcFormwork::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    const AcDbObjectId id = source->objectId();
    if (OmRcFormworkCut::cast(source) != nullptr) {
        if (upgradeOpen() != Acad::eOk && !isWriteEnabled())
            return;
        // Asked before the lists change, so that undo puts them back.
        assertWriteEnabled();
        if (erasing) {
            // Every slot naming the erased cut is cleared, since one cut may fill several.
            // Bringing the cut back restores its list entry but not these slots.
            for (AcDbObjectId& viewCut : viewCuts) {
                if (viewCut == id)
                    viewCut.setNull();
            }
            if (actualCut == id)
                actualCut.setNull();
            cutIds.remove(id);
        } else if (!cutIds.contains(id) && !hiddenCutIds.contains(id)) {
            cutIds.append(id);
        }
        // Cuts are finished here and must not go on to the cut view test.
        return;
    }
    // Only the cut view class itself, not a class named after it.
    if (std::wstring_view(source->isA()->name()) == L"Miradex") {
        if (upgradeOpen() != Acad::eOk && !isWriteEnabled())
            return;
        assertWriteEnabled();
        if (erasing)
            removeCutView(id);
        else
            appendCutView(id);
    }
}

// Bar counts.

Acad::ErrorStatus OmRcFormwork::prepareCountLists() {
    // Only a missing list is made. If one list exists with entries and its partner had to be made,
    // the lengths differ and the result is eChainMismatch. The nothrow form turns lack of memory
    // into a null, which is answered with a status.
    if (barDefinitionIds == nullptr)
        barDefinitionIds.reset(new (std::nothrow)
                                   AcDbObjectIdArray(/*physicalLength=*/0, /*growLength=*/8));
    if (barCountsPerElement == nullptr)
        barCountsPerElement.reset(
            new (std::nothrow) AcArray<Adesk::Int32>(/*physicalLength=*/0, /*growLength=*/8));
    if (barDefinitionIds == nullptr || barCountsPerElement == nullptr)
        return Acad::eCountListsFailed;
    if (barDefinitionIds->length() != barCountsPerElement->length())
        return Acad::eChainMismatch;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormwork::setBarCount(AcDbObjectId definitionId, int count) {
    assertWriteEnabled();
    // The version is raised before the lists are checked, so it stays raised even when an error is
    // returned.
    version = kClassVersion;
    if (Acad::ErrorStatus es = prepareCountLists(); es != Acad::eOk)
        return es;
    // A definition listed already has its count replaced, not added to. A new one is appended to
    // both lists, which keeps equal indices belonging together.
    if (const int index = countIndexOf(definitionId); index >= 0) {
        (*barCountsPerElement)[index] = count;
        return Acad::eOk;
    }
    barDefinitionIds->append(definitionId);
    barCountsPerElement->append(count);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormwork::setTotalBarCount(AcDbObjectId definitionId, int total) {
    const double elements = elementCountValue;
    // Truncation can lose bars: a total of 10 over 4 elements gives 2.5, stored as 2, and
    // totalBarCount then answers 8. An element count within 1e-5 of zero is not divided by, and
    // the total is stored as it is.
    const int perElement =
        std::fabs(elements) > 1e-5 ? static_cast<int>(std::trunc(total / elements)) : total;
    return setBarCount(definitionId, perElement);
}

int OmRcFormwork::removeBarCount(AcDbObjectId definitionId) {
    assertWriteEnabled();
    version = kClassVersion;
    if (barDefinitionIds == nullptr || barCountsPerElement == nullptr)
        return -2;
    // The lengths are tested here because countIndexOf answers -1 for lists that disagree, which
    // would then be reported as not listed.
    if (barDefinitionIds->length() != barCountsPerElement->length())
        return -1;
    const int index = countIndexOf(definitionId);
    if (index < 0)
        return -2;
    // Both lists lose the same index, so the later pairs stay matched.
    barDefinitionIds->removeAt(index);
    barCountsPerElement->removeAt(index);
    return -3;
}

int OmRcFormwork::barCount(AcDbObjectId definitionId) const {
    assertReadEnabled();
    const int index = countIndexOf(definitionId);
    // Zero also covers absent or mismatched lists, so it does not prove that a count of 0 was
    // stored.
    return index >= 0 ? (*barCountsPerElement)[index] : 0;
}

double OmRcFormwork::totalBarCount(AcDbObjectId id) const {
    assertReadEnabled();
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return -2.0;
    const OmRcBarReference* placement = OmRcBarReference::cast(object);
    const bool isDefinition = object->isKindOf(OmRcBarDefinition::desc());
    // The definition id is taken before the close, because the placement pointer is no longer
    // valid to use after it.
    const AcDbObjectId definitionId = placement != nullptr ? placement->getDefinitionId() : id;
    object->close();
    if (placement == nullptr && !isDefinition)
        return -1.0;
    // A definition without a stored count gives 0, while the failures above are negative. With 3
    // elements and 4 bars per element the answer is 12.
    return elementCountValue * barCount(definitionId);
}

double OmRcFormwork::totalBarCountByItem(const ACHAR* item) const {
    assertReadEnabled();
    AcDbObjectId definitionId;
    // The answer -2 stands both for an item without an entry and for an entry whose object does
    // not open.
    if (getDictionaryEntry(item, &definitionId, L"OMRC_BAR_DICT") != Acad::eOk)
        return -2.0;
    return totalBarCount(definitionId);
}

int OmRcFormwork::countIndexOf(AcDbObjectId definitionId) const {
    if (barDefinitionIds == nullptr || barCountsPerElement == nullptr)
        return -1;
    // A lookup past the shorter list would read beyond it.
    if (barDefinitionIds->length() != barCountsPerElement->length())
        return -1;
    int index = -1;
    return barDefinitionIds->find(definitionId, index) ? index : -1;
}

// Data records and level sets.

bool OmRcFormwork::getDataRecord(int index, OmRcFormworkDataRecord* record) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return false;
    *record = records[static_cast<std::size_t>(index)];
    return true;
}

bool OmRcFormwork::insertDataRecord(const OmRcFormworkDataRecord& record) {
    assertWriteEnabled();
    // Equal keys are refused first, so the keys stay strictly ascending.
    const auto equalKey = [&](const OmRcFormworkDataRecord& r) { return r.key == record.key; };
    if (std::any_of(records.begin(), records.end(), equalKey))
        return false;
    // The new record goes before the first larger key: 15 goes between 10 and 20. When no key is
    // larger the search ends at the end of the list and the record is appended.
    const auto greater =
        std::find_if(records.begin(), records.end(),
                     [&](const OmRcFormworkDataRecord& r) { return r.key > record.key; });
    records.insert(greater, record);
    return true;
}

bool OmRcFormwork::removeDataRecord(int index) {
    assertWriteEnabled();
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return false;
    // The remaining records keep their key order, but those after the gap move down by one index.
    records.erase(records.begin() + index);
    return true;
}

Adesk::Int32 OmRcFormwork::getLevelSet(int k, OmRcFormworkLevelSet* levelSet) const {
    const OmRcFormworkLevelSet& source = levelSets[k >= 0 && k < kLevelSetCount ? k : 0];
    *levelSet = source;
    return source.tag();
}

OmRcFormworkLevelSet& OmRcFormwork::levelSet(int k) {
    // Write access is asked before the reference is handed out, since changes made through it are
    // not seen by this class. The caller should be done with it before the formwork is closed.
    assertWriteEnabled();
    return levelSets[k >= 0 && k < kLevelSetCount ? k : 0];
}
