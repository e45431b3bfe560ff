// The session generator: kinds of command weighed by what the drawing
// holds, their answers drawn from its entities.
#include "tests/sessions/SessionGenerator.h"

#include "tests/support/ScriptSession.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/DictionaryUtilities.h"
#include "core/UnitsAndInputs.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace omrc::sessions {

namespace {

// Writes the command lines of a fuzzed session one at a time, drawn from a seed and from what the
// drawing holds at that moment. lookAtDrawing reduces model space to handle picks and boxes; next
// scales the boxes to millimetres, then runs the front planned step or lets fresh choose a kind of
// command by weight. The writers reckon in millimetres and turn sizes into drawing units as they
// write them. A command that needs followers plans them as steps, which are given the drawing as
// it is when their turn comes. The outcome of a command has to be reported to ran before next is
// called again, since next clears the notes that ran would apply.
const std::wstring kPolyline = L"AcDbPolyline";
// These names are compared for equality with the class name lookAtDrawing records, so a derived
// class does not count as its base: a row is not found by asking for placements.
const std::wstring kFormworkCut = L"OmRcFormworkCut";
const std::wstring kFormwork = L"OmRcFormwork";
const std::wstring kPlacement = L"OmRcBarReference";
const std::wstring kRow = L"OmRcBarRowReference";
const std::wstring kVariableRow = L"OmRcBarRowVarReference";
const std::wstring kCutView = L"Miradex";
const std::wstring kBarCut = L"OmRcBarCut";
const std::wstring kRowCut = L"OmRcBarRowCut";
const std::wstring kSummary = L"Korvane";
const std::wstring kDescription = L"OmShBarDescription";

/// A section lies in a plane across the drawing's: its box has no width
/// in X or in Y.
bool isSection(const SeenEntity& entity) {
    // One flat direction is enough. A box from (2000,0) to (2000,500) is a section, one from (0,0)
    // to (4000,500) is not. The tolerance absorbs rounding in the box, and an entity without a box
    // is no section.
    return entity.hasBox && (entity.maxX - entity.minX < 1e-6 || entity.maxY - entity.minY < 1e-6);
}

/// Who holds an item number in the working drawing's bar dictionary.
enum class Holder { none, unplacedBar, placedBar };

// Asks the drawing itself and not the generator's items list, which is not rolled back when a bar
// is undone or another file is opened. A number without a definition has no holder; otherwise the
// first placement in model space that refers to the definition settles the answer.
Holder holderOf(int number) {
    AcDbObjectId definition;
    if (getDefinitionIdByNumber(number, &definition, L"OMRC_BAR_DICT") != Acad::eOk)
        return Holder::none;
    for (const AcDbObjectId id : test::modelSpaceIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        // An entity that does not open is passed over, so it cannot turn the answer into
        // placedBar.
        if (entity.openStatus() != Acad::eOk)
            continue;
        const OmRcBarReference* placement = OmRcBarReference::cast(entity.object());
        if (placement != nullptr && placement->getDefinitionId() == definition)
            return Holder::placedBar;
    }
    return Holder::unplacedBar;
}

} // namespace

// The entities come in the order modelSpaceIds gives them. entityOf and pickOf take the last one
// as the newest, so this order has to be kept.
std::vector<SeenEntity> lookAtDrawing() {
    std::vector<SeenEntity> seen;
    for (const AcDbObjectId id : test::modelSpaceIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk)
            continue;
        SeenEntity look;
        look.pick = test::handlePick(id);
        look.className = entity->isA()->name();
        AcDbExtents box;
        // Extents that were never filled have their minimum above their maximum, so the comparison
        // in x rejects an empty box even when the call reports success. The entity is still
        // listed, with hasBox unset, and can be picked by its handle.
        if (entity->getGeomExtents(box) == Acad::eOk && box.minPoint().x <= box.maxPoint().x) {
            look.hasBox = true;
            look.minX = box.minPoint().x;
            look.minY = box.minPoint().y;
            look.minZ = box.minPoint().z;
            look.maxX = box.maxPoint().x;
            look.maxY = box.maxPoint().y;
            look.maxZ = box.maxPoint().z;
        }
        seen.push_back(std::move(look));
    }
    return seen;
}

// The state moves on by a wrapping unsigned addition, so a seed gives the same numbers on each
// platform. A changed constant or shift changes what each seed draws, and with it the sessions the
// fixed seeds of the tests stand for.
uint64_t SessionRandom::next() {
    // splitmix64: small, fast, and the same everywhere.
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// Units and fractions draw from a stream of their own, so that the draws for them do not shift the
// sequence in random that chooses the commands and their whole sizes.
SessionGenerator::SessionGenerator(uint64_t seed) : random(seed), unitRandom(seed ^ 0x0A17CE5u) {
    // Five sessions in eight work in whole millimetres; the others in
    // metres or centimetres, with fractions of a millimetre one time in
    // two, or in millimetres with fractions.
    switch (unitRandom.below(8)) {
    case 0:
        perMetre = 1;
        isFractional = unitRandom.oneIn(2);
        break;
    case 1:
        perMetre = 100;
        isFractional = unitRandom.oneIn(2);
        break;
    case 2:
        isFractional = true;
        break;
    default:
        break;
    }
    // Most sessions in millimetres set their unit, as a user sets up a
    // drawing; the others always do.
    if (!random.oneIn(8) || perMetre != 1000) {
        // The condition above draws from random before it looks at perMetre, so the stream moves
        // on by the same draw whatever the unit. The planned pair makes the unit setting the start
        // of the session, before anything is drawn from fresh.
        const std::wstring units = L"OMRCUNITS " + std::to_wstring(static_cast<int>(perMetre));
        plan({[](const auto&) { return std::wstring(L"SETVAR MEASUREMENT 1"); },
              [=](const auto&) { return units; }});
    }
}

// Writes a size given in millimetres as the shortest decimal text in drawing units. With 100 units
// to the metre and fractions on, 12.5 becomes 125 tenths, two decimals and 125 * 100 / 10000 =
// "1.25"; with 1 unit to the metre it takes four decimals and gives "0.0125".
std::wstring SessionGenerator::length(double millimetres) const {
    // Whole millimetres need no decimals, so this common case is written as a plain integer.
    if (perMetre == 1000 && !isFractional)
        return std::to_wstring(std::lround(millimetres));
    // Tenths of a millimetre, or whole ones, in drawing units: as many
    // decimals as a tenth of a millimetre takes in them.
    const double tenths =
        isFractional ? std::round(millimetres * 10) : 10 * std::round(millimetres);
    const int decimals = 1 + static_cast<int>(std::lround(std::log10(1000 / perMetre)));
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, tenths * perMetre / 10000);
    std::wstring written = text;
    // There is at least one decimal, so the loop stops at the point at the latest and cannot eat
    // zeros of the whole part: "100.0" becomes "100." and then "100".
    while (written.back() == L'0')
        written.pop_back();
    if (written.back() == L'.')
        written.pop_back();
    // A tiny negative size rounds to minus zero, which prints as "-0.0" and is stripped to "-0";
    // it is written as a plain zero.
    return written == L"-0" ? L"0" : written;
}

// Gives the part of a millimetre to add to a whole size, from 0 to 0.9. In a session of whole
// sizes it returns before drawing anything.
double SessionGenerator::fraction() {
    if (!isFractional)
        return 0;
    // A half mostly, as a user types 12.5; now and then another tenth.
    return unitRandom.oneIn(2) ? 0.5 : static_cast<double>(unitRandom.below(10)) / 10;
}

// Scales a copy of the boxes so that the writers can use one set of distances in each unit: with 1
// unit to the metre a bound of 2.5 becomes 2500. Picks and class names stay as they are.
std::vector<SeenEntity> SessionGenerator::inMillimetres(std::vector<SeenEntity> drawing) const {
    const double factor = 1000 / perMetre;
    if (factor == 1)
        return drawing;
    for (SeenEntity& entity : drawing)
        for (double* bound :
             {&entity.minX, &entity.minY, &entity.minZ, &entity.maxX, &entity.maxY, &entity.maxZ})
            *bound *= factor;
    return drawing;
}

// Expects "x,y" in drawing units, the form pointNear gives; with 100 units to the metre "1.25,0"
// comes back as 12.5 and 0. A third coordinate would be ignored, as std::stod stops at the next
// comma. Text without numbers makes it throw.
std::pair<double, double> SessionGenerator::millimetresOf(const std::wstring& written) const {
    // Read back as written, so that a point moved from it moves from what
    // the command was given.
    const size_t comma = written.find(L',');
    const double factor = 1000 / perMetre;
    return {std::stod(written.substr(0, comma)) * factor,
            std::stod(written.substr(comma + 1)) * factor};
}

// Planned steps come before fresh draws. The notes of the command before are cleared here, so
// whatever ran has not applied by now is lost.
std::wstring SessionGenerator::next(const std::vector<SeenEntity>& seen) {
    const std::vector<SeenEntity> drawing = inMillimetres(seen);
    ++commands;
    notes.clear();
    if (!planned.empty()) {
        // The step is copied and taken off the queue before it runs, because it may plan steps of
        // its own and so change the queue while it is running.
        const Step step = planned.front();
        planned.pop_front();
        isPlanned = true;
        return step(drawing);
    }
    isPlanned = false;
    return fresh(drawing);
}

// Notes hold what the generator may believe only once the command has taken effect, such as an
// item number filed or a file saved. A refused planned step drops the steps left, which build on
// it. A refused fresh command leaves its planned followers in the queue, so they are still tried.
void SessionGenerator::ran(bool isRun) {
    if (isRun) {
        for (const Note& note : notes)
            note();
    } else if (isPlanned) {
        planned.clear();
    }
    notes.clear();
}

// Builds the table of kinds anew for each command, because the weights follow what the drawing
// holds now. The writers capture the drawing by reference, which is sound as the chosen one runs
// before this method returns.
std::wstring SessionGenerator::fresh(const std::vector<SeenEntity>& drawing) {
    const auto count = [&drawing](const std::wstring& className) {
        return std::count_if(drawing.begin(), drawing.end(),
                             [&](const SeenEntity& e) { return e.className == className; });
    };
    const long cuts = count(kFormworkCut);
    const long placements = count(kPlacement);
    const long rows = count(kRow);
    const long views = count(kCutView);
    const long barCuts = count(kBarCut) + count(kRowCut);
    const long summaries = count(kSummary);
    // In such an order even a kind of weight 0 can come up, for instance a row with nothing
    // placed. That is why the writers check for the entity they need and fall back on undo or
    // another command instead of relying on the weights.
    const bool odd = random.oneIn(8);

    // Each kind with its weight; odd orders weigh every kind alike.
    struct Kind {
        int weight;
        std::function<std::wstring()> write;
    };
    // Weights are high while something is still lacking and fall once it is there: a wall weighs
    // 40 until the first formwork cut exists and 2 after that. This builds a drawing early on and
    // leaves the rest of the session to edits.
    const std::vector<Kind> kinds = {
        {cuts == 0 ? 40 : 2, [&] { return wall(); }},
        {1, [&] { return cutOfCurves(drawing); }},
        {items.size() < 3 ? 12 : 4, [&] { return fileBar(); }},
        {items.empty() ? 0 : (placements < 4 ? 14 : 5), [&] { return place(drawing); }},
        {placements + rows == 0 ? 0 : 8, [&] { return row(drawing); }},
        {rows == 0 ? 0 : 4, [&] { return variableRow(drawing); }},
        {cuts == 0 ? 0 : 4, [&] { return section(drawing); }},
        {cuts == 0 ? 0 : 2, [&] { return currentFormwork(drawing); }},
        {cuts < 2 ? 0 : (views == 0 ? 8 : 3), [&] { return cutView(drawing); }},
        {views == 0 ? 0 : 4, [&] { return viewOfView(drawing); }},
        {barCuts == 0 ? 0 : 5, [&] { return description(drawing); }},
        {views == 0 ? 0 : 3, [&] { return scheme(drawing); }},
        // A summary soon once a bar is placed, so that most sessions edit one.
        {items.empty() ? 0 : (placedItems.empty() ? 1 : (summaries == 0 ? 10 : 5)),
         [&] { return extract(drawing); }},
        {summaries == 0 ? 0 : 3, [&] { return summaryEdit(drawing); }},
        {drawing.empty() ? 0 : 9, [&] { return grip(drawing); }},
        {drawing.empty() ? 0 : 4, [&] { return stretch(drawing); }},
        {drawing.empty() ? 0 : 12, [&] { return hostEdit(drawing); }},
        {2, [&] { return settings(); }},
        {6, [&] { return undo(); }},
        {3, [&] { return file(); }},
        {2, [&] { return plainCurve(); }},
        {2, [&] { return view(); }},
        {1, [&] { return module(); }},
        {1, [&] { return picture(); }},
        {summaries == 0 ? 0 : 6, [&] { return summaryTool(drawing); }},
        {placements + rows == 0 ? 0 : 4, [&] { return itemTool(drawing); }},
        {views == 0 ? 0 : (barCuts == 0 ? 2 : 5), [&] { return viewDrawing(drawing); }},
        {drawing.empty() ? 0 : (placements > 0 && !isOwnerLost ? 6 : 2),
         [&] { return editedFile(drawing); }},
    };
    int total = 0;
    for (const Kind& kind : kinds)
        total += odd ? 1 : kind.weight;
    // The draw is a position along the weights laid end to end. With weights 40, 1 and 12 a draw
    // of 39 falls to the first kind, 40 to the second and 41 to the third. Kinds of weight 0 take
    // up no room and are passed over.
    int chosen = random.between(0, total - 1);
    for (const Kind& kind : kinds) {
        chosen -= odd ? 1 : kind.weight;
        if (chosen < 0)
            return kind.write();
    }
    // Not reached, since a draw below the total goes negative at the last kind at the latest; it
    // gives the function a value on each path.
    return undo();
}

// The number is taken when the line is written, so a refused wall uses up its place and its name
// too. It is copied into the steps, as elements may have moved on by the time they run.
std::wstring SessionGenerator::wall() {
    // A wall's elevation at a place of its own, made a formwork cut and
    // then an element, as three commands; now and then the element waits.
    const int number = ++elements;
    // Places lie 8000 apart, while a start is shifted by at most 400 and a width is at most 6000,
    // fractions aside. The first wall therefore ends by about 6400, clear of the second, which
    // starts at 8000 or later.
    const double x = (number - 1) * 8000 + random.between(0, 400) + fraction();
    const double y = random.between(-300, 300) + fraction();
    const double width = random.between(20, 60) * 100 + fraction();
    const double height = random.between(3, 8) * 100 + fraction();
    const std::wstring name = L"W" + std::to_wstring(number);
    const int type = random.oneIn(5) ? 0 : 1;
    const double depth = random.between(2, 6) * 50 + fraction();
    // Each follower takes the last entity as its input: the cut takes the polyline, the formwork
    // takes the cut. They depend on running right after one another.
    plan({[=](const auto&) { return L"OMRCCUT " + name + L" " + std::to_wstring(type) + L" L"; }});
    if (!random.oneIn(6))
        plan({[=, this](const auto&) {
            return L"OMRCFORMWORK " + length(depth) + L" " + name + L" L";
        }});
    return L"PLINE " + point(x, y) + L" " + point(x + width, y) + L" " +
           point(x + width, y + height) + L" " + point(x, y + height) + L" Close";
}

// Each cut is named after the running number of its own command, which next raises every time, so
// two cuts made here do not share a name.
std::wstring SessionGenerator::cutOfCurves(const std::vector<SeenEntity>& drawing) {
    // Curves already drawn made a cut, or a line and an arc drawn for it.
    if (const auto curve = pickOf(drawing, {kPolyline, L"AcDbLine", L"AcDbArc"});
        curve && random.oneIn(2))
        return L"OMRCCUT C" + std::to_wstring(commands) + L" " +
               std::to_wstring(random.between(0, 3)) + L" [" + *curve + L"]";
    const double x = random.between(0, 30) * 100 + fraction();
    const double y = random.between(-20, -5) * 100 + fraction();
    // The lines form a U open at the top, and this arc closes it from (x, y) over (x + 150, y +
    // 150) to (x + 300, y). The cut then picks the outline at two points on it: the lower left
    // corner and the top of the arc.
    plan({[=, this](const auto&) {
              return L"ARC " + point(x, y) + L" " + point(x + 150, y + 150) + L" " +
                     point(x + 300, y);
          },
          [=, this](const auto&) {
              return L"OMRCCUT C" + std::to_wstring(commands) + L" 1 [" + point(x, y - 200) + L" " +
                     point(x + 150, y + 150) + L"]";
          }});
    return L"LINE " + point(x, y) + L" " + point(x, y - 200) + L" " + point(x + 300, y - 200) +
           L" " + point(x + 300, y) + L" \"\"";
}

// Files a bar under an item number and appends the answers for the questions that filing is
// expected to raise, in the order they come: first the clash, then the box for a bar too long.
std::wstring SessionGenerator::fileBar() {
    const int diameters[] = {8, 10, 12, 16, 20};
    const double diameter = diameters[random.below(5)] + fraction();
    // One time in eight a number already filed is used again, to bring up the clash on purpose.
    // The clash answers still go by holderOf, because an undo may have freed the number since.
    const bool reuse = !items.empty() && random.oneIn(8);
    const int number = reuse ? items[random.below(items.size())] : nextItem;
    const std::wstring head = length(diameter) + L" " + std::to_wstring(number) + L" ";
    // Runs only if the command does, so a refused bar does not enter items. A number used again is
    // not listed twice, and nextItem stays above each number filed.
    notes.push_back([this, number] {
        if (std::find(items.begin(), items.end(), number) == items.end())
            items.push_back(number);
        nextItem = std::max(nextItem, number + 1);
    });
    double along = random.between(5, 50) * 100;
    const double leg = random.between(1, 8) * 50 + fraction();
    // A number held already opens a clash dialog, asked before a bar too
    // long asks its message box; the box comes only when the clash frees the
    // number. Each is answered one of the ways it takes, or left unanswered.
    // The dialog is the one the drawing's holder of the number opens, so
    // that no answer is left over for a question that is not asked.
    std::wstring after;
    bool goesOn = true;
    switch (holderOf(number)) {
    case Holder::unplacedBar: {
        // WarningDlg: 6 (or 1) replaces the older bar, anything else keeps it.
        const wchar_t* answers[] = {L"", L" 6", L" 7", L" 1", L" 0"};
        const size_t chosen = random.below(5);
        after = answers[chosen];
        // Positions 1 and 3 are the answers 6 and 1, after which filing goes on and may ask the
        // next question. These indices have to follow the order of the array.
        goesOn = chosen == 1 || chosen == 3;
        break;
    }
    case Holder::placedBar: {
        // BarWarningDlg: 1 renumbers the placed bar, 17 or none gives up.
        const wchar_t* answers[] = {L"", L" 1", L" 17", L" 0"};
        const size_t chosen = random.below(4);
        after = answers[chosen];
        goesOn = chosen == 1;
        break;
    }
    case Holder::none:
        break;
    }
    // Until a session has given a bar too long up, one bar in two is too
    // long and its box answered No: most sessions ask it so once.
    const bool isLong = random.oneIn(isLongGivenUp ? 8 : 2);
    // The long lengths run from 12100 to 20000 in steps of 100, which makes 80 of them. The loop
    // draws until it meets one not used in this session; once all 80 are used, the size test ends
    // it and a length repeats, where it would otherwise not come to an end.
    if (isLong) {
        // A shape of its own, so that no equal bar answers in place of the box.
        do
            along = random.between(121, 200) * 100;
        while (!longLengths.insert(along).second && longLengths.size() < 80);
        // The box comes only when the bar is too long in the units the
        // drawing has now: OMRCUNITS may have set smaller ones than the
        // session's, in which the bar reads shorter.
        if (goesOn && perMetre >= UnitsAndInputs().sizeFactor() * (1 - 1e-9)) {
            after += isLongGivenUp ? boxAnswer({L"Yes", L"No"}) : L" No";
            // Set as the line is written and not through a note, so it holds even when the command
            // is refused.
            isLongGivenUp = true;
        }
    }
    // Added after the length went into longLengths, so that the set compares whole lengths and its
    // count of 80 stays right.
    along += fraction();
    // A ring and a stirrup are never too long.
    switch (isLong ? 2 + random.below(3) : random.below(5)) {
    case 0:
        return L"OMRCRING " + head + length(random.between(2, 8) * 100 + fraction()) + after;
    case 1:
        // A closed stirrup.
        return L"OMRCBAR " + head + L"0,0 " + point(leg, 0) + L" " + point(leg, 2 * leg) + L" " +
               point(0, 2 * leg) + L" 0,0 \"\"" + after;
    case 2:
        // An L-bar.
        return L"OMRCBAR " + head + point(0, leg) + L" 0,0 " + point(along, 0) + L" \"\"" + after;
    case 3:
        // A U-bar.
        return L"OMRCBAR " + head + point(0, leg) + L" 0,0 " + point(along, 0) + L" " +
               point(along, leg) + L" \"\"" + after;
    default:
        return L"OMRCBAR " + head + L"0,0 " + point(along, 0) + L" \"\"" + after;
    }
}

// Writes an item number, an insertion point and a second point that gives the direction of the
// bar.
std::wstring SessionGenerator::place(const std::vector<SeenEntity>& drawing) {
    // Into the latest cut, mostly inside its box; now and then across it or
    // behind the drawing's plane.
    const SeenEntity* cut = nullptr;
    for (const SeenEntity& entity : drawing)
        if (entity.className == kFormworkCut && entity.hasBox && !isSection(entity))
            cut = &entity;
    double x = random.between(0, 40) * 100 + fraction();
    double y = random.between(0, 5) * 100 + fraction();
    if (cut != nullptr && !random.oneIn(6)) {
        // The point falls in the left half of the cut. For a width of 4000 the draw is 0 to 1999,
        // so x lies 50 to 2049 from the left edge. The lower bound of 1 keeps the draw from being
        // asked for a number below zero choices.
        x = cut->minX + 50 +
            static_cast<double>(
                random.below(static_cast<size_t>(std::max(1.0, (cut->maxX - cut->minX) / 2))));
        y = cut->minY + 50;
        if (random.oneIn(2))
            y = cut->maxY - 50;
    }
    std::wstring origin = point(x, y);
    if (random.oneIn(4))
        origin += L"," + length(-random.between(1, 5) * 50);
    // The second point lies one unit step from the first, to the right, up, left, down or aslant.
    const double angles[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}};
    const auto& turn = angles[random.below(5)];
    std::wstring along = point(x + turn[0], y + turn[1]);
    // Two different commas mean that the origin has a depth. The depth is copied to the second
    // point, so "100,50,-150" gives the second point ",-150" as well and the bar stays parallel to
    // the drawing's plane.
    if (origin.find(L',') != origin.rfind(L','))
        along += origin.substr(origin.rfind(L','));
    const int placed = item();
    notes.push_back([this, placed] { placedItems.push_back(placed); });
    return L"OMRCPLACE " + std::to_wstring(placed) + L" " + origin + L" " + along;
}

// Takes two commands: the path is returned now and the row that follows it is planned. The random
// answers are drawn here, while the pick of the path has to wait until the path exists.
std::wstring SessionGenerator::row(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* placed = entityOf(drawing, {kPlacement, kRow});
    if (placed == nullptr)
        return undo();
    // The handle is copied because the entity pointer refers to this call's drawing, which is gone
    // by the time the planned step runs.
    const std::wstring placement = placed->pick;
    // The path: along the bar's place, straight, bent or an arc.
    const double x = placed->hasBox ? placed->minX : 0;
    const double y = placed->hasBox ? placed->minY + random.between(-2, 4) * 50 : 0;
    const double along = random.between(6, 40) * 100 + fraction();
    std::wstring path;
    switch (random.below(4)) {
    case 0:
        path = L"PLINE " + point(x, y) + L" Arc " + point(x + along / 2, y - along / 4) + L" " +
               point(x + along, y) + L" \"\"";
        break;
    case 1:
        path = L"PLINE " + point(x, y) + L" " + point(x, y + along / 2) + L" " +
               point(x + along / 2, y + along / 2) + L" \"\"";
        break;
    case 2:
        path = L"PLINE " + point(x, y) + L" " + point(x, y + along) + L" \"\"";
        break;
    default:
        path = L"PLINE " + point(x, y) + L" " + point(x + along, y) + L" \"\"";
        break;
    }
    // Offsets, the turn of the bars, hiding and the groups, as the row's
    // prompts ask them; the groups fit the path.
    std::wstring answers = L" " + length(random.between(0, 2) * 25 + fraction()) + L" " +
                           length(random.between(0, 2) * 25 + fraction()) + L" ";
    if (random.oneIn(4))
        answers += L"Fixed " + std::to_wstring(random.between(-2, 9) * 40) + L" ";
    answers += std::to_wstring(random.between(0, 4)) + L" " +
               (random.oneIn(3) ? L"1 " + length(random.between(0, 3) * 20 + fraction()) + L" "
                                : std::wstring(L"0 0 "));
    const int groups = random.oneIn(3) ? random.between(2, 3) : 1;
    for (int group = 0; group < groups; ++group) {
        const int count = random.between(1, 8);
        // Keeps the groups within the path. For a path of 2000, two groups and 4 bars it gives
        // 2000 / 9 = 222, rounded down to 200, so the group takes 800 of its 1000. The integer
        // divisions do the rounding to steps of 25, and 25 is the least spacing.
        const int spacing = std::max(25, static_cast<int>(along) / (count * groups + 1) / 25 * 25);
        answers += std::to_wstring(count) + L" " + length(spacing + fraction()) + L" ";
    }
    answers += L"\"\"";
    // The path is the polyline just drawn: picked by its handle.
    plan({[=, this](const auto& now) {
        return L"OMRCROW " + placement + L" " + pickOf(now, {kPolyline}, true).value_or(L"L") +
               answers;
    }});
    return path;
}

// A row is varied either with no guide, one time in four, or along a guide polyline drawn first
// and picked by the planned step. With two led segments both name the same guide.
std::wstring SessionGenerator::variableRow(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* row = entityOf(drawing, {kRow});
    if (row == nullptr)
        return undo();
    const std::wstring pick = row->pick;
    if (random.oneIn(4))
        return L"OMRCVARROW " + pick + L" \"\"";
    // A guide across the row's bars, beyond their ends, leading one or two
    // of the bars' segments.
    const double y = row->maxY + random.between(1, 4) * 50;
    const double rise = random.between(-3, 3) * 50;
    const int guides = random.oneIn(3) ? 2 : 1;
    std::vector<std::pair<int, int>> led;
    for (int guide = 0; guide < guides; ++guide)
        led.emplace_back(random.between(0, 2), random.between(0, 1));
    plan({[=, this](const auto& now) {
        const std::wstring guide = pickOf(now, {kPolyline}, true).value_or(L"L");
        std::wstring answers;
        for (const auto& [segment, end] : led)
            answers += L" " + std::to_wstring(segment) + L" " + guide + L" " + std::to_wstring(end);
        return L"OMRCVARROW " + pick + answers + L" \"\"";
    }});
    return L"PLINE " + point(row->minX - 100, y) + L" " + point(row->maxX + 100, y + rise) +
           L" \"\"";
}

// Takes the first formwork cut that is not itself a section, and lets each later one replace it
// one time in three: of two cuts the second is used in a third of the cases. The line runs 100
// past the box on both sides.
std::wstring SessionGenerator::section(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* cut = nullptr;
    for (const SeenEntity& entity : drawing)
        if (entity.className == kFormworkCut && entity.hasBox && !isSection(entity) &&
            (cut == nullptr || random.oneIn(3)))
            cut = &entity;
    // With no cut to go through, the command is still given, at a place of no meaning, and has to
    // cope with that.
    if (cut == nullptr)
        return L"OMRCSECTION " + point(0, 0) + L" " + point(0, 100);
    const double x = cut->minX + (cut->maxX - cut->minX) * random.between(1, 9) / 10;
    if (random.oneIn(4)) {
        // Along the element instead of across it.
        const double y = cut->minY + (cut->maxY - cut->minY) * random.between(2, 8) / 10;
        return L"OMRCSECTION " + point(cut->minX - 100, y) + L" " + point(cut->maxX + 100, y);
    }
    return L"OMRCSECTION " + point(x, cut->minY - 100) + L" " + point(x, cut->maxY + 100);
}

// Bars are placed by points in the plane of the actual formwork, so the small coordinates of the
// planned placement are meant for the section's own plane, not for the world. If that placement is
// refused, ran drops the two steps that would turn the view back.
std::wstring SessionGenerator::currentFormwork(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* chosen = entityOf(drawing, {kFormwork, kFormworkCut});
    if (chosen == nullptr)
        return undo();
    if (chosen->className == kFormworkCut && isSection(*chosen) && !items.empty()) {
        // Made actual, the section takes a bar standing across the element,
        // then the user turns back to the world.
        const int placed = item();
        plan({[=, this](const auto&) {
                  return L"OMRCPLACE " + std::to_wstring(placed) + L" " + point(38, 38) + L" " +
                         point(39, 38);
              },
              [](const auto&) { return std::wstring(L"UCS W"); },
              [](const auto&) { return std::wstring(L"PLAN W"); }});
    }
    return L"OMRCCURRENTFORMWORK [" + chosen->pick + L"]";
}

// Prefers sections, with any other formwork cut let in one time in four. When none is let in, it
// makes a section instead, which a later cut view can use.
std::wstring SessionGenerator::cutView(const std::vector<SeenEntity>& drawing) {
    std::vector<const SeenEntity*> sections;
    for (const SeenEntity& entity : drawing)
        if (entity.className == kFormworkCut && (isSection(entity) || random.oneIn(4)))
            sections.push_back(&entity);
    if (sections.empty())
        return section(drawing);
    const SeenEntity& cut = *sections[random.below(sections.size())];
    // Letters start again at A after 26 views. The counter moves as the line is written, so a
    // refused view uses up its letter.
    const std::wstring name(1, static_cast<wchar_t>(L'A' + views++ % 26));
    const double x = random.between(0, 30) * 500 + fraction();
    // From 2500 to 6500 below the origin, which is clear of the walls, as they start no lower than
    // about 300 below it.
    const double y = -2500 - random.between(0, 8) * 500 + fraction();
    std::wstring cuts = cut.pick;
    if (random.oneIn(5))
        if (const auto other = pickOf(drawing, {kFormworkCut}))
            cuts += L" " + *other;
    return L"OMRCMAKECUTVIEW scale=1 sectionName=" + name +
           L" titleShown=1 scaleTextShown=1 titlePrefix=Section \"titleBody=" + name + L" - " +
           name + L"\" titleTextHeight=" + length(50) + L" !GenCutView " + cuts + L" \"\" " +
           point(x, y) + L" " + std::to_wstring(random.oneIn(4) ? 90 : 0) + L" " +
           point(x, y - 800) + L" 0 0";
}

// Cuts an existing view by a vertical line at 20 to 80 percent of its width. The third point lies
// left or right of the view and so gives the side to look to. A view without a box cannot be cut
// so, and cutView takes over.
std::wstring SessionGenerator::viewOfView(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* view = entityOf(drawing, {kCutView});
    if (view == nullptr || !view->hasBox)
        return cutView(drawing);
    const std::wstring name(1, static_cast<wchar_t>(L'A' + views++ % 26));
    const double x = view->minX + (view->maxX - view->minX) * random.between(2, 8) / 10;
    const double depth = random.oneIn(2) ? view->minX - 50 : view->maxX + 50;
    const double middle = (view->minY + view->maxY) / 2;
    const double at = random.between(0, 30) * 500;
    const double below = -6000 - random.between(0, 6) * 500;
    return L"OMRCMAKECUTVIEW " + point(x, view->maxY + 50) + L" " + point(x, view->minY - 50) +
           L" " + point(depth, middle) + L" sectionName=" + name +
           L" titleShown=1 titlePrefix=Section \"titleBody=" + name + L" - " + name +
           L"\" titleTextHeight=" + length(50) + L" labelTextHeight=" + length(50) + L" 1 " +
           point(at, below) + L" 0 " + point(at, below - 700) + L" 0";
}

// One time in four the cut is picked at the middle of its box instead of by its handle, which may
// hit another entity or nothing.
std::wstring SessionGenerator::description(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* cut = entityOf(drawing, {kBarCut, kRowCut});
    if (cut == nullptr)
        return undo();
    const std::wstring pick = random.oneIn(4) && cut->hasBox
                                  ? point((cut->minX + cut->maxX) / 2, (cut->minY + cut->maxY) / 2)
                                  : cut->pick;
    return L"OMRCBDESC " + pick + L" " + pointNear(*cut);
}

// Fields are written before the dialog's answer, since the answer closes the dialog they belong
// to.
std::wstring SessionGenerator::scheme(const std::vector<SeenEntity>& drawing) {
    const auto view = pickOf(drawing, {kCutView});
    if (!view)
        return undo();
    // The views, now and then an angle typed first; the elements chosen
    // one by one, or the views alone; a few settings of the dialog.
    std::wstring line = L"OMRCBARSCHEME ";
    if (random.oneIn(4))
        line += std::to_wstring(random.between(-4, 8) * 15) + L" ";
    line += L"[" + *view + L"]";
    const int scope = random.oneIn(4) ? random.between(0, 2) : 1;
    line += L" scope=" + std::to_wstring(scope);
    if (scope != 2 && !random.oneIn(5)) {
        line += L" formworkChoice=1";
        // Flags are written for at most three elements, counted by the walls drawn so far. An
        // element that was refused or undone is counted too, so a flag may name one that the
        // drawing lacks.
        for (int element = 0; element < std::min(elements, 3); ++element)
            line += L" \"formworkFlags[" + std::to_wstring(element) + L"]=" +
                    std::to_wstring(random.between(0, 1)) + L"\"";
    }
    line += summaryFields();
    return line + dialogAnswer();
}

// Items count as placed once a placement ran, and an undo does not take them off that list, so the
// command may still meet an item without a placement.
std::wstring SessionGenerator::extract(const std::vector<SeenEntity>&) {
    const double x = random.between(0, 20) * 500 + fraction();
    const double y = 2000 + random.between(0, 6) * 500 + fraction();
    // Mostly an item placed: an item never placed has no summary to make.
    const int chosen = placedItems.empty() || random.oneIn(6)
                           ? item()
                           : placedItems[random.below(placedItems.size())];
    return L"OMRCEXTRACTBAR " + std::to_wstring(chosen) + L" " + point(x, y) + L" " +
           point(x + 300, y - 200) + L" " + (random.oneIn(2) ? L"0" : L"\"\"") + L" \"\"";
}

std::wstring SessionGenerator::summaryEdit(const std::vector<SeenEntity>& drawing) {
    const auto summary = pickOf(drawing, {kSummary});
    if (!summary)
        return undo();
    // The summary's own dialog comes up most, once each kind has come up.
    const size_t drawn = random.below(6);
    // The first three edits of a session go through kinds 0, 1 and 2 in turn, whatever was drawn;
    // after that half the draws fall on 0, 4 or 5. The draw is made before the choice, so random
    // moves on alike in both cases.
    switch (summaryEdits < 3 ? std::array<size_t, 3>{0, 1, 2}[summaryEdits++] : drawn) {
    case 0:
    case 4:
    case 5:
        return L"OMRCEDITSUMMARY [" + *summary + L"] textHeight=0.00" +
               std::to_wstring(random.between(2, 5)) + summaryFields() + dialogAnswer();
    case 1: {
        const wchar_t* angles[] = {L"\"\"", L"Remove", L"30", L"-45", L"90", L"360"};
        return L"OMRCOBLIQUEDESC [" + *summary + L"] " +
               (random.oneIn(2) ? std::to_wstring(random.between(0, 8) * 15)
                                : std::wstring(angles[random.below(6)]));
    }
    case 2:
        // The second summary is drawn on its own and may be the first one again, which gives the
        // command a selection that names one entity twice.
        if (const auto other = pickOf(drawing, {kSummary}))
            return L"OMRCSUMMARYALIGN [" + *summary + L" " + *other + L"] " +
                   (random.oneIn(2) ? std::wstring(L"\"\"")
                                    : std::to_wstring(random.between(-4, 4) * 45));
        return undo();
    default:
        return L"OMRCEDITCUTVIEW [" + pickOf(drawing, {kCutView}).value_or(*summary) +
               L"] barCutDrawMode=" +
               (random.oneIn(10) ? hostileValue() : std::to_wstring(random.between(0, 1))) +
               dialogAnswer();
    }
}

// Half the draws hide texts, a quarter edit the stirrup opening and a quarter go on to
// summaryEdit.
std::wstring SessionGenerator::summaryTool(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* summary = entityOf(drawing, {kSummary});
    if (summary == nullptr)
        return undo();
    switch (random.below(4)) {
    case 0:
    case 1: {
        // Texts of the figure picked inside its box, to hide.
        std::wstring line = L"OMRCSCHEMEDESC " + summary->pick;
        for (int text = random.between(0, 2); text > 0; --text)
            line += L" " + pointNear(*summary);
        return line + L" \"\"";
    }
    case 2: {
        std::wstring line = L"OMRCSTIRRUPOPENING " + summary->pick + L" " +
                            (random.oneIn(2) ? std::wstring(L"\"\"") : pointNear(*summary)) +
                            L" enabled=" + std::to_wstring(random.between(0, 1));
        if (random.oneIn(2))
            line += L" firstSideCount=" + std::to_wstring(random.between(0, 3));
        if (random.oneIn(2))
            line += L" firstSideAngle=" +
                    (random.oneIn(6) ? hostileValue()
                                     : std::to_wstring(random.between(-3, 6) * 0.2617994));
        return line + dialogAnswer();
    }
    default:
        return summaryEdit(drawing);
    }
}

// Either moves one or two chosen placements to another item, or replaces one item by another
// throughout. Both numbers come from item, so they may be equal or not filed at all.
std::wstring SessionGenerator::itemTool(const std::vector<SeenEntity>& drawing) {
    if (random.oneIn(2)) {
        const auto placed = pickOf(drawing, {kPlacement, kRow, kVariableRow});
        if (!placed)
            return undo();
        std::wstring line = L"OMRCITEMRELAYING [" + *placed;
        if (random.oneIn(3))
            if (const auto other = pickOf(drawing, {kPlacement, kRow}))
                line += L" " + *other;
        const std::wstring target = random.oneIn(8) ? hostileValue() : std::to_wstring(item());
        return line + L"] \"\" target=" + target + dialogAnswer();
    }
    return L"OMRCREPLACEALL " + std::to_wstring(item()) + L" " + std::to_wstring(item()) +
           dialogAnswer();
}

std::wstring SessionGenerator::viewDrawing(const std::vector<SeenEntity>& drawing) {
    // The view's dialog, or bar cuts hidden and the hiding taken back in
    // the modeless dialog.
    const auto cut = pickOf(drawing, {kBarCut, kRowCut});
    // The point 0,0 stands in as a pick for a drawing without a view, which an odd order can bring
    // here.
    if (!cut || random.oneIn(4))
        return L"OMRCEDITCUTVIEW [" + pickOf(drawing, {kCutView}).value_or(L"0,0") +
               L"] barCutDrawMode=" +
               (random.oneIn(10) ? hostileValue() : std::to_wstring(random.between(0, 1))) +
               dialogAnswer();
    std::wstring line = L"OMRCEDITCUTVIEWDRAWING " + *cut;
    if (random.oneIn(3))
        if (const auto other = pickOf(drawing, {kBarCut, kRowCut}); other && *other != *cut)
            line += L" " + *other;
    line += L" \"\"";
    // Up to three presses, and an undo may come first, so the dialog is also asked to take back a
    // hiding when nothing was hidden.
    for (int press = random.between(0, 3); press > 0; --press)
        line += random.oneIn(3) ? L" !undo" : L" !hide";
    return line + L" !exit";
}

// Draws curves that belong to no element, so that later picks also meet plain entities.
std::wstring SessionGenerator::plainCurve() {
    const double x = random.between(0, 40) * 100 + fraction();
    const double y = random.between(-30, 20) * 100 + fraction();
    switch (random.below(4)) {
    case 0:
        return L"CIRCLE " + point(x, y) + L" " + length(random.between(1, 20) * 25 + fraction());
    case 1:
        return L"ELLIPSE " + point(x, y) + L" " + point(x + random.between(1, 10) * 100, y) + L" " +
               length(random.between(1, 10) * 20 + fraction());
    case 2:
        return L"ARC " + point(x, y) + L" " + point(x + 200, y + random.between(1, 4) * 50) + L" " +
               point(x + 400, y);
    default:
        return L"LINE " + point(x, y) + L" " + point(x + random.between(-10, 10) * 100, y + 300) +
               L" \"\"";
    }
}

// The planned command is drawn by fresh when its turn comes, from the drawing as it is then. If it
// is refused, the return to the world's UCS is dropped with the rest of the plan and the session
// goes on in the UCS it has.
std::wstring SessionGenerator::view() {
    // A UCS other than the world's is mostly left again after a command
    // typed in it.
    if (random.oneIn(2))
        plan({[this](const auto& now) { return fresh(now); },
              [](const auto&) { return std::wstring(L"UCS World"); }});
    switch (random.below(7)) {
    case 0:
        return L"UCS World";
    case 1:
        return L"UCS Origin " + point(random.between(-10, 10) * 100, random.between(-10, 10) * 100);
    case 2:
        return L"UCS Z " + std::to_wstring(random.between(-2, 2) * 45);
    case 3:
        return L"UCS Previous";
    case 4:
        // Three points with depths. The second lies one millimetre below the drawing's plane,
        // which tilts the new system out of it.
        return L"UCS " + point(random.between(0, 40) * 100, 0) + L",0 " +
               point(random.between(0, 40) * 100, 0) + L"," + length(-1) + L" " +
               point(random.between(0, 40) * 100, 1) + L",0";
    case 5: {
        const wchar_t* answers[] = {L"\"\"", L"Current", L"World"};
        return L"PLAN " + std::wstring(answers[random.below(3)]);
    }
    default:
        return L"VPOINT " + std::wstring(random.oneIn(2) ? L"0,-1,0" : L"1,-1,1");
    }
}

// The load is planned before the unload is known to have run. As the unload is a fresh command,
// its refusal leaves the load in the queue, where it meets a module that is still loaded.
std::wstring SessionGenerator::module() {
    // A module unloaded is loaded again at once, as a user would.
    const wchar_t* modules[] = {L"Miradex.arx", L"OmShDescription.arx", L"Korvane.arx"};
    const std::wstring name = modules[random.below(3)];
    if (random.oneIn(3))
        return L"ARX Load " + name;
    plan({[=](const auto&) { return L"ARX Load " + name; }});
    return L"ARX Unload " + name;
}

std::wstring SessionGenerator::picture() {
    switch (random.below(3)) {
    case 0:
        return L"REGEN";
    case 1:
        return L"SVGOUT p" + std::to_wstring(commands) + L".svg";
    default:
        return L"SETQ POINTSONCUT " +
               std::wstring(random.oneIn(3) ? L"nil" : (random.oneIn(2) ? L"T" : L"3"));
    }
}

// Plans two followers, the edit and the opening. If the edit is refused, for instance because it
// finds nothing to change, ran drops the opening too.
std::wstring SessionGenerator::editedFile(const std::vector<SeenEntity>& drawing) {
    // Saved as DXF, edited as another program edits the file (a record
    // deleted, a value changed, a handle reference turned elsewhere or to
    // no record), and opened. A session's first such file once a bar is
    // placed loses the placement's owner.
    const std::wstring name = L"e" + std::to_wstring(++files) + L".dxf";
    const SeenEntity* placement = entityOf(drawing, {kPlacement});
    const bool losesOwner = placement != nullptr && !isOwnerLost;
    isOwnerLost = isOwnerLost || losesOwner;
    const SeenEntity* entity = losesOwner ? placement : entityOf(drawing, {});
    // A pick such as "h:2C" is cut down to the handle "2C" after its colon, which the edit takes
    // as the record's name. A third of the edits outside the owner case give a number after "#"
    // instead, so records of no picked entity are reached too.
    std::wstring record = entity != nullptr && (losesOwner || !random.oneIn(3))
                              ? entity->pick.substr(entity->pick.find(L':') + 1)
                              : L"#" + std::to_wstring(random.between(0, 200));
    // The value edit is listed twice and so comes up in two draws of five. The bound of the draw
    // below has to match the length of this list.
    const wchar_t* edits[] = {L"erase", L"value", L"value", L"handle", L"lose"};
    const std::wstring edit = losesOwner ? L"lose" : edits[random.below(5)];
    const int which = losesOwner ? 0 : random.between(0, 12);
    plan({[=](const auto&) {
              return L"EDITDXF " + name + L" " + edit + L" " + record + L" " +
                     std::to_wstring(which);
          },
          [=](const auto&) { return L"OPEN Dxf " + name; }});
    return L"SAVEAS Dxf " + name;
}

// The answer carries its leading space, so a caller can append it as it is, and an empty result
// leaves the line without an answer. With two buttons the draw is 0 to 2, and 2 means none.
std::wstring SessionGenerator::boxAnswer(const std::vector<std::wstring>& buttons) {
    // Each button, or none.
    const size_t chosen = random.below(buttons.size() + 1);
    return chosen == buttons.size() ? std::wstring() : L" " + buttons[chosen];
}

// Five draws in eight give 1; the other three give 0, no answer, or a number from 2 to 7.
std::wstring SessionGenerator::dialogAnswer() {
    // Mostly confirmed; now and then cancelled, another answer or none.
    switch (random.below(8)) {
    case 0:
        return L" 0";
    case 1:
        return L"";
    case 2:
        return L" " + std::to_wstring(random.between(2, 7));
    default:
        return L" 1";
    }
}

// Gives text that a number field has to refuse or bear: very large, tiny, negative, not finite or
// no number at all, and one time in eleven a run of 300 digits.
std::wstring SessionGenerator::hostileValue() {
    const wchar_t* values[] = {L"1e200", L"-1e149", L"1e16", L"-5",   L"0",
                               L"nan",   L"inf",    L"abc",  L"-0.0", L"1e-300"};
    if (random.oneIn(11))
        return std::wstring(300, L'7');
    return values[random.below(10)];
}

// Adds nothing two times in three. The two fields are drawn separately, so one line can set a
// field twice with different values.
std::wstring SessionGenerator::summaryFields() {
    // A few fields of the summary dialog, now and then given a value no
    // user means (huge, negative, zero, not finite, long, a word).
    const wchar_t* numbers[] = {L"gapRatio",      L"rowAngle",        L"viewAzimuth",
                                L"viewElevation", L"textWidthFactor", L"descriptionAngle",
                                L"colourIndex",   L"textHeight"};
    std::wstring fields;
    for (int field = random.oneIn(3) ? random.between(1, 2) : 0; field > 0; --field) {
        const std::wstring name = numbers[random.below(8)];
        std::wstring value;
        if (random.oneIn(3))
            value = hostileValue();
        else if (name == L"textHeight")
            value = L"0.00" + std::to_wstring(random.between(2, 5));
        else if (name == L"colourIndex")
            value = std::to_wstring(random.between(1, 7));
        else if (name == L"gapRatio" || name == L"textWidthFactor")
            value = L"0." + std::to_wstring(random.between(5, 9));
        else
            value = std::to_wstring(random.between(-2, 6) * 15);
        fields += L" " + name + L"=" + value;
    }
    if (random.oneIn(8))
        fields += random.oneIn(2) ? L" \"mainLabelTemplate=&N&P&S&D1/&L4 - &T ks\""
                                  : L" mainLabelTemplate=" + hostileValue();
    return fields;
}

// Picks a grip by its index from 0 to 3 without asking how many the entity has, then drags it by
// at most 300 across and 200 up or down. A drag of zero can come up too.
std::wstring SessionGenerator::grip(const std::vector<SeenEntity>& drawing) {
    // Once the drawing has a view, mostly what a view shows or holds.
    const bool hasView = std::any_of(drawing.begin(), drawing.end(),
                                     [](const SeenEntity& e) { return e.className == kCutView; });
    const SeenEntity* entity =
        hasView && !random.oneIn(3)
            ? entityOf(drawing, {kFormworkCut, kPlacement, kRow, kBarCut, kRowCut, kCutView})
            : entityOf(drawing, {});
    if (entity == nullptr)
        return undo();
    const double dx = random.between(-6, 6) * 50;
    const double dy = random.between(-4, 4) * 50;
    const std::wstring base = pointNear(*entity);
    // The target is reckoned from the base as it was written and rounded, so the written move is
    // the drawn one and not off by the rounding of the base.
    const auto [bx, by] = millimetresOf(base);
    return L"GRIP_STRETCH " + entity->pick + L" " + std::to_wstring(random.between(0, 3)) +
           L" \"\" " + base + L" " + point(bx + dx, by + dy);
}

// The window is a square of 120 around one corner of the box, so it catches the entity's points at
// that corner and leaves the far end of a larger entity in place.
std::wstring SessionGenerator::stretch(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* entity = entityOf(drawing, {});
    if (entity == nullptr || !entity->hasBox)
        return undo();
    // A window around one end of the entity's box.
    const double x = random.oneIn(2) ? entity->minX : entity->maxX;
    const double y = random.oneIn(2) ? entity->minY : entity->maxY;
    const double dx = random.between(-6, 6) * 50;
    return L"STRETCH " + point(x - 60, y - 60) + L" " + point(x + 60, y + 60) + L" " + point(x, y) +
           L" " + point(x + dx, y + random.between(-2, 2) * 50);
}

// The base point comes from an entity drawn separately from the selection, so an edit may turn,
// mirror or scale things about a point far away from them.
std::wstring SessionGenerator::hostEdit(const std::vector<SeenEntity>& drawing) {
    const std::wstring selection = selectionOf(drawing);
    const SeenEntity* near = entityOf(drawing, {});
    const std::wstring base = near != nullptr ? pointNear(*near) : L"0,0";
    const auto [bx, by] = millimetresOf(base);
    // EXPLODE three times as often as each other edit: most of what a
    // session picks does not explode, and must then keep no undo step.
    switch (random.below(10)) {
    case 0:
    case 1:
        return L"MOVE " + selection + L" " + base + L" " +
               point(bx + random.between(-8, 8) * 50, by + random.between(-8, 8) * 50);
    case 2:
        return L"COPY " + selection + L" " + base + L" " +
               point(bx + random.between(-20, 20) * 100, by + random.between(-20, 20) * 100);
    case 3:
        return L"ROTATE " + selection + L" " + base + L" " +
               std::to_wstring(random.between(-4, 4) * 45 + (random.oneIn(3) ? 30 : 0));
    case 4:
        // The second point lies 100 straight above or beside the base, so the mirror line is
        // upright or level and its two points do not coincide.
        return L"MIRROR " + selection + L" " + base + L" " +
               (random.oneIn(2) ? point(bx, by + 100) : point(bx + 100, by)) + L" " +
               (random.oneIn(3) ? L"Yes" : (random.oneIn(2) ? L"No" : L"\"\""));
    case 5:
        return L"SCALE " + selection + L" " + base + L" " +
               (random.oneIn(2) ? std::wstring(L"2") : std::wstring(L"0.5"));
    case 6:
        return L"ERASE " + selection;
    default:
        return L"EXPLODE " + selection;
    }
}

// Changing the units here does not change perMetre: the session goes on writing its lengths in the
// unit it started with, and the drawing may read them in another.
std::wstring SessionGenerator::settings() {
    switch (random.below(6)) {
    case 0:
        return L"OMRCUNITS " + std::wstring(random.oneIn(3) ? L"1" : L"1000");
    case 1:
        return L"OMRCSCALE " + std::to_wstring(random.oneIn(2) ? 20 : 50);
    case 2:
        return L"VPOINT " + std::wstring(random.oneIn(2) ? L"0,-1,0" : L"0,0,1");
    case 3: {
        // The drawing's settings and the editor's.
        const wchar_t* variables[][2] = {{L"ORTHOMODE", L"1"}, {L"ISOLINES", L"8"},
                                         {L"PICKBOX", L"0"},   {L"PICKBOX", L"10"},
                                         {L"OSMODE", L"3"},    {L"INSUNITS", L"5"}};
        const auto& chosen = variables[random.below(6)];
        return L"SETVAR " + std::wstring(chosen[0]) + L" " + chosen[1];
    }
    default:
        return L"SETVAR MEASUREMENT " + std::to_wstring(random.between(0, 1));
    }
}

// Also the way out for writers that find no entity to work on, as it needs none. Nothing in the
// generator is rolled back with the drawing, so items, placedItems and the counters may run ahead
// of it.
std::wstring SessionGenerator::undo() {
    switch (random.below(5)) {
    case 0:
    case 1:
        return L"U";
    case 2:
        return L"UNDO " +
               (random.oneIn(4) ? std::wstring(L"\"\"") : std::to_wstring(random.between(1, 3)));
    default:
        return L"REDO";
    }
}

// The counter is shared with editedFile, so file numbers do not repeat within a session.
std::wstring SessionGenerator::file() {
    // Saved and opened again at once, or an earlier file of the session
    // opened.
    if (!saved.empty() && random.oneIn(4)) {
        const auto& [form, name] = saved[random.below(saved.size())];
        return L"OPEN " + form + L" " + name;
    }
    const bool isDxf = random.oneIn(2);
    // Binary is the default form.
    const std::wstring form = isDxf ? L"Dxf" : (random.oneIn(4) ? L"\"\"" : L"Binary");
    const std::wstring name = L"s" + std::to_wstring(++files) + (isDxf ? L".dxf" : L".cdwg");
    // Only a save that ran enters the list, so that a later opening names a file that was written.
    notes.push_back([this, form, name] { saved.emplace_back(form, name); });
    if (!random.oneIn(4))
        plan({[=](const auto&) { return L"OPEN " + form + L" " + name; }});
    return L"SAVEAS " + form + L" " + name;
}

// An empty list of classes means any entity. The result points into the given drawing and is valid
// no longer than that, so planned steps have to copy what they need from it.
const SeenEntity* SessionGenerator::entityOf(const std::vector<SeenEntity>& drawing,
                                             const std::vector<std::wstring>& classes) {
    std::vector<const SeenEntity*> found;
    for (const SeenEntity& entity : drawing)
        if (classes.empty() ||
            std::find(classes.begin(), classes.end(), entity.className) != classes.end())
            found.push_back(&entity);
    if (found.empty())
        return nullptr;
    // The newest are picked more often: what a user just made.
    if (random.oneIn(2))
        return found.back();
    return found[random.below(found.size())];
}

// With isNewest the last entity of the classes is taken and nothing is drawn from random, as a
// planned step needs the very entity just made. In that mode an empty list of classes matches
// nothing, unlike in entityOf.
std::optional<std::wstring> SessionGenerator::pickOf(const std::vector<SeenEntity>& drawing,
                                                     const std::vector<std::wstring>& classes,
                                                     bool isNewest) {
    if (isNewest) {
        for (auto entity = drawing.rbegin(); entity != drawing.rend(); ++entity)
            if (std::find(classes.begin(), classes.end(), entity->className) != classes.end())
                return entity->pick;
        return std::nullopt;
    }
    const SeenEntity* entity = entityOf(drawing, classes);
    if (entity == nullptr)
        return std::nullopt;
    return entity->pick;
}

// Gives a corner of the box, its middle, or a point up to 100 off its upper left corner, so that
// picks hit, graze and miss the entity. Without a box any place near the walls will do.
std::wstring SessionGenerator::pointNear(const SeenEntity& entity) {
    if (!entity.hasBox)
        return point(random.between(0, 40) * 100, random.between(-10, 10) * 100);
    switch (random.below(4)) {
    case 0:
        return point(entity.minX, entity.minY);
    case 1:
        return point(entity.maxX, entity.maxY);
    case 2:
        return point((entity.minX + entity.maxX) / 2, (entity.minY + entity.maxY) / 2);
    default:
        return point(entity.minX + random.between(-2, 2) * 50,
                     entity.maxY + random.between(-2, 2) * 50);
    }
}

// The last two tests each replace the list built before them: by a point near the first entity, or
// by the last entity made. The second pick may repeat the first.
std::wstring SessionGenerator::selectionOf(const std::vector<SeenEntity>& drawing) {
    const SeenEntity* first = entityOf(drawing, {});
    if (first == nullptr)
        return L"[0,0]";
    std::wstring selection = L"[" + first->pick;
    if (random.oneIn(4))
        if (const SeenEntity* second = entityOf(drawing, {}); second != nullptr)
            selection += L" " + second->pick;
    if (random.oneIn(8) && first->hasBox)
        return L"[" + pointNear(*first) + L"]";
    if (random.oneIn(10))
        return L"L";
    return selection + L"]";
}

// Mostly a number already filed. One time in twelve, or while none is filed, it is any number from
// 1 to one past the next free one, so commands also meet items that do not exist.
int SessionGenerator::item() {
    if (items.empty() || random.oneIn(12))
        return random.between(1, nextItem + 1);
    return items[random.below(items.size())];
}

} // namespace omrc::sessions
