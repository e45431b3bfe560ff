// Small operations on the drawing database that many subsystems share:
// appending entities to a space or block, the current space, the active
// viewport, opening an entity that may be open for write elsewhere,
// linetypes, text styles, symbol names, and the formworks of a drawing.
//
// Everything works on the host's working database unless a database is
// given, and answers host statuses. Without a working database the answer is
// eNoDatabase (124).
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

#include <span>

class AcDbDatabase;
class AcDbBlockTableRecord;
class AcDbEntity;
class AcDbViewportTableRecord;

/// The room of the name buffers of getTextStyleName and getLayerName,
/// terminator included.
constexpr size_t kSymbolNameBufferSize = 300;

/// Opens the block `name` of `database` through its block table, which is
/// open only for the lookup. On eWasOpenForWrite (83) *block is the block
/// open elsewhere, as the host hands it out. eNoDatabase without a database.
Acad::ErrorStatus openBlock(AcDbDatabase* database, const ACHAR* name, AcDb::OpenMode mode,
                            AcDbBlockTableRecord** block);

/// Appends a new entity to the block `blockName` of `database` (null: the
/// working database) and hands out its id. With `takeOwnership` the entity
/// is closed after a successful append and deleted when anything failed;
/// without it the entity stays the caller's in every case.
Acad::ErrorStatus appendToBlock(AcDbDatabase* database, const ACHAR* blockName, AcDbEntity* entity,
                                AcDbObjectId* entityId, bool takeOwnership);

/// Appends a new entity to the block `blockName` (null: currentSpaceName())
/// of the working database and hands out its id. With `closeEntity` the
/// entity is closed after a successful append. A block the caller holds open
/// for write answers eWasOpenForWrite (83), unless `reuseOpenBlock` is set:
/// then the open block takes the entity and stays open.
Acad::ErrorStatus appendToSpace(AcDbEntity* entity, AcDbObjectId* entityId, const ACHAR* blockName,
                                bool closeEntity, bool reuseOpenBlock);

/// "*Model_Space" while the working database's tile mode is on; otherwise
/// "*Paper_Space" when the host variable CVPORT is 1 and "*Model_Space" for
/// any other viewport. A constant text.
const ACHAR* currentSpaceName();

/// Has the editor write its current viewports into the working database's
/// viewport table (under a write lock of the document) and copies the last
/// record named "*Active" into `target`, which must be open for write.
/// eInvalidInput for a null target.
Acad::ErrorStatus copyActiveViewport(AcDbViewportTableRecord* target);

/// Opens the entity `id` in `mode`; when another caller holds it open for
/// write (83), opens it for notify instead and answers that open's status.
/// `wasOpened` is set to true. On any other failure `entity` is null.
Acad::ErrorStatus openEntityOrNotify(AcDbEntity** entity, bool* wasOpened, AcDbObjectId id,
                                     AcDb::OpenMode mode, bool openErased);

/// The id of the linetype `name` in the working database, loaded first when
/// the drawing lacks it: from the file the host's profile names for the
/// drawing's measurement ("ISOLinetype" when metric, "ANSILinetype" when
/// English), else from "acadiso.lin" or "acad.lin". A linetype the drawing
/// has is answered without reading the profile or any file.
Acad::ErrorStatus loadLinetype(const ACHAR* name, AcDbObjectId* linetypeId);

/// The id of the text style `name` of the working database; for a null or
/// empty name or a name the drawing lacks, the id of "STANDARD".
Acad::ErrorStatus findTextStyleId(const ACHAR* name, AcDbObjectId* styleId);

/// Copies the name of the text style record `styleId` into `buffer`; a
/// longer name is cut to 299 characters. An object of another class leaves
/// the buffer as it was and answers eOk.
Acad::ErrorStatus getTextStyleName(AcDbObjectId styleId,
                                   std::span<ACHAR, kSymbolNameBufferSize> buffer);

/// The same for a layer record.
Acad::ErrorStatus getLayerName(AcDbObjectId layerId,
                               std::span<ACHAR, kSymbolNameBufferSize> buffer);

/// The ids of the entities of `database`'s model space whose class is
/// `entityClass` or one below it, erased ones passed over; none when model
/// space does not open.
AcDbObjectIdArray modelSpaceEntitiesOfClass(AcDbDatabase* database, const AcRxClass* entityClass);

/// Appends the id of every formwork (OmRcFormwork or below) in the working
/// database's model space to `formworkIds`.
Acad::ErrorStatus collectFormworks(AcDbObjectIdArray* formworkIds);

/// The formwork shared by the cut views among `ids`: ids that are not cut
/// views, or cannot be opened, are passed over; the first view's formwork is
/// taken, and a later view with another valid formwork makes the result
/// null.
void getCommonFormwork(const AcDbObjectIdArray& ids, AcDbObjectId* formworkId);

/// Highlights or unhighlights the entity; nothing when it does not open for
/// read.
void setHighlighted(AcDbObjectId id, bool highlighted);
