// How many bars of a definition the drawing holds, counted over its owner
// cuts or over the formworks' own per-element counts (the counting inside a
// cut or a formwork is done in OmRcBarDefinitionOwners.cpp, with the other
// visits to the later subsystems); the value texts that descriptions ask
// for, and the listing.
//
// Counts are doubles: a formwork may stand for several identical elements
// and multiplies the bars of its cuts by its element count.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "core/PlaceholderCodes.h"
#include "core/ProductSettings.h"

#include "host/db/AcutPrintf.h"
#include "host/win/QuotedFormat.h"

namespace {

std::wstring formatCount(double value) {
    return formatQuoted(L"%f", value).value_or(std::wstring());
}

} // namespace

Acad::ErrorStatus OmRcBarDefinition::countBarsByOwners(int code, double* count,
                                                       const AcDbObjectIdArray* formworkIds) const {
    if (ownerIds == nullptr || ownerIds->isEmpty())
        return Acad::eInvalidInput;
    double sum = 0.0;
    for (const AcDbObjectId ownerId : *ownerIds) {
        double inOwner = 0.0;
        if (countBarsInOwner(code, ownerId, &inOwner, formworkIds) == Acad::eOk)
            sum += inOwner;
    }
    *count = sum;
    return Acad::eOk;
}

Acad::ErrorStatus placedBarCount(const OmRcBarDefinition& definition, int code, double* count,
                                 const AcDbObjectIdArray* formworkIds) {
    return definition.isCountedByFormwork()
               ? definition.countBarsByFormworks(code, count, formworkIds)
               : definition.countBarsByOwners(code, count, formworkIds);
}

Acad::ErrorStatus placedBarCountText(const OmRcBarDefinition& definition, int code,
                                     std::wstring* text, const AcDbObjectIdArray* formworkIds) {
    double count = 0.0;
    const Acad::ErrorStatus es = placedBarCount(definition, code, &count, formworkIds);
    if (es == Acad::eOk)
        *text = formatCount(count);
    return es;
}

Acad::ErrorStatus OmRcBarDefinition::getValueText(int code, std::wstring* text) {
    switch (code) {
    // A text the definition does not have is empty: the caller's buffer may
    // hold anything before.
    case Placeholder::kItem:
        *text = item.value_or(std::wstring());
        return Acad::eOk;
    case Placeholder::kBarsPlaced:
        return placedBarCountText(*this, code, text, /*formworkIds=*/nullptr);
    case Placeholder::kSecondText:
        *text = text2.value_or(std::wstring());
        return Acad::eOk;
    case Placeholder::kDiameter:
        *text = formatCount(diameter);
        return Acad::eOk;
    case Placeholder::kLength:
        *text = formatCount(
            getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0));
        return Acad::eOk;
    case Placeholder::kBarsPlacedInFormwork:
    case Placeholder::kBarsPlacedPerElement: {
        AcDbObjectIdArray current;
        current.append(getActualFormwork());
        return placedBarCountText(*this, code, text, &current);
    }
    default:
        return Acad::eInvalidInput;
    }
}

void printDefinitionList(const OmRcBarDefinition& definition, bool variable, const ACHAR* type,
                         const ACHAR* variableType) {
    const ACHAR* format =
        variable
            ? L"\n%14s Item : %s.X     Type : %s     Name : %s\n%14s Diameter : %.4f     Length : "
              L"%.4f\n"
            : L"\n%14s Item : %s     Type : %s     Name : %s\n%14s Diameter : %.4f     Length : "
              L"%.4f\n";
    const ACHAR* itemText = definition.item.has_value() ? definition.item->c_str() : L"";
    const ACHAR* nameText = definition.name.has_value() ? definition.name->c_str() : L"";
    acutPrintf(format, L"", itemText, variable ? variableType : type, nameText, L"",
               definition.diameter,
               definition.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                    /*variant=*/0));
}

void OmRcBarDefinition::printList() {
    printDefinitionList(*this, isVariable(), L"Slant Bar", L"Slant Bar - Variable Length");
}
