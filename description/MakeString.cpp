// The joint text of several bar cuts: the described cuts in groups that read
// the same, each group's text with its counts summed, joined by " + ".
#include "description/MakeString.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/ErrorReports.h"
#include "core/PlaceholderCodes.h"
#include "cuts/OmRcBarCut.h"
#include "description/DescriptionTemplate.h"

#include "host/db/AcDbObjectPointer.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// The source path the error box names, as file and as caption.
constexpr const ACHAR* kSourcePath =
    L"Shared module\\Description\\Description_ARX\\DescStringArray";

/// Whether the template shows values that differ between cuts of one
/// diameter and first text ("&A", "&T", "&L"): its cuts then group by
/// definition and expansion.
bool groupsByExpansion(std::wstring_view text) {
    for (std::wstring_view placeholder : {L"&A", L"&T", L"&L"})
        if (text.find(placeholder) != std::wstring_view::npos)
            return true;
    return false;
}

/// The expansion of the template for the open cut, owned.
std::wstring expandedFor(const ACHAR* templateText, AcDbObject* cut, OmShDescription* description,
                         PlaceholderSpanArray* spans) {
    ACHAR* text = nullptr;
    expandTemplate(templateText, &text, cut, description, spans, /*prefixOnlyWithCounts=*/false);
    const std::unique_ptr<ACHAR[]> owned(text);
    return owned != nullptr ? std::wstring(owned.get()) : std::wstring();
}

/// The cut's value text for a code; empty when it answers none.
std::wstring answerOf(OmRcBarCut* cut, int code) {
    ACHAR* text = nullptr;
    if (cut->getPlaceholderValue(static_cast<unsigned int>(code), &text) != 0)
        return {};
    const std::unique_ptr<ACHAR[]> owned(text);
    return owned != nullptr ? std::wstring(owned.get()) : std::wstring();
}

/// One group of cuts: the first cut's text with the spans of its values and
/// the sums over the group.
struct Group {
    std::wstring text;
    PlaceholderSpanArray spans;
    long barCount = 0;
    double barsPerLength = 0.0;

    /// The text with the summed values in the places of the first cut's.
    std::wstring line(const TemplateUnits& units) const {
        std::wstring result;
        size_t from = 0;
        for (const PlaceholderSpan& span : spans) {
            if (span.code != Placeholder::kBarCount && span.code != Placeholder::kBarsPerLength)
                continue;
            const size_t start = std::clamp<size_t>(
                static_cast<size_t>(std::max<std::int64_t>(span.start, 0)), from, text.size());
            result.append(text, from, start - from);
            std::wstring sum = span.code == Placeholder::kBarCount ? std::to_wstring(barCount)
                                                                   : formatted(barsPerLength);
            formatPlaceholderValue(&sum, span.code, span.unit, units.kind, units.decimals,
                                   /*value=*/nullptr);
            result += sum;
            from = std::clamp<size_t>(static_cast<size_t>(std::max<std::int64_t>(span.end + 1, 0)),
                                      start, text.size());
        }
        result.append(text, from);
        return result;
    }

    /// "%f" of the value.
    static std::wstring formatted(double value) {
        const int length = std::snprintf(nullptr, 0, "%f", value);
        std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
        std::snprintf(text.data(), text.size() + 1, "%f", value);
        return std::wstring(text.begin(), text.end());
    }
};

} // namespace

void makeString(const ACHAR* templateText, ACHAR** output, const AcDbObjectIdArray& ids,
                OmShDescription* description) {
    if (ids.isEmpty() || templateText == nullptr || templateText[0] == L'\0')
        return;
    try {
        const TemplateUnits units = currentTemplateUnits();
        *output = nullptr;
        const bool byExpansion = groupsByExpansion(templateText);
        std::vector<bool> placed(static_cast<size_t>(ids.length()), false);
        for (int i = 0; i < ids.length(); ++i) {
            if (placed[static_cast<size_t>(i)])
                continue;
            Group group;
            bool started = false;
            AcDbObjectId groupDefinition;
            std::wstring comparison;
            double diameter = 0.0;
            std::wstring firstText;
            for (int j = i; j < ids.length(); ++j) {
                if (placed[static_cast<size_t>(j)])
                    continue;
                AcDbObjectPointer<OmRcBarCut> cut(ids[j], AcDb::kForRead);
                if (cut.openStatus() != Acad::eOk) {
                    delete[] * output;
                    *output = nullptr;
                    return;
                }
                const AcDbObjectId definitionId = cut->barDefinitionId();
                if (byExpansion) {
                    const std::wstring text = expandedFor(
                        templateText, cut.object(), /*description=*/nullptr, /*spans=*/nullptr);
                    if (!started) {
                        groupDefinition = definitionId;
                        comparison = text;
                    } else if (definitionId != groupDefinition || text != comparison) {
                        continue;
                    }
                } else {
                    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
                    if (definition.openStatus() != Acad::eOk)
                        return;
                    const double cutDiameter = definition->getDiameter();
                    const ACHAR* text = definition->getText1();
                    const std::wstring cutText = text != nullptr ? text : L"";
                    if (!started) {
                        diameter = cutDiameter;
                        firstText = cutText;
                    } else if (cutDiameter != diameter || cutText != firstText) {
                        continue;
                    }
                }
                if (!started) {
                    group.text = expandedFor(templateText, cut.object(), description, &group.spans);
                    started = true;
                }
                group.barCount += std::wcstol(
                    answerOf(cut.object(), Placeholder::kBarCount).c_str(), nullptr, 10);
                // A cut without a bars-per-length value adds nothing to the sum.
                group.barsPerLength += std::wcstod(
                    answerOf(cut.object(), Placeholder::kBarsPerLength).c_str(), nullptr);
                placed[static_cast<size_t>(j)] = true;
            }
            if (i > 0)
                appendText(output, L" + ");
            appendText(output, group.line(units).c_str());
        }
    } catch (...) {
        showErrorBox(L"Exception in makeString", __LINE__, kSourcePath, L"" __DATE__, L"" __TIME__,
                     kSourcePath);
    }
}
