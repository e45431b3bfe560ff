// Expanding a template for one described object.
#include "description/BarCounts.h"
#include "description/DescriptionLibrary.h"
#include "description/DescriptionTemplate.h"
#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"
#include "description/ReachedObject.h"
#include "description/RowDimensionUpdate.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/OmVxEntity.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"

#include <cwchar>
#include <memory>
#include <string>

namespace {

void appendString(ACHAR** output, const std::wstring& more) {
    appendText(output, more.c_str());
}

// A null output counts as empty, so span positions can be taken before the first text is appended.
size_t outputLength(ACHAR* const* output) {
    return *output != nullptr ? std::wcslen(*output) : 0;
}

} // namespace

// Decides by the running command first and by the description's own flag last. OMRCMUC is tested
// before the other commands, so it wins when several are running; a null description gives false
// even then.
bool expansionCountsRepeated(OmShDescription* description) {
    if (description == nullptr)
        return false;
    const std::wstring names = runningCommandNames();
    if (isRunningCommand(names, L"OMRCMUC"))
        return true;
    for (const ACHAR* command : {L"OMRCSUC", L"OMRCAUC", L"OMRCBDESC", L"OMRCRDC"})
        if (isRunningCommand(names, command))
            return false;
    auto* barDescription = OmShBarDescription::cast(description);
    if (barDescription == nullptr)
        return false;
    // The flag is read straight from the member, so the read check is made here by hand.
    barDescription->assertReadEnabled();
    return barDescription->countRepeated;
}

namespace {

/// "&N" of a bar cut: the bars the description's lines point at, grouped.
std::wstring barCountText(OmShDescription* description, bool countRepeated) {
    // With a null description these stay empty and pointCount stays 0, and the count is made from
    // that.
    AcDbObjectIdArray ids;
    AcArray<int> barIndices;
    int pointCount = 0;
    if (description != nullptr) {
        description->getReferencedIds(ids, /*expand=*/true);
        description->getReferenceKinds(barIndices);
        if (auto* barDescription = OmShBarDescription::cast(description)) {
            AcGePoint3dArray points;
            barDescription->getReferencePoints(points);
            // Coinciding reference points count once, so two lines ending at the same spot add one
            // to pointCount.
            pointCount = removeDuplicatePoints(points);
        }
    }
    unsigned total = 0;
    AcArray<int> groups;
    countCutBars(total, ids, barIndices, &groups, countRepeated, pointCount);
    return barCountGroupsText(groups, total, countRepeated);
}

} // namespace

// Turns group sizes into the count text. Without countRepeated the groups are merged into one
// number or one product; with it each run of equal neighbours is written out, joined by plus
// signs.
std::wstring barCountGroupsText(const AcArray<int>& groups, unsigned total, bool countRepeated) {
    const int n = groups.length();
    if (!countRepeated) {
        // m is the size shared by all groups, or 0 when they differ or there are none.
        int m = n >= 1 ? groups[0] : 0;
        for (int i = 1; i < n; ++i)
            if (groups[i] != groups[0])
                m = 0;
        // Unequal groups are summed, so 3 and 5 give "8"; with no groups the total counted by the
        // caller is shown.
        if (m < 1) {
            if (n < 1)
                return std::to_wstring(static_cast<int>(total));
            int sum = 0;
            for (int i = 0; i < n; ++i)
                sum += groups[i];
            return std::to_wstring(sum);
        }
        if (n < 2)
            return std::to_wstring(m);
        // Three groups of 4 give "3x4", while three groups of 1 give plain "3" rather than "3x1".
        return m > 1 ? std::to_wstring(n) + L"x" + std::to_wstring(m) : std::to_wstring(n);
    }
    // Here total is not consulted: no groups means a question mark, unlike the branch above.
    if (n == 0)
        return L"?";
    std::wstring text;
    for (int i = 0; i < n;) {
        // Only neighbours are joined, so the order of the groups shows: 4, 4, 2 gives "2x4+2", but
        // 4, 2, 4 gives "4+2+4".
        int run = 1;
        while (i + run < n && groups[i + run] == groups[i])
            ++run;
        if (!text.empty())
            text += L"+";
        text += run == 1 ? std::to_wstring(groups[i])
                         : std::to_wstring(run) + L"x" + std::to_wstring(groups[i]);
        // Jumps past the whole run, which is at least one group long, so the loop always advances.
        i += run;
    }
    return text;
}

namespace {

/// An entity's answer for a placeholder, taken over from its owned text.
Acad::ErrorStatus askEntity(OmVxEntity* entity, int code, std::wstring* value) {
    ACHAR* text = nullptr;
    const Adesk::Int32 status = entity->getPlaceholderValue(static_cast<unsigned>(code), &text);
    // Takes ownership before the status is looked at, so a text handed out along with a failure is
    // freed too.
    const std::unique_ptr<ACHAR[]> owned(text);
    if (status != 0)
        return static_cast<Acad::ErrorStatus>(status);
    // A success without a text becomes an empty value, so the placeholder is replaced by nothing
    // and not by a question mark.
    value->assign(owned != nullptr ? owned.get() : L"");
    return Acad::eOk;
}

// Bundles what stays the same for all placeholders of one template. ask looks for a value and
// unanswered supplies the substitute when none is found. The pointers are borrowed, so the
// described object must stay readable while this is in use.
struct Expansion {
    AcDbObject* described;
    OmShDescription* description;
    TemplateUnits units;
    bool countRepeated;

    /// The value of code `code`: eOk with its text in `value`.
    Acad::ErrorStatus ask(int code, int unit, std::wstring* value, bool* formatted) const {
        // Starts as a failure, so that a branch which finds nothing still leads on to the next
        // source.
        Acad::ErrorStatus status = Acad::eNotApplicable;
        auto* dimension = OmShBarRowDimension::cast(described);
        // The bar count comes from the lines of the description and not from the cut, so it is
        // settled before the cut itself is asked.
        if (code == 2 && OmRcBarCut::cast(described) != nullptr) {
            *value = barCountText(description, countRepeated);
            return Acad::eOk;
        }
        if (dimension != nullptr && OmShBarDescription::cast(description) != nullptr) {
            auto* barDescription = OmShBarDescription::cast(description);
            int first = 0;
            int second = 0;
            // The two stored values are needed to ask the dimension on behalf of this description.
            // Without them, or when it answers eNotConcerned, the dimension is asked as a plain
            // entity. Other failures go straight to the description below.
            if (barDescription->getXrecordValues(&first, &second)) {
                status = dimension->getDescriptionValue(
                    code, description->objectId(), first, second, value, unit, units.kind,
                    units.decimals, formatted, barDescription->hasBarCountPlaceholder());
                if (status == Acad::eNotConcerned)
                    status = askEntity(dimension, code, value);
            } else {
                status = askEntity(dimension, code, value);
            }
        } else if (auto* entity = OmVxEntity::cast(described)) {
            // Code 1 of a bar cut is tried on its definition first; the cut's own answer is used
            // only when that fails. For other codes status is still eNotApplicable here, so the
            // entity is asked directly.
            if (code == 1 && OmRcBarCut::cast(described) != nullptr)
                status = getDefinitionItemText(described, value);
            if (status != Acad::eOk)
                status = askEntity(entity, code, value);
        } else if (auto* definition = OmRcBarDefinition::cast(described)) {
            status = definition->getValueText(code, value);
        } else {
            status = Acad::eInvalidInput;
        }
        // The last resort for every kind of described object: the description may know a value
        // that the object does not.
        if (status != Acad::eOk && description != nullptr)
            status = askEntity(description, code, value);
        return status;
    }

    /// What an unanswered placeholder shows.
    std::wstring unanswered(const std::wstring& placeholder) const {
        // This is AutoCAD's control code for the diameter sign, so it must reach the drawn text
        // unchanged.
        if (placeholder == L"%%c")
            return placeholder;
        auto* rowCut = OmRcBarRowCut::cast(described);
        if (rowCut == nullptr || placeholder != L"&B")
            return L"?";
        // A row cut that could not answer "&B" gets the bar count from its placement. If that does
        // not open or is no OmRcBarReference, the question mark stays.
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, rowCut->getPlacementId(), AcDb::kForRead) != Acad::eOk)
            return L"?";
        std::wstring text = L"?";
        if (auto* placement = OmRcBarReference::cast(object))
            text = std::to_wstring(placement->getBarCount(false));
        // The count is already copied into text, so the object can be closed on both paths.
        object->close();
        return text;
    }
};

} // namespace

// Appends the expanded template to what output already holds. A row dimension is brought up to
// date first, then its prefix is written, and then literals and placeholder values follow in
// template order.
void expandTemplate(const ACHAR* templateText, ACHAR** output, AcDbObject* described,
                    OmShDescription* description, PlaceholderSpanArray* spans,
                    bool prefixOnlyWithCounts) {
    // The id text: the low 32 bits of the description's id value, signed.
    const std::wstring idText =
        description != nullptr ? std::to_wstring(static_cast<std::int32_t>(
                                     static_cast<std::uint32_t>(description->objectId().asOldId())))
                               : std::wstring();
    // Only a view of the caller's text, which therefore has to outlive the loop below; a null
    // template is treated as empty.
    std::wstring_view text = templateText != nullptr ? templateText : L"";
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t'))
        text.remove_prefix(1);

    Expansion expansion{described, description, currentTemplateUnits(), false};

    if (auto* dimension = OmShBarRowDimension::cast(described)) {
        const AcDbObjectIdArray linked = dimension->linkedCutList;
        const std::wstring names = runningCommandNames();
        const bool copying = isRunningCommand(names, L"COPY") ||
                             isRunningCommand(names, L"MIRROR") ||
                             isRunningCommand(names, L"ARRAY");
        // While COPY, MIRROR or ARRAY runs, a dimension without linked cuts is left as it is, and
        // its values are read from its present members. In all other cases the update comes before
        // any value is asked for, since it can change the cut list and the offsets.
        if (!copying || !linked.isEmpty())
            updateBarRowDimension(dimension);
    }
    expansion.countRepeated = expansionCountsRepeated(description);

    if (auto* dimension = OmShBarRowDimension::cast(described);
        dimension != nullptr && text.find(L"&I") == std::wstring_view::npos) {
        const bool withCounts = text.find(L"&B") != std::wstring_view::npos ||
                                text.find(L"&F") != std::wstring_view::npos;
        // A template containing "&I" never gets here. With prefixOnlyWithCounts set, a template of
        // "&N" alone gets no prefix, while one with "&B" or "&F" does if the dimension supplies
        // one.
        std::wstring prefix;
        if ((!prefixOnlyWithCounts || withCounts) && dimension->getPrefixText(&prefix))
            appendString(output, prefix);
    }

    TemplateCursor cursor(text);
    while (!cursor.atEnd()) {
        std::wstring value;
        if (cursor.readLiteral(&value))
            appendString(output, value);
        std::wstring placeholder;
        int code = 0;
        int unit = 0;
        // A round may yield just a literal, for instance at the end of the template; the loop then
        // relies on the cursor having moved on.
        if (!cursor.readPlaceholder(&placeholder, &code, &unit))
            continue;
        // The id text is the starting value, and it is what appears if a source reports success
        // without writing a value.
        value = idText;
        bool formatted = false;
        const bool answered =
            code != 0 && expansion.ask(code, unit, &value, &formatted) == Acad::eOk;
        // Code 0 is never asked about. Substitute text is neither formatted nor recorded as a
        // span.
        if (!answered) {
            appendString(output, expansion.unanswered(placeholder));
            continue;
        }
        // A source that has already applied the units sets formatted, and formatting its text
        // again would treat finished text as a raw value.
        if (!formatted)
            formatPlaceholderValue(&value, code, unit, expansion.units.kind,
                                   expansion.units.decimals, /*value=*/nullptr);
        // Measured after the literal and before the value, so the span covers the value alone.
        const size_t before = outputLength(output);
        appendString(output, value);
        if (spans != nullptr) {
            PlaceholderSpan span;
            span.code = code;
            span.unit = unit;
            span.start = static_cast<std::int64_t>(before);
            // The end is inclusive and counted from the start of the whole output: "12" written at
            // length 5 gives 5 to 6. An empty value gives an end one below its start.
            span.end = static_cast<std::int64_t>(outputLength(output)) - 1;
            spans->append(span);
        }
    }
}

// Opens the described object, expands the template for it and lets the holder's destructor close
// it afterwards. A null template leaves output untouched.
void expandTemplateOf(const ACHAR* templateText, ACHAR** output, AcDbObjectId describedId,
                      OmShDescription* description, PlaceholderSpanArray* spans,
                      bool prefixOnlyWithCounts) {
    if (templateText == nullptr)
        return;
    ReachedObject reached;
    // The empty busy list makes every failed read open try the notification open, and erased
    // objects are accepted, so a description of an erased object can still be expanded.
    if (describedId.isNull() ||
        reachForRead(describedId, /*ofClass=*/nullptr, {}, &reached, /*openErased=*/true) !=
            Acad::eOk ||
        reached.object == nullptr) {
        // Without an object the raw template replaces the old output instead of being appended to
        // it, placeholders and leading blanks included. The old text is released with delete[], so
        // it must come from new[]; the null then makes appendText start afresh.
        delete[] * output;
        *output = nullptr;
        appendText(output, templateText);
        return;
    }
    expandTemplate(templateText, output, reached.object, description, spans, prefixOnlyWithCounts);
}
