// The description of one end of a bar: plain, or hooked with its bend,
// direction and length.
#pragma once

#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

/// One end of a bar. A definition holds two (start and end) and saves them in
/// its own record; `roundedLength` is derived and never saved. A `type` of 0
/// is a plain end, whose other fields carry no meaning.
struct OmRcBarEnd {
    OmRcBarEnd() = default;
    /// The requested lengths take the given ones.
    OmRcBarEnd(const AcGeVector3d& direction, Adesk::Int32 type, double hookFactor, double angle,
               double length, double lengthInDiameters);

    bool isPlain() const { return type == 0; }

    /// Both plain, or the same hook: type, bend factor and angle, a direction
    /// pointing the same way, and an equal length.
    bool isEqual(const OmRcBarEnd& other) const;
    /// As isEqual, with directions that need only be parallel and without the
    /// length.
    bool isEqualParallel(const OmRcBarEnd& other) const;
    /// As isEqual without the direction.
    bool isEqualExceptDirection(const OmRcBarEnd& other) const;
    /// Both lengths given (above 0) and equal, or both lengths in diameters
    /// given and equal.
    bool isEqualLength(const OmRcBarEnd& other) const;

    Adesk::Int32 type = 0;
    double hookFactor = 0.0;
    double angle = 0.0;
    AcGeVector3d direction;
    double length = 0.0;
    double lengthInDiameters = 0.0;
    double roundedLength = 0.0;
    /// -1: the user gave no length.
    double requestedLength = -1.0;
    double requestedLengthInDiameters = -1.0;
};
