// The placeholder language of description templates: reading a template,
// formatting the answered values, and expanding a template for one
// described object.
//
// A placeholder is "&" and one upper-case letter, for some letters followed
// by a digit: "&I" item (1), "&N" bar count (2), "&A1".."&A4" spacing (3),
// "&F" bars per length (4), "&T" bars placed (5; "&T1" 10, "&T2" 11), "&S"
// second text (6), "&D1".."&D4" diameter (7), "&L1".."&L4" length (8), "&B"
// bars pointed at (9), and "&P" the diameter symbol "%%c". The digit of
// "&A", "&D" and "&L" names the unit: 1 mm, 2 m, 3 inch, 4 cm.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

#include <cstdint>
#include <string>
#include <string_view>

class AcDbObject;
class OmShDescription;

/// Where an expansion put one answered value: the placeholder's code and
/// unit digit, and the first and last index of the value in the output.
struct PlaceholderSpan {
    Adesk::Int32 code = 0;
    Adesk::Int32 unit = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
};
using PlaceholderSpanArray = AcArray<PlaceholderSpan>;

/// Replaces the new[] text by a new[] text holding it followed by `more`
/// (a copy of `more` when the text is null), freeing the old one.
void appendText(ACHAR** text, const ACHAR* more);

/// A reading position in a template text, which it does not own.
class TemplateCursor {
public:
    explicit TemplateCursor(std::wstring_view text) : text(text) {}

    bool atEnd() const { return position >= text.size(); }

    /// Sets `out` to the characters up to the next "&" or the end and moves
    /// past them; false when there were none.
    bool readLiteral(std::wstring* out);

    /// Reads the placeholder at the cursor: false (nothing read or written)
    /// when the cursor is not at "&". Otherwise `out` is the placeholder's
    /// text and `code` its code; code 0 for "&P" (out "%%c"), for an "&"
    /// before anything that is no placeholder (out "&", only the "&"
    /// consumed) and for a length letter without its unit digit (out "&"
    /// and the letter, the next character left unread). `unit` is set for
    /// the length codes and 0 for the others but "&T", "&T1" and "&T2".
    bool readPlaceholder(std::wstring* out, int* code, int* unit);

private:
    std::wstring_view text;
    size_t position = 0;
};

/// Drops the leading blanks and everything from the first blank after them.
void trimLeadingSpaces(std::wstring* text);

/// The value scaled to the unit of the digit; with `out`, also its text with
/// the decimals the unit and the drawing's unit kind (0 metres, 1
/// millimetres, 2 other) give, trailing zeros dropped. A scaled value above
/// 1e10 in size is written as 0.
double formatLength(double value, int code, int unit, int kind, int decimals, std::wstring* out);

/// Formats an answered value text in place by its code: a text with "-"
/// after its first character is a range whose two sides are formatted apart
/// (equal sides give one); lengths go through formatLength (from `value`
/// when given, else from the text); counts are rounded up to whole numbers.
void formatPlaceholderValue(std::wstring* text, int code, int unit, int kind, int decimals,
                            const double* value);

/// The item text of the definition of the bar cut (of a yard definition, its
/// base definition's): eOk, or eNotApplicable when a definition does not open.
Acad::ErrorStatus getDefinitionItemText(AcDbObject* barCut, std::wstring* out);

/// Removes every point closer than 1e-5 to an earlier one; the count left.
int removeDuplicatePoints(AcGePoint3dArray& points);

/// The drawing-unit kind and decimals an expansion uses, from the current
/// unit settings: kind 0 for metres, 1 for millimetres, 2 otherwise.
struct TemplateUnits {
    int kind = 0;
    int decimals = 0;
};
TemplateUnits currentTemplateUnits();

/// Appends to the owned output text (null: empty) the expansion of the
/// template for the open described object: literals as they are, each
/// placeholder as the value the object answers (through the description
/// when the object has none), formatted by its kind, or "?" unanswered.
/// With `spans`, records where each answered value went. A described row
/// dimension is brought up to date first (not while COPY, MIRROR or ARRAY
/// runs and it has no linked cuts) and may put its prefix text before the
/// expansion; with `prefixOnlyWithCounts` only for a template with "&B" or
/// "&F".
void expandTemplate(const ACHAR* templateText, ACHAR** output, AcDbObject* described,
                    OmShDescription* description, PlaceholderSpanArray* spans,
                    bool prefixOnlyWithCounts);

/// expandTemplate for the object of `describedId`, reached also while it is
/// open elsewhere; an object that cannot be reached leaves the output a copy
/// of the template. A null template changes nothing.
void expandTemplateOf(const ACHAR* templateText, ACHAR** output, AcDbObjectId describedId,
                      OmShDescription* description, PlaceholderSpanArray* spans,
                      bool prefixOnlyWithCounts);

/// Whether "&N" counts a bar cut again at every line pointing at it: on
/// while OMRCMUC runs, off while OMRCSUC, OMRCAUC, OMRCBDESC or OMRCRDC
/// runs or without a description, else the bar description's own choice.
bool expansionCountsRepeated(OmShDescription* description);

/// The text of "&N" from the bar counts of the line groups. Counted once: n
/// groups of m bars as "nxm" (n alone for m = 1), one group as m, differing
/// counts as their sum, no groups as the total. Counted repeatedly: runs of
/// equal neighbours joined by "+", a longer run as its length, "x" and the
/// count; "?" without groups.
std::wstring barCountGroupsText(const AcArray<int>& groups, unsigned total, bool countRepeated);
