// The variant list of a variable-length bar: what filing, copying and the
// shape rebuild need of it.
#include "bar/definition/OmRcBarDefinition.h"

bool OmRcBarDefinition::isVariable() const {
    return variable != 0 || variableTransient != 0;
}

void OmRcBarDefinition::clearVariants() {
    assertWriteEnabled();
    variable = 0;
    variableTransient = 0;
    deleteVariants();
}

void OmRcBarDefinition::deleteVariants() {
    if (variants == nullptr)
        return;
    // Last to first, as the records were made.
    while (!variants->empty())
        variants->pop_back();
    variants.reset();
}

void OmRcBarDefinition::copyVariants(const OmRcBarVariantList* source) {
    deleteVariants();
    if (source == nullptr)
        return;
    variants = std::make_unique<OmRcBarVariantList>();
    for (const std::unique_ptr<OmRcBarVariant>& record : *source) {
        if (record == nullptr || record->offsets.isEmpty())
            continue;
        auto copy = std::make_unique<OmRcBarVariant>(vertices.get());
        copy->quantity = record->quantity;
        const int common = copy->offsets.length() < record->offsets.length()
                               ? copy->offsets.length()
                               : record->offsets.length();
        for (int i = 0; i < common; ++i)
            copy->offsets[i] = record->offsets[i];
        variants->push_back(std::move(copy));
    }
}

void OmRcBarDefinition::applyVariant(const OmRcBarVariant* variant) {
    if (vertices == nullptr || variant == nullptr || variant->offsets.length() < vertices->length())
        return;
    for (int i = 0; i < vertices->length(); ++i)
        if (OmRcBarVertex* vertex = vertices->at(i); vertex != nullptr)
            vertex->point += variant->offsets[i];
}

int OmRcBarDefinition::getVariantNumbering(int* firstNumber, int* numbering) const {
    if (!isVariable()) {
        *firstNumber = -1;
        *numbering = -1;
        return -1;
    }
    *firstNumber = firstVariantNumber;
    *numbering = variantNumbering;
    return variants != nullptr ? static_cast<int>(variants->size()) : 0;
}
