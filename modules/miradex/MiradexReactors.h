// The cut-view module's two reactors. The database reactor records, in the
// document's update batch, the bar placements and bar cuts a command changes
// and the cut views it erases; the editor reactor brackets every command
// around that record and relinks copied cut views, section marks, bar cuts
// and bar descriptions after a deep clone. The work of each notification is
// a function of its own that takes the batch, so it can be called directly.
#pragma once

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectId.h"
#include "host/ed/AcEditorReactor.h"
#include "host/rx/Adesk.h"

class AcDbDatabase;
class AcDbIdMapping;
class AcDbObject;
class Miradex;
class UpdateBatch;

/// One instance per drawing; it has no data.
class OmRcRefReactor : public AcDbDatabaseReactor {
public:
    void objectAppended(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                      Adesk::Boolean erased) override;
};

/// One instance for the module; it has no data. It works on the batch of
/// the current document.
class OmRcEdReactor : public AcEditorReactor {
public:
    void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& idMap) override;
    void beginDeepCloneXlation(AcDbIdMapping& idMap, Acad::ErrorStatus* status) override;
    void abortDeepClone(AcDbIdMapping& idMap) override;
    void endDeepClone(AcDbIdMapping& idMap) override;
    void commandWillStart(const ACHAR* globalCommandName) override;
    void commandEnded(const ACHAR* globalCommandName) override;
    void commandCancelled(const ACHAR* globalCommandName) override;
    void commandFailed(const ACHAR* globalCommandName) override;
};

/// How a command came to its end.
enum class CommandEnd { ended, cancelled, failed };

/// Whether `name` is one of the six element commands (any case), during
/// which recording is suspended.
bool isElementCommand(const ACHAR* name);

/// An appended bar cut refreshes its cached bar definition id.
void noteObjectAppended(const AcDbObject* object);
/// Records a modified bar cut or bar placement in `batch`; a bar cut is noted
/// as changed for its view's next fit even while recording is suspended.
void recordObjectModified(UpdateBatch& batch, const AcDbObject* object);
/// Records an erased or unerased cut view or bar cut in `batch`, as above.
void recordObjectErased(UpdateBatch& batch, const AcDbObject* object, bool erased);
/// Erases each bar cut of model space whose placement the drawing lost when
/// it was read, as an erase of the placement erases its cuts, and says so;
/// the reactor records each erase for the next pass.
void eraseCutsOfLostPlacements(AcDbDatabase* database);
/// Erases each bar placement of model space that lost one of its bar cuts
/// when the drawing was read, with its other cuts, as an ERASE of that cut
/// takes its placement, and says so.
void erasePlacementsOfLostCuts(AcDbDatabase* database);
/// Erases each bar description of model space that lost every bar cut it
/// labels when the drawing was read, as it goes with the cut an ERASE
/// takes, and says so.
void eraseDescriptionsOfLostCuts(AcDbDatabase* database);
/// Fits the frame of each cut view of model space to what the drawing
/// holds once it was read and the objects it lost were followed (the file
/// may lack a title, scale text, section, 2D cut, bar cut or formwork cut
/// that set the frame), as the frame follows the ERASE of that object;
/// says so of a lost 2D cut. Call it after the other repairs of the read.
void refitViewsOfOpenedDrawing(AcDbDatabase* database);
/// Erases each bar placement of model space in no formwork cut whose
/// definition lost a formwork cut holding its placements when the drawing
/// was read, with its cuts, as an ERASE of that formwork cut takes its bars,
/// and says so.
void erasePlacementsOfLostFormworkCuts(AcDbDatabase* database);
/// Erases each bar cut, 2D cut and section mark of model space whose cut
/// view the drawing lost when it was read, as an ERASE of the view takes
/// them, and says so; the bars keep their other cuts, and the other view of
/// a mark forgets it.
void eraseContentsOfLostViews(AcDbDatabase* database);

/// Prepares `batch` for the command `name`: empties its bar cuts modified
/// in the command, refreshes every cut view for "REGEN", suspends recording
/// for an element command and raises the undo flag for an undo command.
void startCommand(UpdateBatch& batch, const ACHAR* name);
/// Closes the command's bookkeeping in `batch`; what else happens depends
/// on how the command ended. The undo flag is cleared last.
void endCommand(UpdateBatch& batch, const ACHAR* name, CommandEnd how);

/// The counterpart of `id` in `mapping`: the copy of a source, the source of
/// a copy; null for a null id or one the mapping does not hold.
AcDbObjectId remapClonedIds(AcDbObjectId id, const AcDbIdMapping& mapping);
/// Points the copied view (open for write) at the copies of what its source
/// shows: bar cuts, 2D cuts, texts and marks.
void remapClonedCutView(Miradex* copy, const AcDbIdMapping& mapping);
/// While the copies' ids are translated: clones the texts and marks of copied
/// cut views and links copied bar cuts. Only for a mapping with both
/// databases.
void cloneCutViewCompanions(AcDbIdMapping& mapping);
/// After a plain copy: relinks copied cut views, section marks and bar
/// descriptions.
void relinkCopies(AcDbIdMapping& mapping);
