// What the parts that bar cuts, cut views and descriptions hold alike must
// hold: a plane, a coordinate system and a drawing text. Each adds its
// values to a class's statement (host/db/HeldValues.h), named as the class
// names the part.
#pragma once

#include <string_view>

class AcDbText;
class AcGeMatrix3d;
class AcGePlane;
class AcGePoint3d;
class AcGeVector3d;
class HeldValues;

/// A scale the drawing draws with and divides by: above 0, and both it and
/// its reciprocal within the drawing's reach.
void holdScale(HeldValues& held, std::wstring_view name, double scale);

/// A point on the plane within the drawing's reach and a normal of length
/// within it: "its cut plane's normal has no length".
void holdPlane(HeldValues& held, std::wstring_view name, const AcGePlane& plane);

/// A view's depth: the depth plane's normal of length within the drawing's
/// reach, and its point and the view direction, whose length is the depth,
/// finite. They lie as far as the largest real for a view cut from a
/// formwork cut whose depth was never given, which looks as deep as there is.
void holdDepth(HeldValues& held, const AcGePlane& depthPlane, const AcGeVector3d& viewDirection);

/// An origin within the drawing's reach and three axes of length within it.
void holdCoordSystem(HeldValues& held, std::wstring_view name, const AcGePoint3d& origin,
                     const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                     const AcGeVector3d& zAxis);
/// The coordinate system `matrix` holds, as above.
void holdCoordSystem(HeldValues& held, std::wstring_view name, const AcGeMatrix3d& matrix);

/// A text as a drawing file writes it: its place within the drawing's reach,
/// a width factor times a height, the width of a character, within it, and a
/// rotation and an oblique angle that stay within it once written in
/// degrees. The signs of the height and the width factor are the text's own
/// class's to state: the holder of a text it does not own may meet one read
/// from a file with its values not yet given.
void holdText(HeldValues& held, std::wstring_view name, const AcDbText& text);
