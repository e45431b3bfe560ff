// The summary commands' shared routines: the resource message box, the view
// kind of a matrix, and the two callbacks that reach their command through a
// module-wide pointer.
#include "modules/korvane/KorvaneUtilities.h"

#include "core/ProductMessageBox.h"
#include "host/ed/AcEdInput.h"
#include "host/ge/AcGeVector3d.h"
#include "host/ge/TypedGeometry.h"
#include "host/rx/NumberText.h"
#include "host/win/WinCrt.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"
#include "host/win/WinWindow.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kResourceTextSize = 300;
constexpr std::size_t kSuffixLimit = 50;

} // namespace

LayerKeywordList*& layerKeywordTarget() {
    static LayerKeywordList* list = nullptr;
    return list;
}

double*& typedAngleTarget() {
    static double* angle = nullptr;
    return angle;
}

std::wstring resourceText(Adesk::Int32 resourceId) {
    wchar_t text[kResourceTextSize] = {};
    LoadStringW(GetModuleHandleW(L"OmRcConcrete.vxr"), static_cast<UINT>(resourceId), text,
                kResourceTextSize);
    return text;
}

Adesk::Int32 messageByResource(Adesk::Int32 resourceId, Adesk::Int32 style, const ACHAR* suffix) {
    // Without the library the text is empty and the box still shows the
    // suffix.
    std::wstring message = resourceText(resourceId);
    if (suffix != nullptr)
        message += std::wstring_view(suffix).substr(0, kSuffixLimit);
    return messageBox(adsw_acadMainWnd(), message.c_str(), static_cast<UINT>(style));
}

void collectLayerKeyword(const ACHAR* keyword) {
    LayerKeywordList* const list = layerKeywordTarget();
    if (list == nullptr || keyword == nullptr)
        return;
    if (ACHAR* copy = _wcsdup(keyword))
        list->append(copy);
}

Adesk::Int32 viewKindOf(const AcGeMatrix3d& matrix) {
    const AcGeVector3d zImage = matrix * AcGeVector3d::kZAxis;
    if (zImage.isParallelTo(AcGeVector3d::kZAxis))
        return 0;
    if (zImage.isPerpendicularTo(AcGeVector3d::kZAxis))
        return 1;
    return 2;
}

resbuf* typedAngleCallback(const ACHAR* typedText) {
    if (double* const angle = typedAngleTarget(); angle != nullptr && typedText != nullptr) {
        // Only a number is an angle: any other text is refused, and any
        // finite number turns as its remainder of a full turn does.
        if (const std::optional<double> degrees = finiteNumberIn(typedText, LeadingBlanks::skipped))
            *angle = ge::radiansOfDegrees(*degrees);
        else
            refuseAnswer(L"Invalid angle: a number of degrees is needed, or a selection");
    }
    SendMessageW(adsw_acadDocWnd(), WM_CHAR, kEnterCharacter, /*lParam=*/0);
    return nullptr;
}
