// Per-face data of a mesh or shell: colours, normals and visibility.
#pragma once

#include "host/gi/AcCmEntityColor.h"

class AcGeVector3d;

/// Pointers to arrays with one entry per face, or null for none; the arrays
/// belong to the caller. A mesh of r rows and c columns has (r - 1) x (c - 1)
/// faces, row by row; a shell has the faces of its face list in order (holes
/// included). Visibility 0 hides a face.
class AcGiFaceData {
public:
    void setColors(const short* colors) { faceColors = colors; }
    const short* colors() const { return faceColors; }
    void setTrueColors(const AcCmEntityColor* colors) { faceTrueColors = colors; }
    const AcCmEntityColor* trueColors() const { return faceTrueColors; }
    void setNormals(const AcGeVector3d* normals) { faceNormals = normals; }
    const AcGeVector3d* normals() const { return faceNormals; }
    void setVisibility(const Adesk::UInt8* visibility) { faceVisibility = visibility; }
    const Adesk::UInt8* visibility() const { return faceVisibility; }

private:
    const short* faceColors = nullptr;
    const AcCmEntityColor* faceTrueColors = nullptr;
    const AcGeVector3d* faceNormals = nullptr;
    const Adesk::UInt8* faceVisibility = nullptr;
};
