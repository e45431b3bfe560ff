// The markers' shared glyph drawing.
#include "bar/markers/MarkerGlyph.h"

#include "host/ed/HostVariables.h"
#include "host/gi/AcGiFaceData.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"

#include <vector>

// Sizes marker glyphs from the current view and draws them as filled shells. The host variable is
// read afresh on each call, so zooming changes the result: a view 70 units high over 35 gives 2. A
// failed read or a non-real value gives no size, which lets a caller keep its previous one.
std::optional<double> viewSizeOver(double divisor) {
    resbuf value{};
    if (acedGetVar(L"VIEWSIZE", &value) != RTNORM || value.restype != RTREAL)
        return std::nullopt;
    return value.resval.rreal / divisor;
}

void drawGlyphShell(AcGiViewportDraw* draw, std::span<const AcGePoint3d> vertices,
                    std::span<const Adesk::Int32> faceList, int faceCount,
                    Adesk::Int16 colorIndex) {
    draw->subEntityTraits().setFillType(kAcGiFillAlways);
    // One colour per face is needed, and the list must outlive the shell call because faceData
    // keeps only a pointer to it.
    const std::vector<short> colors(static_cast<size_t>(faceCount), colorIndex);
    AcGiFaceData faceData;
    faceData.setColors(colors.data());
    draw->geometry().shell(static_cast<Adesk::UInt32>(vertices.size()), vertices.data(),
                           static_cast<Adesk::UInt32>(faceList.size()), faceList.data(),
                           /*edgeData=*/nullptr, &faceData, /*vertexData=*/nullptr,
                           /*xData=*/nullptr, /*autoGenerateNormals=*/true);
}
