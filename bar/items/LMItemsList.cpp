// The candidate list's nodes.
#include "bar/items/LMItemsList.h"

// Grows and resets a singly linked chain: append() fills a new node through set() and walks to the
// chain's end to link it, so a call costs the chain's length.
LMItemsList* LMItemsList::append(Adesk::Int32 itemNumber, double diameter, double length,
                                 const ACHAR* text, const ACHAR* memberText) {
    auto* node = new LMItemsList();
    node->set(itemNumber, diameter, length, text, memberText);
    LMItemsList* last = this;
    while (last->following != nullptr)
        last = last->following;
    last->following = node;
    return node;
}

void LMItemsList::set(Adesk::Int32 itemNumber, double diameter, double length, const ACHAR* text,
                      const ACHAR* memberText) {
    number = itemNumber;
    barDiameter = diameter;
    baseLength = length;
    firstText = text != nullptr ? text : L"";
    members = memberText != nullptr ? memberText : L"";
    // Its destructor frees the rest of the chain too; the null keeps later walks off freed nodes.
    delete following;
    following = nullptr;
}
