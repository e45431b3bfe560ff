// The copy a save draws an entity's proxy graphics with (host-internal).
#pragma once

class AcDbDatabase;
class AcDbObject;

/// While it lives, `copy`, a copy in no database that a save draws the
/// proxy graphics of an entity of `drawing` with, answers database() with
/// `drawing`, so that it draws what the entity draws there: what a class
/// works out from the drawing (a box from the objects it links, a text
/// style, a linetype) it works out for the copy too. The copy's id stays
/// null and the host's notices and undo pass it by: it is no object of the
/// drawing and enters no list there. Each puts back the one before it.
class DrawnCopy {
public:
    DrawnCopy(const AcDbObject& copy, AcDbDatabase* drawing);
    ~DrawnCopy();
    DrawnCopy(const DrawnCopy&) = delete;
    DrawnCopy& operator=(const DrawnCopy&) = delete;

private:
    const AcDbObject* copyBefore;
    AcDbDatabase* drawingBefore;
};
