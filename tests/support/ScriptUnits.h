// A command script carried into another drawing unit: the same session,
// every typed length divided by one factor, so that a script written in
// millimetres runs in centimetres or metres and makes the same drawing there.
#pragma once

#include <string>
#include <string_view>

namespace omrc::test {

/// `script` with every drawing length it types divided by `divisor`: the
/// answers to `OMRCUNITS` (drawing units per metre) too, so that 10 takes a
/// script in millimetres to centimetres and 1000 to metres.
///
/// It goes command by command along the prompts the command reference
/// gives, and divides what a prompt takes in drawing units: points (picks
/// by a point among them), lengths, diameters, offsets, spacings, outline
/// widths and the dialog fields that are heights in drawing units. It keeps
/// the rest: item numbers, counts, angles, handles, names, keywords, a
/// scale's denominator, texts sized on paper, dialog flags and answers, and
/// `VPOINT`'s view point, of which only the direction counts. Comments are
/// left out and each command is written on a line of its own.
///
/// Throws std::invalid_argument naming the token and its line where the
/// script holds a command this reading does not know, or an answer that
/// is not of the kind its prompt takes.
std::string scriptInUnits(std::string_view script, double divisor);

} // namespace omrc::test
