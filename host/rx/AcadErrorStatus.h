// The host's status numbers. Every number a caller compares against keeps
// its value here; names say what the number means to the callers. Callers
// can rely on: eOk is 0, every enumerator has a text in acadErrorStatusText,
// and the stand-in's own statuses (the block from 1001) use numbers that no
// other meaning uses.
#pragma once

#include "host/rx/Adesk.h"

// One line per number: name, value, text. Kept in ascending order of value.
#define ACAD_ERROR_STATUSES(X)                                                                     \
    X(eOk, 0, "success")                                                                           \
    X(eNotDone, 1, "refused or not done")                                                          \
    X(eNotApplicable, 2, "not applicable or refused")                                              \
    X(eInvalidInput, 3, "invalid input")                                                           \
    X(eNotPlanar, 4, "the path is not planar")                                                     \
    X(eInconsistentPathData, 5, "position and direction lists differ or the start is not finite")  \
    X(eOutOfMemory, 6, "the object cannot be created")                                             \
    X(eOpensClosedShape, 8, "the flags would open a closed shape")                                 \
    X(eIteratorDone, 11, "the iterator is closed or at its end")                                   \
    X(eNoList, 15, "no list or array")                                                             \
    X(eNullObjectId, 16, "null id or no object for the id")                                        \
    X(eWrongObjectType, 21, "an object of another class")                                          \
    X(eKeyNotFound, 22, "key not found")                                                           \
    X(eDuplicateKey, 23, "duplicate key")                                                          \
    X(eChainMismatch, 24, "the chain folds back, no such segment, or lists of other lengths")      \
    X(eNothingChanged, 25, "nothing changed")                                                      \
    X(eEqualExists, 26, "an equal object exists")                                                  \
    X(eDegenerateGeometry, 30, "fewer than two vertices, or no valid extents")                     \
    X(eDictionaryMissing, 32, "named dictionary missing")                                          \
    X(eNotBarDefinition, 34, "not a bar definition")                                               \
    X(eEqualShapeOtherText, 39, "an equal shape with another first text")                          \
    X(eNamedObjectsDictUnavailable, 44, "the named-object dictionary cannot be opened")            \
    X(eNotThatKindOfClass, 46, "an object of the wrong class")                                     \
    X(eEmbeddedObjectMissing, 48, "DXF embedded object missing")                                   \
    X(eUnexpectedDxfGroup, 50, "unexpected DXF group")                                             \
    X(eUnexpectedDxfGroupPushedBack, 51, "unexpected DXF group, pushed back")                      \
    X(eDxfSubclassMissing, 52, "DXF subclass marker missing or unexpected group")                  \
    X(eModuleOrExportMissing, 76, "module or export missing")                                      \
    X(eWasErased, 80, "the object is erased")                                                      \
    X(eWasPermanentlyErased, 81, "the object is permanently erased")                               \
    X(eWasOpenForRead, 82, "the object is open for read")                                          \
    X(eWasOpenForWrite, 83, "the object is open for write")                                        \
    X(eObjectBusy, 84, "the object is busy with a notification or open for notify")                \
    X(eOnLockedLayer, 87, "the entity is on a locked layer")                                       \
    X(eNotAnEntity, 90, "the object is not an entity")                                             \
    X(eConsecutiveArcStarts, 97, "two consecutive arc starts")                                     \
    X(eNewItemMade, 110, "a new item was made")                                                    \
    X(eAuditErrorsFixed, 120, "audit: faults found and fixed")                                     \
    X(eAuditErrorsFound, 122, "audit: faults found, not fixed")                                    \
    X(eErrorShown, 123, "the error was shown")                                                     \
    X(eNoDatabase, 124, "no database")                                                             \
    X(eNoElementXData, 126, "no element extended data")                                            \
    X(eNotInList, 137, "not found in the list")                                                    \
    X(eIndexOutOfRange, 151, "index out of range or empty register")                               \
    X(eNotConcerned, 153, "not concerned")                                                         \
    X(eNoMatchingSegment, 155, "no matching segment or corner")                                    \
    X(eLayerUnavailable, 173, "layer manager missing or no layer")                                 \
    X(eIllegalCloneOwner, 221, "the clone owner is neither a block record nor a block table")      \
    X(eUnsupportedSubentType, 230, "unsupported subentity type")                                   \
    X(eNoTransaction, 250, "no transaction could be started")                                      \
    X(eClosureContradictsChain, 292, "the closure contradicts the chain")                          \
    X(eNewerDataVersion, 301, "newer data or class version")                                       \
    X(eCountListsFailed, 337, "the count lists cannot be made")                                    \
    X(eNotOpenForWrite, 1001, "the object is not open for write")                                  \
    X(eNotOpen, 1002, "the object is not open in the needed mode")                                 \
    X(eAlreadyInState, 1003, "the object is already in the requested state")                       \
    X(eAlreadyInDb, 1004, "the object is already in a database")                                   \
    X(eWrongDatabase, 1005, "the object belongs to another database")                              \
    X(eNotImplemented, 1006, "not implemented")                                                    \
    X(eUnknownHandle, 1007, "no object has this handle")                                           \
    X(eNotInDatabase, 1008, "the object is not in a database")                                     \
    X(eEndOfFile, 1009, "read past the end of the data")                                           \
    X(eInvalidDxfCode, 1010, "the value does not fit the group code")                              \
    X(eFileNotFound, 1011, "the file cannot be found or read")                                     \
    X(eBadLinetypeFile, 1012, "the linetype definition in the file is damaged")                    \
    X(eFileAccessErr, 1013, "the file cannot be written")                                          \
    X(eBadDwgHeader, 1014, "not a drawing file of this host")                                      \
    X(eDwgCRCError, 1015, "the drawing file is damaged: its checksum does not match")              \
    X(eDxfError, 1016, "the DXF file is damaged")                                                  \
    X(eOutOfHandles, 1017, "the drawing has handed out its last handle")                           \
    X(eUndrawableFileValue, 1018, "a value no drawing can hold")                                   \
    X(eYardRegisterNotCreated, 15000, "the yard register cannot be created")                       \
    X(eYardDictionaryNotAdded, 15001, "the yard dictionary cannot be added")                       \
    X(eFormworkNameTaken, 15002, "the formwork name is taken")                                     \
    X(ePointListLength, 15003, "point list of the wrong length")                                   \
    X(eNotVariable, 15005, "not variable")                                                         \
    X(eNoChainOrVariant, 15006, "no chain or no such variant")                                     \
    X(eLinkedDefinitionUnavailable, 15007, "a linked definition cannot be opened")                 \
    X(eUserCancelledPick, 20079, "the user cancelled picking")                                     \
    X(eProductRefused, 20092, "refused, not applicable or nothing done")                           \
    X(eAboveMaxBarLength, 20093, "longer than the maximum bar length")                             \
    X(eBelowMinSegment, 20094, "a segment below the minimum length")                               \
    X(eRingBendCheck, 20095, "the ring bend check fails")                                          \
    X(eChainTurnsBack, 20096, "the chain turns back on itself")                                    \
    X(eRenumberToBooked, 20098, "renumbering to a booked number")                                  \
    X(eRenumberFromUnbooked, 20099, "renumbering from a number not booked")                        \
    X(eItemKeyOfEqualVariable, 20100, "the item text is the key of an equal variable definition")  \
    X(eViewNotParallel, 20101, "the viewing direction is not parallel to the cut plane normal")    \
    X(eNothingToShow, 20102, "nothing to show")                                                    \
    X(eUserDeclined, 20103, "the user declined")                                                   \
    X(eAlreadyVariable, 20104, "already variable")                                                 \
    X(eSinglePointPiece, 20105, "a single-point piece")                                            \
    X(eSpacingBelowMinDeclined, 20106, "spacing below the minimum declined")                       \
    X(eSpacingAboveMaxDeclined, 20107, "spacing above the maximum declined")                       \
    X(eIdAlreadyListed, 20108, "id already listed")                                                \
    X(eIdNotListed, 20109, "id not listed")                                                        \
    X(eSegmentShorterThanBends, 20110, "a segment shorter than its bend tangents")

namespace Acad {

// Turns one line of the list into one enumerator and drops the text: X(eKeyNotFound, 22, "key not
// found") becomes eKeyNotFound = 22, and the comma left after the last one is allowed in an
// enumeration. AcadErrorStatus.cpp runs the same list through a macro of its own that keeps the
// name and the text, so a status added as one line of the list gets its enumerator and its texts
// together. The name must be a valid C++ identifier, as it is used here as code and there as a
// string.
#define ACAD_ERROR_STATUS_ENUMERATOR(name, value, text) name = value,
// Every value is written out, so gaps such as the one from 6 to 8 are harmless and a new line
// shifts no other number. A repeated name does not compile, but a repeated value does: the text
// lookup stops at the first entry with that value, so the second name would never be shown. The
// fixed int type lets a variable hold a number outside the list, which the lookup answers with
// eUnknownStatus. The enumeration is unscoped, so a status converts to int by itself, and eOk,
// being 0, tests as false while every other listed status tests as true.
enum ErrorStatus : int { ACAD_ERROR_STATUSES(ACAD_ERROR_STATUS_ENUMERATOR) };
#undef ACAD_ERROR_STATUS_ENUMERATOR

} // namespace Acad

/// The name of a status as text ("eKeyNotFound"); a number without a name
/// answers "eUnknownStatus". The text is static and never freed.
const ACHAR* acadErrorStatusText(Acad::ErrorStatus es);

/// What a status means, in words ("key not found"); static, never freed.
const ACHAR* acadErrorStatusMeaning(Acad::ErrorStatus es);
