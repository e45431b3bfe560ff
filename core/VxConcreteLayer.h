// The facade over the product's layer manager "OmRcLayerManager.arx", loaded
// and freed around each use. All of its functions must be present: a layer
// manager that lacks one is refused whole.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

class AcDbDatabase;

/// The longest keyword the layer manager writes into a caller's buffer,
/// terminator included; callers pass buffers at least this large.
constexpr int kLayerKeywordSize = 64;

/// The layer manager's groups of layer keywords, by what the system puts on
/// the layers of each.
constexpr Adesk::Int16 kBarLayerGroup = 2;
constexpr Adesk::Int16 kSummaryLayerGroup = 5;
constexpr Adesk::Int16 kBubbleTextLayerGroup = 7;
constexpr Adesk::Int16 kDescriptionLayerGroup = 8;
/// Texts: a description's lines, a cut view's texts without a title layer.
constexpr Adesk::Int16 kTextLayerGroup = 11;
constexpr Adesk::Int16 kMarkLayerGroup = 14;
constexpr Adesk::Int16 kTitleLayerGroup = 17;

/// A scope object made on the stack for one operation. The constructor loads
/// the layer manager and resolves its 44 functions in their fixed order; the
/// destructor frees it. A missing layer manager or function is shown once,
/// and then no function is resolved: every call below is skipped and answers
/// its neutral value.
class VxConcreteLayer {
public:
    using MakeConcreteLayerFunction = AcDbObjectId (*)(const ACHAR* keyword, Adesk::Int16 group,
                                                       Adesk::Int16 value, void* extra);
    using LayerNameCallback = void (*)(const ACHAR* layerName);
    using GetKeyWordLayersFunction = bool (*)(LayerNameCallback callback, Adesk::Int16 group);
    using GetKeyWordUserFunction = bool (*)(const ACHAR* layerName, Adesk::Int16 group,
                                            ACHAR* keyword);
    using CheckLockLayerFunction = Adesk::Int32 (*)(AcDbDatabase* database, AcDbObjectId layerId,
                                                    Adesk::Int16 mode, Adesk::Int32* state);

    static constexpr int kFunctionCount = 44;
    /// The layer manager's functions in the order they are resolved.
    static constexpr const char* kFunctionNames[kFunctionCount] = {
        "DeleteConcreteLayer",
        "DeleteDataUser",
        "AppendDataUser",
        "ArrayUsers",
        "DeleteArrayUser",
        "DeleteUser",
        "SetActualUser",
        "SelectLayer",
        "SavePrevBDT",
        "FreePrevBDT",
        "SaveParamsKeyWord",
        "OpenBDTFile",
        "SaveBDTFile",
        "ParamsGroup",
        "SetActKeyWord",
        "MakeConcreteLayer",
        "GetKeyWordLayers",
        "SetConcreteLayer",
        "GetParamsGroup",
        "DeleteLtp",
        "GetMEASUREMENT",
        "ArrayLtp",
        "DeleteArrayLtp",
        "LoadLtype",
        "FindGroupKeyWord",
        "ActGroup",
        "FindLtpNameUser",
        "FindColorUser",
        "GetUser",
        "GetPosKeyWord",
        "TestDuplGroup",
        "ReadLayerTable",
        "DeleteConvUser",
        "GetItemCNV",
        "CreateBLAYALT",
        "ModifyUserData",
        "RenameUserLayer",
        "SaveParamToActUser",
        "FindNatPromptKeyWord",
        "CheckLockLayer",
        "CheckNameLayer",
        "GetGroupLayerName",
        "GetKeyWordUser",
        "ReadUserLayer",
    };

    VxConcreteLayer();
    virtual ~VxConcreteLayer();

    VxConcreteLayer(const VxConcreteLayer&) = delete;
    VxConcreteLayer& operator=(const VxConcreteLayer&) = delete;

    /// The layer the layer manager gives for the keyword in the group (created
    /// when missing); the null id when MakeConcreteLayer is not resolved.
    AcDbObjectId makeConcreteLayer(const ACHAR* keyword, Adesk::Int16 group, Adesk::Int16 value,
                                   void* extra);

    /// Hands every layer keyword of the group to the callback; false when not resolved.
    bool GetKeyWordLayers(LayerNameCallback callback, Adesk::Int16 group);

    /// Writes the keyword the layer manager gives for the layer in the group
    /// into keyword (kLayerKeywordSize); false, with keyword untouched, when
    /// there is none or the function is not resolved.
    bool GetKeyWordUser(const ACHAR* layerName, Adesk::Int16 group, ACHAR* keyword);

    /// Mode 1 unlocks the layer and notes it in the state, mode 0 locks again
    /// a layer the state names as unlocked; nothing when not resolved.
    void CheckLockLayer(AcDbDatabase* database, AcDbObjectId layerId, Adesk::Int16 mode,
                        Adesk::Int32* state);

    /// True when the layer manager is loaded with all its functions.
    bool isLoaded() const { return module != nullptr; }

private:
    /// The resolved function of that position in kFunctionNames, or null.
    template <class Function> Function function(int index) const;

    HMODULE module = nullptr;
    FARPROC functions[kFunctionCount] = {};
};
