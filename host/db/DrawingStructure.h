// What both drawing readers check of a drawing once its objects are read,
// before they hand it out (host-internal): the records every drawing needs
// are there and of their class, each object's owner is one that can own it,
// and record names are names a record can be given. A drawing that fails
// would lose objects at the next command or save: an entity outside every
// block, or a record outside its table, is written among the objects, where
// other readers drop it.
#pragma once

#include "host/db/AcDbHandle.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class AcDbDatabase;
class AcDbObject;

/// What is wrong, and the handle of the object it concerns (null for a
/// record the drawing lacks).
struct DrawingStructureFault {
    AcDbHandle handle;
    std::wstring what;
};

/// The first fault of the drawing `db` holds; an empty `what` when it is
/// sound. Reads the objects without opening them; erased objects count as
/// gone, as no file holds them.
DrawingStructureFault findDrawingStructureFault(AcDbDatabase& db);

/// The fault of an object that writes a real that is not finite (NaN or an
/// infinity), which no reader takes back: both drawing writers see the
/// reals as they write them and refuse the save with it.
DrawingStructureFault nonFiniteFault(const AcDbObject* object);

/// What `object` holds that no drawing can (AcDbObject::heldValueFault),
/// asked with read access whatever its open: both readers ask it of every
/// object they read, and the end of every command of what it changed.
std::wstring heldValueFaultOf(const AcDbObject* object);

/// What both readers say of an object (`handle`, of `className`) that
/// named `missing`, an object its file lacks: the words of what goes, the
/// link (a dictionary's entry), said after "lost "; the object itself stays.
std::wstring lostLinkMessage(AcDbHandle handle, const ACHAR* className, AcDbHandle missing);

/// An object a reader read that holds a value no drawing can hold: its
/// handle, and what both readers say of it.
struct RefusedObject {
    AcDbHandle handle;
    std::wstring message;
};

/// What both readers say of an object (`handle`, of `className`) whose
/// values no drawing can hold, as it told them (`what`): it is left out.
RefusedObject refusedObject(AcDbHandle handle, const ACHAR* className, const std::wstring& what);

/// The handles a reader leaves out as though the file lacked them: the
/// objects a first read refused for their values. A link to one of them is
/// named as one to an object that is left out.
using LeftOutHandles = std::unordered_set<Adesk::UInt64>;

/// lostLinkMessage, or its words for a link to an object of `leftOut`.
std::wstring lostLinkMessage(AcDbHandle handle, const ACHAR* className, AcDbHandle missing,
                             const LeftOutHandles& leftOut);

/// The message of a save refused for `fault`.
std::wstring refusedSaveMessage(const DrawingStructureFault& fault);
