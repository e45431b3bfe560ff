// The base module's current settings: one live concrete settings record,
// whose embedded records are the live bar, drawing and numbering records the
// deliverables read in place; the design standard; the current formwork; and
// the product's message box.
#include "core/ProductMessageBox.h"
#include "core/ProductSettings.h"
#include "core/VxDataConcrete.h"
#include "core/VxMemFiler.h"
#include "host/win/WinUser.h"
#include "standins/omvxbase/DrawingUnits.h"

#include <type_traits>

namespace {

/// The code of the design standard the stand-in's settings follow.
constexpr Adesk::Int32 kConcreteStandard = 1;

/// Built on first use, so that it exists whatever the order of static
/// initialisation; destroyed when the module unloads.
VxDataConcrete& liveConcrete() {
    static VxDataConcrete settings;
    return settings;
}

} // namespace

/// Copies the current concrete settings into the caller's record; 0, with
/// the record untouched, for a null one.
OM_EXPORT Adesk::Int32 getConcreteSettings(VxDataConcrete* settings) {
    if (settings == nullptr)
        return 0;
    VxMemFiler filer;
    liveConcrete().save(filer);
    filer.seek(0, 0);
    settings->load(filer);
    return 1;
}

OM_EXPORT Adesk::Int32 getConcreteStandard() {
    return kConcreteStandard;
}

OM_EXPORT VxDataConcrete* getDataConcrete() {
    return &liveConcrete();
}

OM_EXPORT VxDataBar* getDataBar() {
    return &liveConcrete().bar;
}

OM_EXPORT VxDataBarDraw* getDataBarDraw() {
    return &liveConcrete().barDraw;
}

OM_EXPORT VxDataItemingBar* getDataItemingBar() {
    return &liveConcrete().itemingBar;
}

OM_EXPORT VxDataItemingNet* getDataItemingNet() {
    return &liveConcrete().itemingNet;
}

OM_EXPORT VxDataFormworkDraw* getDataFormworkDraw() {
    return &liveConcrete().formworkDraw;
}

/// The formwork element that is current where no drawing is working; a
/// drawing keeps its own (DrawingUnits.h), so that it is current again
/// after the drawing is opened.
static AcDbObjectId& actualFormworkOutsideDrawings() {
    static AcDbObjectId formworkId;
    return formworkId;
}

/// The working drawing's current element; null when it has none, or when
/// that element is erased.
OM_EXPORT AcDbObjectId GetActualFormwork() {
    const AcDbObjectId formworkId = readActualFormwork().value_or(actualFormworkOutsideDrawings());
    return formworkId.isErased() ? AcDbObjectId::kNull : formworkId;
}

/// The stand-in's own: makes the formwork current (null: none), as choosing
/// a formwork element does in the product, so that the bar module's placing
/// can be driven into a formwork's actual cut.
OM_EXPORT void SetActualFormwork(AcDbObjectId formworkId) {
    if (writeActualFormwork(formworkId) == Acad::eNoDatabase)
        actualFormworkOutsideDrawings() = formworkId;
}

/// The product's message box: the host's, under the product's caption.
OM_EXPORT int MsgBox(const ACHAR* text, UINT flags, HWND owner) {
    return MessageBoxW(owner, text, L"MARVEK", flags);
}

static_assert(std::is_same_v<decltype(&getConcreteSettings), GetConcreteSettingsFunction>);
static_assert(std::is_same_v<decltype(&getConcreteStandard), GetConcreteStandardFunction>);
static_assert(std::is_same_v<decltype(&getDataConcrete), GetDataConcreteFunction>);
static_assert(std::is_same_v<decltype(&getDataBar), GetDataBarFunction>);
static_assert(std::is_same_v<decltype(&getDataBarDraw), GetDataBarDrawFunction>);
static_assert(std::is_same_v<decltype(&getDataItemingBar), GetDataItemingBarFunction>);
static_assert(std::is_same_v<decltype(&getDataItemingNet), GetDataItemingNetFunction>);
static_assert(std::is_same_v<decltype(&getDataFormworkDraw), GetDataFormworkDrawFunction>);
static_assert(std::is_same_v<decltype(&GetActualFormwork), GetActualFormworkFunction>);
static_assert(std::is_same_v<decltype(&MsgBox), MsgBoxFunction>);
