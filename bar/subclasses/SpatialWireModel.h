// What the plain and the yard spatial definitions share: the wire model of a
// bar that does not lie in one plane, the list text and the drawn points put
// back on the designed points.
#pragma once

class AcGeMatrix3d;
class AcGiCommonDraw;
class OmRcBarDefinition;

/// Draws the definition as a wire model through `draw`, every point and
/// direction mapped by `matrix` (a circle's radius is scaled by the matrix's
/// scale too). Each vertex but an arc's middle takes the selection marker
/// *counter, which then grows by one. From each vertex that starts a
/// segment: one line (or one arc over an arc) per sample point of the
/// section; at each inner joint, and at the last vertex of a closed bar, the
/// joint outline; at the ends of a bar whose effective closure is below −1,
/// a section circle; at an arc's middle, a section circle. A vertex without
/// its sample points draws no lines, and a joint whose incoming direction
/// cannot be found or lies in the section plane draws no outline.
void drawSpatialWireModel(const OmRcBarDefinition& definition, AcGiCommonDraw* draw,
                          const AcGeMatrix3d& matrix, int* counter);

/// The list text of a spatial bar on the command line: "Spatial Bar", or
/// "Spatial Bar - Variable Length" with ".X" after the item when the saved
/// variable flag is set (the transient one does not count).
void printSpatialList(const OmRcBarDefinition& definition);

/// Puts the drawn point of every vertex back on its designed point.
void placeDrawnPointsOnPoints(OmRcBarDefinition& definition);
