// Finding the entity the user points at. The host draws each candidate with
// the recording draw and measures the distance from the point to every
// primitive drawn, seen along the view direction of the editor's viewport:
// the nearest primitive within the pick box wins (on equal distances the
// entity drawn last, which lies on top), and its selection marker is the
// pick's marker.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/Adesk.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

class AcDbBlockTableRecord;
class AcDbEntity;
class AcDbExtents;

/// An entity found at a point, with the selection marker of the primitive
/// found there (0 when it was drawn without one).
struct PickHit {
    AcDbObjectId id;
    Adesk::Int32 marker = 0;
};

/// How far from a primitive, in drawing units across the view, a point may
/// lie and still pick it: the pick box, PICKBOX pixels each way in the
/// current view (its height, VIEWSIZE, over the viewport's height in
/// pixels), and never less than 0.001.
double pickAperture();

/// The entity at `point` (in the current UCS, seen along the view) among the live entities of the
/// working database's current space (model space while TILEMODE is on, otherwise paper space when
/// CVPORT is 1 and model space for any other viewport); nullopt when nothing lies within the
/// aperture or there is no working database.
std::optional<PickHit> findEntityAt(const AcGePoint3d& point);

/// The live entities of the current space (as for findEntityAt) that a
/// crossing polygon selects: those drawn with any part inside the polygon or
/// on its outline. `polygon` is in world coordinates; the polygon and the
/// entities are compared in the plane `toPlane` maps them to (its X and Y;
/// Z is dropped). Arcs and circles are compared as chords of at most 1/256
/// of a turn. Fewer than three points select nothing.
std::vector<AcDbObjectId> entitiesCrossingPolygon(const std::vector<AcGePoint3d>& polygon,
                                                  const AcGeMatrix3d& toPlane);

/// The live entities of the working database's current space (as for
/// findEntityAt), in drawing order; empty without a working database.
std::vector<AcDbObjectId> currentSpaceEntityIds();

/// The box of all a pick or a crossing polygon may find of `entity` (open
/// for read): what it draws, drawn as a pick draws it (a text's whole box, a
/// circle's sphere). False when nothing bounds it (it draws a ray or an
/// xline) or it shows nothing. The current space's index of extents keeps
/// these boxes.
bool pickReachOf(AcDbEntity& entity, AcDbExtents* box);

/// Reads again the boxes of the entities of `drawn` that changed, in
/// `block`'s indexes for picks and for stretches when a question has made
/// them: the display does so for what it drew at the end of a command.
void updateSpaceIndexes(const AcDbBlockTableRecord& block, std::span<const AcDbObjectId> drawn);

/// The live entities of the current space (as for findEntityAt) whose
/// boxes (pickReachOf), mapped by `toPlane` and seen in its X and Y, may meet the
/// rectangle from `min` to `max`, in drawing order: every entity with a
/// point of its box in the rectangle is among them, and every entity
/// without a box. The space's index answers, so the answer costs what lies
/// near the rectangle.
std::vector<AcDbObjectId> currentSpaceEntityIdsSeenIn(const AcGeMatrix3d& toPlane,
                                                      const AcGePoint2d& min,
                                                      const AcGePoint2d& max);

/// The live entities of the current space (as for findEntityAt) with a
/// stretch point that `toPlane` may put in the rectangle from `min` to
/// `max` (its X and Y), in drawing order: the space's index of the boxes of
/// the entities' stretch points answers, so the answer costs what lies near
/// the rectangle. A stretch point may lie off what the entity draws (an
/// arc's centre), so the boxes for picks cannot answer. The index is made
/// at the first pick, crossing polygon or stretch of a drawing, with the
/// index for picks, and kept as it is; one read along another view is read
/// anew, as placed bars show their stretch points as the view sees them.
std::vector<AcDbObjectId> currentSpaceEntityIdsStretchedIn(const AcGeMatrix3d& toPlane,
                                                           const AcGePoint2d& min,
                                                           const AcGePoint2d& max);

/// What a scripted pick selects: by handle, the live entity of that handle
/// in the working database, without a marker (its point is not measured);
/// without one, findEntityAt. nullopt for a miss.
std::optional<PickHit> resolvePick(const EntityPick& pick);

/// Refuses a pick that found nothing (a point with no entity within the
/// aperture, or a handle that names none) at the prompt `question`: the
/// transcript and the script's source hear why, so a command script stops
/// at that answer instead of reading its next answers as commands.
void refuseMissedPick(const EntityPick& pick, std::wstring_view question);

/// True when `pick` names by handle a live object of the working database
/// that is no entity (a table record, a dictionary): nothing a user can
/// point at, so a selection refuses it rather than count it as a miss.
bool picksNonEntity(const EntityPick& pick);
