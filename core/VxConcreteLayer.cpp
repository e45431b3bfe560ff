// Loading the layer manager and resolving its functions in their fixed order;
// the calls the system makes through it, each skipped when not resolved.
#include "core/VxConcreteLayer.h"

#include "core/ProductMessageBox.h"
#include "host/win/WinModule.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Constructing the object loads a module by name and fills a table with one address per entry of
// kFunctionNames; each call then picks its address by position, casts it to the signature it needs
// and runs it. The table is filled whole or left all null, and the module handle is null exactly
// when the table is. That is why the calls test only their own entry and never ask isLoaded.
// Addresses stay valid only until the destructor frees the module.
constexpr const wchar_t* kLayerManagerFileName = L"OmRcLayerManager.arx";

// Zero-based positions in kFunctionNames: fourteen names follow "DeleteConcreteLayer" before
// "MakeConcreteLayer", which makes it 15.
constexpr int kMakeConcreteLayer = 15;
constexpr int kGetKeyWordLayers = 16;
constexpr int kCheckLockLayer = 39;
constexpr int kGetKeyWordUser = 42;

// Compares characters, not pointers. A name inserted or moved in the table stops the build here,
// where otherwise a call would go through the wrong signature.
static_assert(std::string_view(VxConcreteLayer::kFunctionNames[kMakeConcreteLayer]) ==
              "MakeConcreteLayer");
static_assert(std::string_view(VxConcreteLayer::kFunctionNames[kGetKeyWordLayers]) ==
              "GetKeyWordLayers");
static_assert(std::string_view(VxConcreteLayer::kFunctionNames[kCheckLockLayer]) ==
              "CheckLockLayer");
static_assert(std::string_view(VxConcreteLayer::kFunctionNames[kGetKeyWordUser]) ==
              "GetKeyWordUser");

} // namespace

VxConcreteLayer::VxConcreteLayer() {
    module = LoadLibraryW(kLayerManagerFileName);
    if (module == nullptr) {
        showUnableToFind(kLayerManagerFileName);
        return;
    }
    for (int i = 0; i < kFunctionCount; ++i) {
        functions[i] = GetProcAddress(module, kFunctionNames[i]);
        if (functions[i] != nullptr)
            continue;
        showUnableToFind(kFunctionNames[i]);
        // Entries resolved before the failure point into the module about to be freed. If position
        // 16 fails, position 15 is already set, and makeConcreteLayer would call unloaded code.
        std::fill(std::begin(functions), std::end(functions), nullptr);
        FreeLibrary(module);
        // Keeps the destructor from freeing the module a second time.
        module = nullptr;
        return;
    }
}

VxConcreteLayer::~VxConcreteLayer() {
    if (module != nullptr)
        FreeLibrary(module);
}

template <class Function> Function VxConcreteLayer::function(int index) const {
    // The cast is unchecked: index must lie in 0 to 43 and Function must match the exported
    // signature. A null entry stays null.
    return reinterpret_cast<Function>(functions[index]);
}

AcDbObjectId VxConcreteLayer::makeConcreteLayer(const ACHAR* keyword, Adesk::Int16 group,
                                                Adesk::Int16 value, void* extra) {
    const auto make = function<MakeConcreteLayerFunction>(kMakeConcreteLayer);
    return make != nullptr ? make(keyword, group, value, extra) : AcDbObjectId::kNull;
}

bool VxConcreteLayer::GetKeyWordLayers(LayerNameCallback callback, Adesk::Int16 group) {
    const auto layers = function<GetKeyWordLayersFunction>(kGetKeyWordLayers);
    return layers != nullptr && layers(callback, group);
}

bool VxConcreteLayer::GetKeyWordUser(const ACHAR* layerName, Adesk::Int16 group, ACHAR* keyword) {
    const auto user = function<GetKeyWordUserFunction>(kGetKeyWordUser);
    return user != nullptr && user(layerName, group, keyword);
}

void VxConcreteLayer::CheckLockLayer(AcDbDatabase* database, AcDbObjectId layerId,
                                     Adesk::Int16 mode, Adesk::Int32* state) {
    const auto checkLock = function<CheckLockLayerFunction>(kCheckLockLayer);
    // When skipped, state keeps what the caller put there; the function's Int32 result is dropped.
    if (checkLock != nullptr)
        checkLock(database, layerId, mode, state);
}
