// The candidate list the position dialog of the bar library shows: base
// definitions that could take a new bar, and last the number asked for.
#pragma once

#include "host/rx/Adesk.h"

#include <string>

/// One node of a singly linked list. The first node owns the chain: destroying
/// it destroys every node after it. Each node owns copies of its texts.
class LMItemsList {
public:
    LMItemsList() = default;
    // Inline, so that the bar library's dialogs, which only read the list,
    // need no code of this module.
    virtual ~LMItemsList() {
        // Released one by one, so that a long chain does not recurse deeply.
        LMItemsList* node = following;
        while (node != nullptr) {
            LMItemsList* after = node->following;
            node->following = nullptr;
            delete node;
            node = after;
        }
    }
    LMItemsList(const LMItemsList&) = delete;
    LMItemsList& operator=(const LMItemsList&) = delete;

    /// Makes a node filled by set() and links it after the last node of the
    /// chain starting here; answers the new node.
    LMItemsList* append(Adesk::Int32 number, double diameter, double length, const ACHAR* text,
                        const ACHAR* memberText);
    /// Stores the values on this node, copying the texts (null as empty), and
    /// unlinks the nodes after it (destroying them).
    void set(Adesk::Int32 number, double diameter, double length, const ACHAR* text,
             const ACHAR* memberText);

    Adesk::Int32 itemNumber() const { return number; }
    double diameter() const { return barDiameter; }
    double length() const { return baseLength; }
    const ACHAR* text() const { return firstText.c_str(); }
    const ACHAR* memberText() const { return members.c_str(); }
    const LMItemsList* next() const { return following; }

private:
    Adesk::Int32 number = 0;
    double barDiameter = 0.0;
    double baseLength = 0.0;
    std::wstring firstText;
    std::wstring members;
    LMItemsList* following = nullptr;
};
