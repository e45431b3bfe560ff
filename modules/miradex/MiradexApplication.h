// The cut-view module's life from loading to unloading: its classes, its
// editor and document reactors, and one database reactor for every drawing
// loaded while it runs.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

class AcDbDatabase;
class AcDbObject;
class AcRxClass;
class MiradexDocReact;
class OmRcEdReactor;
class OmRcRefReactor;
class UpdateBatch;

/// Loads the drawing settings application, registers the module's classes,
/// makes and attaches the editor and document reactors and rebuilds the
/// class hierarchy.
void initCutViewApplication();
/// Detaches and deletes the editor and document reactors and every database
/// reactor still attached, then deletes the module's classes.
void unloadCutViewApplication();
/// Attaches a new database reactor to the working drawing and lists the
/// pair; a drawing that has one already is left as it is.
void addRefReactor();
/// Detaches and deletes the working drawing's database reactor and drops
/// the pair; nothing for a drawing that has none.
void removeRefReactor();

/// The module's editor and document reactors from initialisation to
/// unload; null otherwise.
OmRcEdReactor* cutViewEdReactor();
MiradexDocReact* cutViewDocReactor();
/// The drawings with a database reactor, and their reactors, index for
/// index.
const AcArray<AcDbDatabase*>& refReactorDatabases();
const AcArray<OmRcRefReactor*>& refReactors();

/// The batch of the document of `database` (that of databases without a
/// document for one without); null while the module is not initialised.
UpdateBatch* batchOfDatabase(const AcDbDatabase* database);

/// Hands out `id`'s object through the registry of its document's batch,
/// shared with every other user of the object; `state` tells how it was
/// obtained. eNullObjectId (16) for an invalid id or without the module's
/// document reactor.
OM_EXPORT Acad::ErrorStatus omrcGetObjectDocData(AcDbObject*& object, AcRxClass* aClass,
                                                 AcDbObjectId id, AcDb::OpenMode mode,
                                                 Adesk::Int32* state, bool openErased);
/// Gives back what the matching get handed out with `state`; eKeyNotFound
/// (22) for an id not registered.
OM_EXPORT Acad::ErrorStatus omrcUngetObjectDocData(AcDbObjectId id, Adesk::Int32* state);
