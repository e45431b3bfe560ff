// Construction and filing of the concrete settings.
#include "core/VxDataConcrete.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Files the concrete settings as one stream: the record's own header and five fields, then the
// streams of the eight embedded records one after another. Loading repeats that order exactly, as
// nothing written here marks where one record ends and the next begins.
constexpr std::int32_t kStreamVersion = 1;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The embedded records lie back to back, so their sizes fix these offsets: bar at 48 plus 288
// gives net at 336, and concreteDim at 848 plus 96 gives the total of 944. A record that grows
// moves those after it.
static_assert(offsetof(VxDataConcrete, concreteClass) == 8);
static_assert(offsetof(VxDataConcrete, barValueSelector) == 16);
static_assert(offsetof(VxDataConcrete, field3) == 24);
static_assert(offsetof(VxDataConcrete, field4) == 32);
static_assert(offsetof(VxDataConcrete, field5) == 40);
static_assert(offsetof(VxDataConcrete, bar) == 48);
static_assert(offsetof(VxDataConcrete, net) == 336);
static_assert(offsetof(VxDataConcrete, barDraw) == 344);
static_assert(offsetof(VxDataConcrete, netDraw) == 472);
static_assert(offsetof(VxDataConcrete, itemingBar) == 544);
static_assert(offsetof(VxDataConcrete, itemingNet) == 680);
static_assert(offsetof(VxDataConcrete, formworkDraw) == 824);
static_assert(offsetof(VxDataConcrete, concreteDim) == 848);
static_assert(sizeof(VxDataConcrete) == 944);
#pragma GCC diagnostic pop

VxDataConcrete::VxDataConcrete() {
    replaceString(concreteClass, L"B30");
}

VxDataConcrete::~VxDataConcrete() {
    // Only the record's own text is released here; the embedded records free theirs in their own
    // destructors, which run after this body.
    clearString(concreteClass);
}

const wchar_t* VxDataConcrete::getClassName() const {
    return L"VxDataConcrete";
}

bool VxDataConcrete::save(VxFiler& filer) const {
    saveHeader(filer, kStreamVersion);
    filer.writeString(concreteClass);
    writeValue(filer, barValueSelector);
    writeValue(filer, field3);
    writeValue(filer, field4);
    writeValue(filer, field5);
    // Each embedded record writes its own header, so its version can change while this one stays
    // at 1; barDraw already writes 2.
    bar.save(filer);
    net.save(filer);
    barDraw.save(filer);
    netDraw.save(filer);
    itemingBar.save(filer);
    itemingNet.save(filer);
    formworkDraw.save(filer);
    concreteDim.save(filer);
    return true;
}

bool VxDataConcrete::load(VxFiler& filer) {
    clearString(concreteClass);
    loadHeader(filer);
    filer.readString(&concreteClass);
    readValue(filer, barValueSelector);
    readValue(filer, field3);
    readValue(filer, field4);
    readValue(filer, field5);
    bar.load(filer);
    net.load(filer);
    barDraw.load(filer);
    netDraw.load(filer);
    itemingBar.load(filer);
    itemingNet.load(filer);
    formworkDraw.load(filer);
    concreteDim.load(filer);
    return true;
}
