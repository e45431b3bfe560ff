// The statement of the values an object can hold: what a class can draw,
// save and read back. A class answers it in heldValueFault(), one call per
// value, and the first value that fails is the fault, in the user's words:
//
//     return HeldValues(OmRcEntity::heldValueFault())
//         .aboveZero(L"spacing", spacing)
//         .direction(L"normal", normal)
//         .count(L"group count", groups, 1, kMostGroups)
//         .fault();
//
// Both drawing readers and the end of every command ask it, so a value a
// file, a dialog or a command brings is checked wherever it arrives.
#pragma once

#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector2d.h"
#include "host/ge/AcGeVector3d.h"

#include <string>
#include <string_view>

class HeldValues {
public:
    /// Starts from the fault of the base class: nothing is checked after one.
    explicit HeldValues(std::wstring baseFault = {}) : first(std::move(baseFault)) {}

    /// A finite number within the drawing's reach, 1e150 either way.
    HeldValues& real(std::wstring_view name, double value);
    /// A length, scale, spacing or size the drawing divides by or draws
    /// with: above 0 and within reach.
    HeldValues& aboveZero(std::wstring_view name, double value);
    /// 0 or above, within reach.
    HeldValues& notBelowZero(std::wstring_view name, double value);
    /// From `least` to `most`, both taken.
    HeldValues& within(std::wstring_view name, double value, double least, double most);
    /// A whole count from `least` to `most`.
    HeldValues& count(std::wstring_view name, long long value, long long least, long long most);
    /// A flag, 0 or 1: one form of a drawing may hold it as a truth value,
    /// which would read back as another number.
    HeldValues& flag(std::wstring_view name, long long value);
    /// Every coordinate within reach.
    HeldValues& point(std::wstring_view name, const AcGePoint3d& value);
    HeldValues& point(std::wstring_view name, const AcGePoint2d& value);
    HeldValues& vector(std::wstring_view name, const AcGeVector3d& value);
    HeldValues& vector(std::wstring_view name, const AcGeVector2d& value);
    /// A direction: within reach and of a length a drawing can turn to a
    /// unit vector.
    HeldValues& direction(std::wstring_view name, const AcGeVector3d& value);
    HeldValues& direction(std::wstring_view name, const AcGeVector2d& value);
    /// A data version this program reads: from 0 up to `known`.
    HeldValues& version(long long value, long long known);
    /// Any other condition: `what` is the fault when `holds` is false.
    HeldValues& holds(bool holds, std::wstring_view what);

    /// True while no value failed.
    bool isHeld() const { return first.empty(); }
    /// The first fault; empty when every value holds.
    const std::wstring& fault() const& { return first; }
    std::wstring fault() && { return std::move(first); }

private:
    bool failed(std::wstring what);

    std::wstring first;
};

/// A real as the shortest text that reads back as it, for a message.
std::wstring heldRealText(double value);
