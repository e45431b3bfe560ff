// The four layer-manager functions the deliverables call, on the working
// drawing's layer table.
//
// The stand-in keeps no keyword table of its own (it is loaded and freed
// around every use): a keyword's layer in a group is the layer named
// "RC<group>_<keyword>", so the name alone tells the group and the keyword
// back. MakeConcreteLayer creates that layer when the drawing lacks it.
#include "core/VxConcreteLayer.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTable.h"

#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

// CheckLockLayer's modes, and the state it leaves after unlocking a layer.
constexpr Adesk::Int16 kRelock = 0;
constexpr Adesk::Int16 kUnlock = 1;
constexpr Adesk::Int32 kUnlockedByUs = 1;

std::wstring layerNameOf(std::wstring_view keyword, Adesk::Int16 group) {
    return L"RC" + std::to_wstring(group) + L"_" + std::wstring(keyword);
}

/// The keyword of a layer of the group; nullopt for a layer of another
/// group or one the layer manager did not name.
std::optional<std::wstring> keywordOf(std::wstring_view layerName, Adesk::Int16 group) {
    const std::wstring prefix = layerNameOf(L"", group);
    if (layerName.size() <= prefix.size() || layerName.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return std::wstring(layerName.substr(prefix.size()));
}

AcDbDatabase* workingDatabase() {
    return acdbHostApplicationServices()->workingDatabase();
}

/// Adds the layer `name` to the drawing; the null id when that fails.
AcDbObjectId addLayer(AcDbDatabase& db, const std::wstring& name) {
    AcDbLayerTable* table = nullptr;
    if (acdbOpenObject(table, db.layerTableId(), AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;
    auto* layer = new AcDbLayerTableRecord();
    AcDbObjectId layerId;
    Acad::ErrorStatus es = layer->setName(name.c_str());
    if (es == Acad::eOk)
        es = table->add(layerId, layer);
    layer->close();
    table->close();
    return es == Acad::eOk ? layerId : AcDbObjectId::kNull;
}

/// Locks or unlocks the layer: eOk, or the status of its open.
Acad::ErrorStatus setLocked(AcDbObjectId layerId, bool locked) {
    AcDbLayerTableRecord* layer = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(layer, layerId, AcDb::kForWrite); es != Acad::eOk)
        return es;
    layer->setIsLocked(locked);
    return layer->close();
}

} // namespace

/// The layer of the keyword in the group, created when the drawing lacks it;
/// the null id for an empty keyword or without a working drawing. The name
/// of an existing layer of the group stands for its own keyword, so a layer
/// name read back from an entity makes no layer of its own.
OM_EXPORT AcDbObjectId MakeConcreteLayer(const ACHAR* keyword, Adesk::Int16 group,
                                         Adesk::Int16 /*value*/, void* /*extra*/) {
    AcDbDatabase* db = workingDatabase();
    if (keyword == nullptr || *keyword == 0 || db == nullptr)
        return AcDbObjectId::kNull;
    if (keywordOf(keyword, group)) {
        const AcDbObjectId named = AcDbSymbolTable::lookUpRecord(db->layerTableId(), keyword);
        if (!named.isNull())
            return named;
    }
    const std::wstring name = layerNameOf(keyword, group);
    const AcDbObjectId existing = AcDbSymbolTable::lookUpRecord(db->layerTableId(), name.c_str());
    return existing.isNull() ? addLayer(*db, name) : existing;
}

/// Hands the callback the keyword of every layer of the group in the working
/// drawing, in table order; false without a callback or a readable table.
OM_EXPORT bool GetKeyWordLayers(VxConcreteLayer::LayerNameCallback callback, Adesk::Int16 group) {
    AcDbDatabase* db = workingDatabase();
    if (callback == nullptr || db == nullptr)
        return false;
    AcDbLayerTable* table = nullptr;
    if (acdbOpenObject(table, db->layerTableId(), AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbLayerTableIterator* iterator = nullptr;
    table->newIterator(iterator);
    std::vector<std::wstring> names;
    for (; !iterator->done(); iterator->step()) {
        AcDbObjectId layerId;
        iterator->getRecordId(layerId);
        const ACHAR* name = AcDbSymbolTable::recordNameOf(layerId);
        if (name == nullptr)
            continue;
        if (std::optional<std::wstring> keyword = keywordOf(name, group))
            names.push_back(std::move(*keyword));
    }
    delete iterator;
    table->close();
    // The callback runs with the table closed: it may well open it itself.
    for (const std::wstring& name : names)
        callback(name.c_str());
    return true;
}

/// Writes the layer's keyword in the group into `keyword` (kLayerKeywordSize
/// characters with the terminator); false, with the buffer untouched, for a
/// layer of another group or a keyword too long for the buffer.
OM_EXPORT bool GetKeyWordUser(const ACHAR* layerName, Adesk::Int16 group, ACHAR* keyword) {
    if (layerName == nullptr || keyword == nullptr)
        return false;
    const std::optional<std::wstring> word = keywordOf(layerName, group);
    if (!word || word->size() >= static_cast<size_t>(kLayerKeywordSize))
        return false;
    std::wmemcpy(keyword, word->c_str(), word->size() + 1);
    return true;
}

/// Mode 1 unlocks a locked layer and sets the state to note it; mode 0
/// locks the layer again when the state notes an unlocking, and clears the
/// state. Answers 0, or the status of the layer's open.
OM_EXPORT Adesk::Int32 CheckLockLayer(AcDbDatabase* database, AcDbObjectId layerId,
                                      Adesk::Int16 mode, Adesk::Int32* state) {
    if (database == nullptr || state == nullptr)
        return Acad::eInvalidInput;
    if (mode == kUnlock) {
        if (!AcDbLayerTableRecord::isLockedLayer(layerId))
            return Acad::eOk;
        const Acad::ErrorStatus es = setLocked(layerId, /*locked=*/false);
        if (es == Acad::eOk)
            *state = kUnlockedByUs;
        return es;
    }
    if (mode == kRelock && *state == kUnlockedByUs) {
        const Acad::ErrorStatus es = setLocked(layerId, /*locked=*/true);
        if (es == Acad::eOk)
            *state = 0;
        return es;
    }
    return Acad::eOk;
}

static_assert(
    std::is_same_v<decltype(&MakeConcreteLayer), VxConcreteLayer::MakeConcreteLayerFunction>);
static_assert(
    std::is_same_v<decltype(&GetKeyWordLayers), VxConcreteLayer::GetKeyWordLayersFunction>);
static_assert(std::is_same_v<decltype(&GetKeyWordUser), VxConcreteLayer::GetKeyWordUserFunction>);
static_assert(std::is_same_v<decltype(&CheckLockLayer), VxConcreteLayer::CheckLockLayerFunction>);
