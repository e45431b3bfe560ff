// The cut-view settings edit. The merge compares the settings the dialog
// guards with a flag each; the write-back copies only the flagged ones, so
// a value the views disagree on reaches none of them unless the user flags
// it again in the dialog.
#include "modules/miradex/EditCutView.h"

#include "modules/miradex/CutDialogLibrary.h"

#include "core/BoundedText.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/win/WinUser.h"

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <variant>

namespace {

using S = CutViewSettings;
using Text = char16_t[S::kTextUnits];

/// One guarded setting: its flag and its field.
struct GuardedField {
    S::SameForAll flag;
    std::variant<double S::*, Adesk::Int32 S::*, Adesk::UInt8 S::*, Text S::*> field;
};

constexpr std::array<GuardedField, S::kSameForAllCount> kGuardedFields = {{
    {S::kRotationSame, &S::rotation},
    {S::kScaleSame, &S::scale},
    {S::kScaleTextShownSame, &S::scaleTextShown},
    {S::kScaleTextSame, &S::scaleText},
    {S::kSectionNameSame, &S::sectionName},
    {S::kTitleShownSame, &S::titleShown},
    {S::kTitlePrefixSame, &S::titlePrefix},
    {S::kTitleLayerSame, &S::titleLayer},
    {S::kTitleStyleSame, &S::titleStyle},
    {S::kMarkShownSame, &S::markShown},
    {S::kWholeSectionLineSame, &S::wholeSectionLine},
    {S::kSectionLineLinetypeSame, &S::sectionLineLinetype},
    {S::kMarkLayerSame, &S::markLayer},
    {S::kSectionLineWidthSame, &S::sectionLineWidth},
    {S::kEndPieceLengthSame, &S::endPieceLength},
    {S::kEndMarksShownSame, &S::endMarksShown},
    {S::kEndMarkStyleSame, &S::endMarkStyle},
    {S::kEndMarkSizeSame, &S::endMarkSize},
    {S::kLabelsShownSame, &S::labelsShown},
    {S::kLabelDirectionSame, &S::labelDirection},
    {S::kTitleTextStyleSame, &S::titleTextStyle},
    {S::kLabelTextStyleSame, &S::labelTextStyle},
    {S::kTitleTextHeightSame, &S::titleTextHeight},
    {S::kLabelTextHeightSame, &S::labelTextHeight},
    {S::kTitleWidthFactorSame, &S::titleWidthFactor},
    {S::kLabelWidthFactorSame, &S::labelWidthFactor},
    {S::kBarCutEndStyleSame, &S::barCutEndStyle},
    {S::kBarCutOptionSame, &S::barCutOption},
    {S::kBarCutDashedSame, &S::barCutDashed},
    {S::kBarCutDrawModeSame, &S::barCutDrawMode},
    {S::kTitleBodySame, &S::titleBody},
    {S::kElementTextShownSame, &S::elementTextShown},
    {S::kElementTextPrefixSame, &S::elementTextPrefix},
}};

constexpr bool flagsInOrder() {
    for (int i = 0; i < S::kSameForAllCount; ++i)
        if (kGuardedFields[static_cast<size_t>(i)].flag != i)
            return false;
    return true;
}
static_assert(flagsInOrder());

/// Doubles closer than this count as the same setting.
constexpr double kSameDouble = 1e-10;

bool differ(double a, double b) {
    return std::abs(a - b) > kSameDouble;
}
bool differ(Adesk::Int32 a, Adesk::Int32 b) {
    return a != b;
}
bool differ(Adesk::UInt8 a, Adesk::UInt8 b) {
    return a != b;
}
bool differ(const Text& a, const Text& b) {
    return textOfField(a) != textOfField(b);
}

/// Clears the flag of every guarded setting of `merged` that `view` differs on.
void mergeInto(S* merged, const S& view) {
    for (const GuardedField& guarded : kGuardedFields)
        std::visit(
            [&](auto member) {
                if (differ(merged->*member, view.*member))
                    merged->sameForAll[guarded.flag] = 0;
            },
            guarded.field);
}

void copyField(double S::*member, const S& from, S* to) {
    to->*member = from.*member;
}
void copyField(Adesk::Int32 S::*member, const S& from, S* to) {
    to->*member = from.*member;
}
void copyField(Adesk::UInt8 S::*member, const S& from, S* to) {
    to->*member = from.*member;
}
void copyField(Text S::*member, const S& from, S* to) {
    copyBounded(std::span<const char16_t>(from.*member), std::span<char16_t>(to->*member));
}

/// Copies into `view` every guarded setting that `merged` flags as common.
void takeFlagged(const S& merged, S* view) {
    for (const GuardedField& guarded : kGuardedFields)
        if (merged.sameForAll[guarded.flag] != 0)
            std::visit([&](auto member) { copyField(member, merged, view); }, guarded.field);
}

/// The edited record for the span of the command.
class EditedSettingsScope {
public:
    explicit EditedSettingsScope(S* settings) { editedCutViewSettings = settings; }
    ~EditedSettingsScope() { editedCutViewSettings = nullptr; }
    EditedSettingsScope(const EditedSettingsScope&) = delete;
    EditedSettingsScope& operator=(const EditedSettingsScope&) = delete;
};

/// Merges the settings of every view that opens into `merged`; the first
/// entry of the list gives the values, when it opens.
void mergeViews(const AcDbObjectIdArray& viewIds, S* merged) {
    Adesk::UInt8 titleShown = 0;
    for (int i = 0; i < viewIds.length(); ++i) {
        AcDbObjectPointer<Miradex> view(viewIds[i], AcDb::kForRead);
        if (view.openStatus() != Acad::eOk)
            continue;
        auto settings = std::make_unique<S>();
        view->getSettings(settings.get());
        if (titleShown == 0)
            titleShown = settings->titleShown;
        if (i == 0)
            *merged = *settings;
        else
            mergeInto(merged, *settings);
    }
    if (titleShown != 0)
        merged->titleShown = titleShown;
}

/// Writes the common settings of `merged` to every view that opens.
void writeBack(const AcDbObjectIdArray& viewIds, const S& merged) {
    for (const AcDbObjectId id : viewIds) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        if (view.openStatus() != Acad::eOk)
            continue;
        auto settings = std::make_unique<S>();
        view->getSettings(settings.get());
        takeFlagged(merged, settings.get());
        if (view->upgradeOpen() != Acad::eOk)
            continue;
        settings->showObliqueCuts = merged.showObliqueCuts;
        settings->barCutWideOff = merged.barCutWideOff;
        view->applySettings(settings.get());
    }
}

} // namespace

OM_EXPORT void EditCutView(AcDbObjectIdArray* viewIds) {
    if (viewIds == nullptr || viewIds->isEmpty())
        return;
    const CutDialogLibrary library;
    const auto cutDlgEdit = library.function<CutDlgEditFunction>("CutDlgEdit");
    if (cutDlgEdit == nullptr)
        return;
    auto merged = std::make_unique<S>();
    const EditedSettingsScope edited(merged.get());
    mergeViews(*viewIds, merged.get());
    merged->mainWindow = adsw_acadMainWnd();
    if (cutDlgEdit(merged.get()) == 1)
        writeBack(*viewIds, *merged);
}

static_assert(std::is_same_v<decltype(&EditCutView), EditCutViewFunction>);
