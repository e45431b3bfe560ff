// The summary's label placeholders and its bookkeeping of placements,
// definitions and cloned ids.
//
// The label builder runs the replacements in a fixed order, each on the
// previous result: "&T" (bar totals), "&N" (bars of the followed placements),
// "&U" and "&E" (per-formwork lists), "&L1" to "&L4" (lengths). Every text
// holds at most kTemplateLength - 1 characters: a value that does not fit is
// cut there, and replaceToken drops a replacement that does not fit.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/UnitsAndInputs.h"
#include "core/ValueTexts.h"
#include "summary/SummaryLabelLayout.h"
#include "summary/VariableLengthList.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/win/WinModule.h"

#include <algorithm>
#include <cwchar>
#include <numeric>

namespace {

// One character less than kTemplateLength, which leaves room for the terminator when a text is
// held in a buffer of that size.
constexpr std::size_t kTextLimit = Korvane::kTemplateLength - 1;
// The "&U" pieces stay below this length.
constexpr std::size_t kPieceLimit = 195;
constexpr std::size_t kNotFound = std::wstring_view::npos;

using NotifyExplodedFunction = void (*)(const AcDbObjectId* explodedReference,
                                        const AcDbObjectIdArray* newReferences);

// Shortens without regard to content, so a number or token at the limit can lose its tail. Shorter
// texts are left alone.
void cut(std::wstring* text) {
    if (text->size() > kTextLimit)
        text->resize(kTextLimit);
}

/// A count or multiplicity as a count: a whole number without decimals, and
/// never through the units' length conversion, which would scale it.
std::wstring formatNumber(double value) {
    return formatDecimal(value, /*decimals=*/3);
}

/// The lengths of the "&L" family.
std::wstring formatLength(double value, Adesk::Int32 unit) {
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    ACHAR text[kUnitTextSize] = {};
    // The value is passed by address, but it is this function's own copy, so the caller's length
    // cannot change.
    units.RozmerProNacteniC(&value, text, /*format=*/-3, unit);
    text[kUnitTextSize - 1] = L'\0';
    return text;
}

// A single entry is not treated as a list, so with one length "&U" and "&E" are replaced by an
// empty text. Equal sizes also allow the loops to index both vectors with the same j.
bool sameSizedLists(const std::vector<double>& multipliers, const std::vector<int>& counts) {
    return multipliers.size() == counts.size() && multipliers.size() > 1;
}

/// The unit code of a length token kind: "&L1" 3, "&L2" 1, "&L3" 4, "&L4" 2.
Adesk::Int32 unitOfLengthKind(int kind) {
    // The kinds are those given by findLengthToken and do not follow the digit in the token: "&L2"
    // is kind 0 and "&L3" is kind 2. "&L4" is kind 4 and is served by the default branch.
    switch (kind) {
    case 1:
        return 3;
    case 0:
        return 1;
    case 2:
        return 4;
    default:
        return 2;
    }
}

void notifyReferenceExploded(const AcDbObjectId& oldReference,
                             const AcDbObjectIdArray& newReferences) {
    // Only looked up: the summary module is the one loaded with the summary.
    const HMODULE module = GetModuleHandleW(L"Korvane.arx");
    if (module == nullptr)
        return;
    // The exported function is found by name, so the cast has to match its real signature; the
    // compiler cannot check it. A module without this export is passed over silently.
    const auto notify = reinterpret_cast<NotifyExplodedFunction>(
        GetProcAddress(module, "notifySummaryRfrExploded"));
    if (notify != nullptr)
        notify(&oldReference, &newReferences);
}

} // namespace

// Returns the position of the first "&T" and reports its suffix as the kind: 1 or 2 for those
// digits, 0 for anything else. "A&T2" gives position 1 and kind 2. The caller uses the kind to
// know how many characters to skip.
std::size_t Korvane::findCountToken(std::wstring_view text, int* kind) {
    *kind = 0;
    const std::size_t at = text.find(L"&T");
    if (at == kNotFound)
        return kNotFound;
    // The suffix is read only if a character follows, since "&T" may end the text.
    if (at + 2 < text.size()) {
        if (text[at + 2] == L'1')
            *kind = 1;
        else if (text[at + 2] == L'2')
            *kind = 2;
    }
    return at;
}

// The order of this list decides, not the position in the text: a template holding both "&L3" and
// "&L1" answers with "&L1". The kind is written only on a hit, so callers initialise it.
std::size_t Korvane::findLengthToken(std::wstring_view text, int* kind) {
    struct Token {
        const wchar_t* text;
        int kind;
    };
    for (const Token& token :
         {Token{L"&L1", 1}, Token{L"&L2", 0}, Token{L"&L4", 4}, Token{L"&L3", 2}}) {
        if (const std::size_t at = text.find(token.text); at != kNotFound) {
            *kind = token.kind;
            return at;
        }
    }
    return kNotFound;
}

// The unit follows the first length token found in the shown template, for example 3 for "&L1". A
// template without such a token falls back to kFigureLengthUnit.
Adesk::Int32 Korvane::labelLengthUnit() const {
    int kind = 0;
    return findLengthToken(shownLabelTemplate(), &kind) != kNotFound ? unitOfLengthKind(kind)
                                                                     : kFigureLengthUnit;
}

// Copies the text before each token, adds the number and goes on behind it, so inserted values are
// not searched again. "&T2x" with counts 3 and 4 becomes "7x". Plain "&T" and "&T1" both give the
// count argument.
std::wstring Korvane::expandCountPlaceholders(std::wstring_view labelTemplate, double count,
                                              const std::vector<double>&,
                                              const std::vector<int>& counts) const {
    std::wstring output;
    std::wstring_view rest = labelTemplate;
    int kind = 0;
    for (std::size_t at = findCountToken(rest, &kind); at != kNotFound;
         at = findCountToken(rest, &kind)) {
        output.append(rest.substr(0, at));
        if (kind == 2) {
            const double sum = std::accumulate(counts.begin(), counts.end(), 0.0);
            output += formatNumber(sum);
        } else {
            output += formatNumber(count);
        }
        // Plain "&T" takes two characters and the forms with a digit take three. Skipping a fixed
        // three would swallow the character after a plain token.
        rest.remove_prefix(at + (kind == 0 ? 2 : 3));
    }
    output.append(rest);
    cut(&output);
    return output;
}

// Sums the bars of the followed placements, leaving out any that cannot be opened. For a base
// definition or a sum of 0 the value stays empty, so "&N" disappears and no "0" is shown.
std::wstring Korvane::expandBarCountPlaceholder(std::wstring_view text) const {
    std::wstring value;
    if (!isBaseDefinition) {
        int sum = 0;
        for (const AcDbObjectId& id : referenceIds) {
            AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                sum += placement->getBarCount(false);
        }
        if (sum != 0)
            value = std::to_wstring(sum);
    }
    return replaceToken(text, L"&N", value, kTemplateLength);
}

// Joins multiplier and count pairs with plus signs: multipliers 2 and 3 with counts 4 and 6 give
// "2*4+3*6". Lists that do not match replace the token with nothing.
std::wstring Korvane::expandLengthListPlaceholder(std::wstring_view text,
                                                  const std::vector<double>& multipliers,
                                                  const std::vector<int>& counts) const {
    std::wstring value;
    if (sameSizedLists(multipliers, counts)) {
        for (std::size_t j = 0; j < multipliers.size(); ++j) {
            std::wstring piece = formatNumber(multipliers[j]);
            const std::wstring times = L"*" + std::to_wstring(counts[j]);
            // A suffix that would bring the piece to the limit is left off whole, so a count is
            // not cut in the middle here. The plus sign below is held to the same limit.
            if (piece.size() + times.size() < kPieceLimit)
                piece += times;
            if (j + 1 < multipliers.size() && piece.size() + 1 < kPieceLimit)
                piece += L"+";
            // The value grows only while the sum stays within kTextLimit, so the subtraction below
            // cannot go under zero. The piece that would pass the limit fills the remaining room
            // and ends the list.
            if (value.size() + std::min(piece.size(), kPieceLimit) > kTextLimit) {
                value.append(piece, 0, kTextLimit - value.size());
                break;
            }
            value.append(piece, 0, kPieceLimit);
        }
    }
    return replaceToken(text, L"&U", value, kTemplateLength);
}

// Shows the product of each pair where "&U" shows its factors: multipliers 2 and 3 with counts 4
// and 6 give "8+18".
std::wstring Korvane::expandLengthProductPlaceholder(std::wstring_view text,
                                                     const std::vector<double>& multipliers,
                                                     const std::vector<int>& counts) const {
    std::wstring value;
    if (sameSizedLists(multipliers, counts)) {
        for (std::size_t j = 0; j < multipliers.size(); ++j) {
            if (j > 0)
                value += L"+";
            value += formatNumber(multipliers[j] * counts[j]);
        }
        cut(&value);
    }
    return replaceToken(text, L"&E", value, kTemplateLength);
}

std::wstring Korvane::expandLengthPlaceholders(std::wstring_view text) const {
    // With neither a variable length list nor a base definition there is no length to show, and
    // the tokens stay in the text as written.
    if (variableLengths == nullptr && !isBaseDefinition)
        return std::wstring(text);
    std::wstring output;
    std::wstring_view rest = text;
    int kind = 0;
    for (std::size_t at = findLengthToken(rest, &kind); at != kNotFound;
         at = findLengthToken(rest, &kind)) {
        output.append(rest.substr(0, at));
        if (variableLengths != nullptr) {
            UnitsAndInputs units;
            units.loadDimensionFunctions().loadDimensionTextFunctions();
            // When no range text comes back, nothing is added, but the token is still skipped
            // below and so vanishes from the label.
            if (std::optional<std::wstring> range =
                    variableLengths->rangeText(&units, kind, /*segment=*/-1))
                output += *range;
        } else {
            output += formatLength(lengthInForms, unitOfLengthKind(kind));
        }
        rest.remove_prefix(at + 3);
    }
    output.append(rest);
    cut(&output);
    return output;
}

// Replaces an exploded placement by those of its successors that belong to the same definition.
// The false result means that the old placement was not followed here, and nothing is changed.
bool Korvane::onReferenceExploded(const AcDbObjectId& oldReference,
                                  const AcDbObjectIdArray& newReferences) {
    assertWriteEnabled();
    int at = -1;
    if (!referenceIds.find(oldReference, at))
        return false;
    referenceIds.removeAt(at);
    AcDbObjectIdArray followed;
    for (const AcDbObjectId& id : newReferences) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForNotify) != Acad::eOk)
            continue;
        const auto* placement = OmRcBarReference::cast(entity);
        if (placement != nullptr && placement->getDefinitionId() == definitionId) {
            referenceIds.append(id);
            followed.append(id);
        }
        // Every entity that was opened is closed here, including those that are no placement or
        // belong to another definition. An early continue after the open would leave one open.
        entity->close();
    }
    if (!followed.isEmpty())
        notifyReferenceExploded(oldReference, followed);
    return true;
}

Acad::ErrorStatus Korvane::transformKeepingDescription(const AcGeMatrix3d& matrix) {
    assertWriteEnabled();
    // The flag is up only while transformBy runs, so code reached from there can tell this move
    // from an ordinary one. It must be lowered again before returning, whatever the status.
    keepDescription = true;
    const Acad::ErrorStatus es = transformBy(matrix);
    keepDescription = false;
    return es;
}

// Accepts classes derived from OmRcBarDefinition except the yard, ring and spatial branches. These
// derive from it too or may do so, which is why each needs its own exclusion.
bool Korvane::canSummarize(AcRxClass* definitionClass) const {
    if (definitionClass == nullptr)
        return false;
    return definitionClass->isDerivedFrom(OmRcBarDefinition::desc()) &&
           !definitionClass->isDerivedFrom(OmRcBarYardDefinition::desc()) &&
           !definitionClass->isDerivedFrom(OmRcBarDefinitionRing::desc()) &&
           !definitionClass->isDerivedFrom(OmRcBarDefinitionSpatial::desc());
}

bool Korvane::relinkToSameNumberedDefinition(const OmRcBarDefinition* erasedDefinition) {
    assertWriteEnabled();
    // The flags are raised before any check, so the summary is marked for update even when no
    // replacement is found.
    updateFlags |= kUpdateText | kUpdateGeometry | kUpdateDefinition;
    if (erasedDefinition == nullptr)
        return false;
    const ACHAR* item = erasedDefinition->getItem();
    // The item must start with a positive number: "12" and "12a" pass, while "0" and "A1" do not.
    if (item == nullptr || std::wcstol(item, nullptr, 10) <= 0)
        return false;
    AcDbObjectPointer<AcDbDictionary> owner(erasedDefinition->ownerId(), AcDb::kForRead);
    if (owner.openStatus() != Acad::eOk)
        return false;
    AcDbObjectId entryId;
    // The dictionary may still hold the erased definition under its own number, and linking back
    // to that one must be refused.
    if (owner->getAt(item, entryId) != Acad::eOk || entryId == erasedDefinition->objectId())
        return false;
    AcDbObjectPointer<OmRcBarDefinition> entry(entryId, AcDb::kForRead);
    if (entry.openStatus() != Acad::eOk || !canSummarize(entry->isA()))
        return false;
    // The candidate must already list this summary among its own. The number alone is not enough,
    // and definitionId changes only after this last test.
    const AcDbObjectIdArray* summaries = entry->getSummaryIds();
    if (summaries == nullptr || !summaries->contains(objectId()))
        return false;
    definitionId = entryId;
    return true;
}

// Called with the id mapping of a cloning operation, it moves the stored ids over to the clones.
// The result is the new source id, or null if the source was not cloned.
AcDbObjectId Korvane::remapIds(AcDbIdMapping& mapping) {
    assertWriteEnabled();
    auto remap = [&mapping](AcDbObjectId* id) {
        AcDbIdPair pair(*id, AcDbObjectId::kNull, /*isCloned=*/false);
        // An id that is missing from the mapping, or was mapped without being cloned, keeps its
        // old value and goes on pointing at the original object.
        if (!mapping.compute(pair) || !pair.isCloned())
            return false;
        *id = pair.value();
        return true;
    };
    for (AcDbObjectId& id : referenceIds)
        remap(&id);
    for (AcDbObjectId& id : formworkIds)
        remap(&id);
    return remap(&sourceId) ? sourceId : AcDbObjectId::kNull;
}
