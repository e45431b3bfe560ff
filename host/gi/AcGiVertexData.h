// Per-vertex data of a mesh or shell: normals and colours.
#pragma once

#include "host/gi/AcCmEntityColor.h"

class AcGeVector3d;

/// Pointers to arrays with one entry per vertex, or null for none. The
/// arrays belong to the caller and must outlive the primitive call; the data
/// object only points at them.
class AcGiVertexData {
public:
    void setNormals(const AcGeVector3d* normals) { vertexNormals = normals; }
    const AcGeVector3d* normals() const { return vertexNormals; }
    void setTrueColors(const AcCmEntityColor* colors) { vertexColors = colors; }
    const AcCmEntityColor* trueColors() const { return vertexColors; }

private:
    const AcGeVector3d* vertexNormals = nullptr;
    const AcCmEntityColor* vertexColors = nullptr;
};
