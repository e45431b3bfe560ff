// The sample viewer: ReadObjects shows objects of a side database. There is
// no screen, so the stand-in writes what it was asked to show (the handles,
// how many values came with them, the three axes and the mode) to the
// transcript, and answers 1.
#include "host/db/AcDbObjectId.h"
#include "host/db/AcutPrintf.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/win/WinTypes.h"

#include <string>

namespace {

std::wstring axisText(const AcGeVector3d* axis) {
    if (axis == nullptr)
        return L"none";
    return L"(" + std::to_wstring(axis->x) + L", " + std::to_wstring(axis->y) + L", " +
           std::to_wstring(axis->z) + L")";
}

} // namespace

OM_EXPORT int ReadObjects(AcDbObjectIdArray* ids, AcArray<double>* values, void* /*reserved1*/,
                          void* /*reserved2*/, const AcGeVector3d* xAxis, const AcGeVector3d* yAxis,
                          const AcGeVector3d* zAxis, int mode) {
    std::wstring handles;
    for (int i = 0; ids != nullptr && i < ids->length(); ++i)
        handles += (handles.empty() ? L"" : L" ") + (*ids)[i].handle().asText();
    const int valueCount = values != nullptr ? values->length() : -1;
    acutPrintf(L"\nReadObjects: handles [%s], values %d, axes %s %s %s, mode %d\n", handles,
               valueCount, axisText(xAxis), axisText(yAxis), axisText(zAxis), mode);
    return 1;
}
