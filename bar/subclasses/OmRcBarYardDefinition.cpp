// The yard definition: its class, its record in both formats and its own
// slots.
#include "bar/subclasses/OmRcBarYardDefinition.h"

#include "bar/items/OmRcItemsRegister.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "core/ClassRegistration.h"
#include "core/OmRcDataVersion.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcutPrintf.h"
#include "host/db/HeldValues.h"
#include "host/ed/HostVariables.h"

#include <cstdlib>
#include <cwctype>

namespace {

// Files a yard definition as the plain record plus a short section of its own, and keeps the use
// count held by its base definition in step with placements and splits. Placement notifications
// and both split methods end in stepBaseCount, which opens the base through getBaseDefinition.
// List text, item number and length are asked of the base. A diameter change is handed to the base
// too, and this object must be closed while that runs.
constexpr const ACHAR* kSubclassName = L"OmRcBarYardDefinition";

// Bits in the status of the plain splitAtPoint: 0x40 when the first piece could not be filed, 0x80
// when the second could not. They are tested separately because one piece may fail while the other
// is kept.
constexpr int kFirstNotFiled = 0x40;
constexpr int kSecondNotFiled = 0x80;

/// Whether the running command is one that replays or explodes placements,
/// whose notifications the link counts must not follow.
bool isReplayingCommand() {
    resbuf names{};
    if (acedGetVar(L"CMDNAMES", &names) != RTNORM || names.restype != RTSTR)
        return false;
    // The host allocates the string for the caller, so it is copied here and then freed; the
    // comparisons below work on the copy.
    const std::wstring running = names.resval.rstring != nullptr ? names.resval.rstring : L"";
    std::free(names.resval.rstring);
    return running == L"UNDO" || running == L"U" || running == L"REDO" || running == L"EXPLODE";
}

/// The yard number a split piece takes: the first of the register's first
/// gap, else the one above its highest, else 1.
int nextYardSplitNumber() {
    // With items 1, 2 and 5 booked the first gap starts at 3, so 3 is returned. With 1 to 5 booked
    // and no gap, the highest item gives 6.
    OmRcYardItemsRegister yardRegister(nullptr);
    int first = 0;
    int length = 0;
    if (yardRegister.firstGap(&first, &length) == Acad::eOk && length > 0)
        return first;
    int last = 0;
    if (yardRegister.getLastItem(&last) == Acad::eOk)
        return last + 1;
    return 1;
}

/// The leading digits of `text` as a number; 0 without any.
int leadingNumber(const ACHAR* text) {
    // For "12A" the number goes 0, 1, 12 and the loop stops at the letter. "A12" stops at once and
    // gives 0, as does a null text.
    int number = 0;
    for (; text != nullptr && std::iswdigit(*text) != 0; ++text)
        number = number * 10 + (*text - L'0');
    return number;
}

} // namespace

OMRC_DEFINE_MEMBERS(OmRcBarYardDefinition)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinition, L"OmRcBarDefinition", 23, 0, 0, createObject,
                         L"OMRCBARYARDDEFINITION", L"OmRcBarYardDefinition")

AcRxObject* OmRcBarYardDefinition::createObject() {
    return new OmRcBarYardDefinition();
}

Acad::ErrorStatus OmRcBarYardDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = dwgOutBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    // A binary record carries no tags, so the order of these three values is the format:
    // dwgInFields must read them in the same order, directly after the plain record.
    filer->writeInt16(kClassMark);
    filer->writeInt16(version);
    filer->writeSoftPointerId(AcDbSoftPointerId(baseDefinition));
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarYardDefinition::dwgInFields(AcDbDwgFiler* filer) {
    // A filer that only translates ids, as in a deep clone, is let through without the demand for
    // write access.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = dwgInBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    Adesk::Int16 classMark = 0;
    filer->readInt16(&classMark); // written as 23, never compared
    filer->readInt16(&version);
    // The version is judged before the link is read, so on a refusal baseDefinition keeps its
    // former value while version already holds the one just read.
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, version, kClassVersion); es != Acad::eOk)
        return es;
    AcDbSoftPointerId base;
    filer->readSoftPointerId(&base);
    baseDefinition = base;
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarYardDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = dxfOutBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(AcDb::kDxfInt16, kClassMark);
    filer->writeInt16(AcDb::kDxfInt16, version);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, baseDefinition);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarYardDefinition::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = dxfInBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    // The mark is read and not used.
    Adesk::Int16 classMark = 0;
    // Mark and version share one group code, so only their position tells them apart. The mark has
    // to be consumed first or it would be taken for the version.
    readPositional(filer, AcDb::kDxfInt16, &classMark);
    readPositional(filer, AcDb::kDxfInt16, &version);
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, version, kClassVersion); es != Acad::eOk)
        return es;
    readPositional(filer, AcDb::kDxfSoftPointerId, &baseDefinition);
    return filer->filerStatus();
}

std::wstring OmRcBarYardDefinition::heldValueFault() const {
    return HeldValues(OmRcBarDefinition::heldValueFault()).version(version, kClassVersion).fault();
}

Acad::ErrorStatus OmRcBarYardDefinition::findEqualDefinition(std::wstring*, AcDbObjectId*,
                                                             AcGeMatrix3d*) {
    return Acad::eOk;
}

void OmRcBarYardDefinition::setBaseDefinition(AcDbObjectId id) {
    baseDefinition = id;
}

AcDbObjectId OmRcBarYardDefinition::getBaseDefinition() const {
    assertReadEnabled();
    return baseDefinition;
}

int OmRcBarYardDefinition::splitAtPointsInYard(AcGePoint3d& point1, AcGePoint3d& point2, int item1,
                                               int item2, AcGeMatrix3d& matrix1,
                                               AcGeMatrix3d& matrix2, AcDbObjectId* id1,
                                               AcDbObjectId* id2, bool yardPieces, bool closedMode,
                                               int segment1, int segment2, AcGeVector3d* offset) {
    AcGeVector3d chord;
    const int flags = splitAtPoints(point1, point2, item1, item2, matrix1, matrix2, id1, id2,
                                    yardPieces, closedMode, segment1, segment2, offset, &chord);
    // -1 tells that nothing was split; it is no set of flags.
    const bool firstRetriedAlone = (flags & 2) != 0 && (flags & 1) == 0;
    const bool secondRetriedAlone = (flags & 8) != 0 && (flags & 4) == 0;
    // Bits 1 and 2 belong to the first piece, 4 and 8 to the second. A flag value of 5 (1 + 4) or
    // 3 (1 + 2) lowers the count, while 2 alone does not. The value -1 has every bit set, so
    // neither of the two tests above catches it and it needs its own.
    if (flags != 0 && flags != -1 && !firstRetriedAlone && !secondRetriedAlone)
        stepBaseCount(/*raise=*/false);
    return flags;
}

int OmRcBarYardDefinition::yardItemNumber() const {
    OmRcBarDefinition* base = nullptr;
    // getBaseDefinition is virtual, so a derived class may supply the base in its own way. The
    // number is worked out before the close because the item text is obtained from the opened
    // object.
    if (acdbOpenObject(base, getBaseDefinition(), AcDb::kForRead) == Acad::eOk) {
        const int number = leadingNumber(base->getItem());
        base->close();
        return number;
    }
    return leadingNumber(getItem());
}

void OmRcBarYardDefinition::stepBaseCount(bool raise) {
    OmRcBarBaseDefinition* base = nullptr;
    // A null link, a base already open elsewhere or an object of another class makes the open
    // fail. The step is then dropped, and the callers are not told.
    if (acdbOpenObject(base, getBaseDefinition(), AcDb::kForWrite) != Acad::eOk)
        return;
    // Raising hands over this object itself, lowering only its id.
    if (raise)
        base->linkYardDefinition(this, /*count=*/1);
    else
        base->useLinked(objectId(), /*count=*/1);
    base->close();
}

void OmRcBarYardDefinition::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    OmRcBarDefinition::relatedObjectErased(source, erasing);
    // An unerase also arrives here, with erasing false, and does not raise the count again. The
    // plain bookkeeping above has run in either case, even during undo.
    if (erasing && OmRcBarReference::cast(source) != nullptr && !isReplayingCommand())
        stepBaseCount(/*raise=*/false);
}

void OmRcBarYardDefinition::printList() {
    OmRcBarDefinition* base = nullptr;
    if (acdbOpenObject(base, getBaseDefinition(), AcDb::kForRead) != Acad::eOk)
        return;
    const ACHAR* baseItem = base->getItem();
    const std::wstring baseName = base->name.value_or(std::wstring());
    // The empty strings printed through %14s give each of the two lines an indent of 14 blanks.
    // The base is closed only after printing, since the item text and the diameter are taken from
    // it.
    acutPrintf(
        L"\n%14s Item : %s     Type : %s     Name : %s\n%14s Diameter : %.4f     Length : "
        L"%.4f\n",
        L"", baseItem != nullptr ? baseItem : L"", L"Slant Bar", baseName.c_str(), L"",
        base->diameter,
        base->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0));
    base->close();
}

void OmRcBarYardDefinition::onReferenceModified(AcDbObject* placement) {
    // Unlike relatedObjectErased, a replaying command skips the plain definition's handler here as
    // well as the count.
    if (placement == nullptr || isReplayingCommand())
        return;
    OmRcBarDefinition::onReferenceModified(placement);
    if (OmRcBarReference::cast(placement) != nullptr)
        stepBaseCount(/*raise=*/true);
}

Acad::ErrorStatus OmRcBarYardDefinition::getValueText(int code, std::wstring* text) {
    if (code != 8)
        return OmRcBarDefinition::getValueText(code, text);
    OmRcBarBaseDefinition* base = nullptr;
    const Acad::ErrorStatus opened = acdbOpenObject(base, getBaseDefinition(), AcDb::kForRead);
    // Open for write by its caller (its own length query, say), the base
    // definition answers as it is, neither opened nor closed here.
    const bool inPlace = opened == Acad::eWasOpenForWrite || opened == Acad::eObjectBusy;
    if ((opened != Acad::eOk && !inPlace) || base == nullptr)
        return OmRcBarDefinition::getValueText(code, text);
    const Acad::ErrorStatus answered = base->getValueText(/*code=*/8, text);
    // Only an open made by this call is undone. Closing a base that was answered in place would
    // take it away from the caller still holding it.
    if (!inPlace)
        base->close();
    return answered == Acad::eOk ? Acad::eOk : OmRcBarDefinition::getValueText(code, text);
}

int OmRcBarYardDefinition::splitAtPoint(AcGePoint3d& point, int item1, int item2,
                                        AcGeMatrix3d& matrix1, AcGeMatrix3d& matrix2,
                                        AcDbObjectId* id1, AcDbObjectId* id2, bool yardPieces,
                                        int segment) {
    // One piece at most gets the yard number: the first whose item is positive. With items 5 and 7
    // and next number 3, the pieces become 3 and 7; with 0 and 7 they become 0 and 3.
    if (yardPieces) {
        const int number = nextYardSplitNumber();
        if (item1 > 0)
            item1 = number;
        else if (item2 > 0)
            item2 = number;
    }
    AcDbObjectId ownId1;
    AcDbObjectId ownId2;
    // The ids are needed below to judge the split, so locals stand in where the caller passes
    // null. Both are cleared first, or an id left over from the caller could pass for a new piece.
    AcDbObjectId* out1 = id1 != nullptr ? id1 : &ownId1;
    AcDbObjectId* out2 = id2 != nullptr ? id2 : &ownId2;
    *out1 = AcDbObjectId();
    *out2 = AcDbObjectId();
    const int status = OmRcBarDefinition::splitAtPoint(point, item1, item2, matrix1, matrix2, out1,
                                                       out2, yardPieces, segment);
    // Only a split that made or matched a piece uses up a link: not one that
    // split nothing, nor one whose every asked-for piece failed to file, nor
    // a point on no segment.
    const bool firstAsked = item1 >= 0;
    const bool secondAsked = item2 >= 0;
    // A negative item means the piece is not asked for and cannot count as a failure. With items 3
    // and -1 a status of 0x40 means everything asked for failed, and the count stays. With items 3
    // and 4 the same status leaves the second piece filed, and the count drops.
    const bool everyPieceFailed = (firstAsked || secondAsked) &&
                                  (!firstAsked || (status & kFirstNotFiled) != 0) &&
                                  (!secondAsked || (status & kSecondNotFiled) != 0);
    const bool onNoSegment = status == 0 && out1->isNull() && out2->isNull();
    if (status != -1 && !everyPieceFailed && !onNoSegment)
        stepBaseCount(/*raise=*/false);
    return status;
}

Acad::ErrorStatus OmRcBarYardDefinition::setDiameter(double newDiameter, bool force,
                                                     std::wstring* itemBuffer,
                                                     AcDbObjectId* equalId,
                                                     AcGeMatrix3d* transform) {
    assertWriteEnabled();
    OmRcBarDefinition* base = nullptr;
    // The base is opened before this object is closed, so a failure here returns with this object
    // still open as the caller had it.
    if (Acad::ErrorStatus es = acdbOpenObject(base, getBaseDefinition(), AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    // The base definition opens every linked yard definition for write, this
    // one included.
    const AcDbObjectId ownId = objectId();
    // From here until the object is opened again only locals and arguments are used, which is why
    // the id was taken beforehand.
    close();
    const Acad::ErrorStatus status =
        base->setDiameter(newDiameter, force, itemBuffer, equalId, transform);
    base->close();
    AcDbObject* self = nullptr;
    // The caller opened this object and will go on to use and close it, so the open for write is
    // restored. The status returned is that of the diameter change.
    acdbOpenObject(self, ownId, AcDb::kForWrite);
    return status;
}
