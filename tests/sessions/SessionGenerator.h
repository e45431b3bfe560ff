// A seeded generator of whole command sessions over small drawings: walls
// made formwork, bars filed and placed, rows of every kind, variable rows,
// sections, cut views and views cut from views, descriptions, schedules,
// extracted summaries and their tools, grips and host edits, units and
// scale, the UCS and the view, modules unloaded and loaded, U and REDO,
// saves and opens in both forms, and DXF files edited as another program
// edits them (EDITDXF, which the runner does) and opened: every command of
// the reference. Message boxes and dialogs are answered every way they
// take, or left unanswered, and a dialog's field now and then gets a value
// no user means. Each command is drawn from what the
// drawing holds when it is asked for: picks name entities that exist by
// handle, points lie on or near them, and most answers are those a user
// would give; some commands come in odd orders, picking anything.
//
// A session works in one unit, drawn from a source of its own: most in
// whole millimetres, some in metres (OMRCUNITS 1: a diameter of 0.012),
// centimetres (OMRCUNITS 100) or millimetres with fractions (12.5). The
// generator reckons in millimetres throughout: what it reads from the
// drawing is turned into millimetres, and every length it writes goes out
// in the session's drawing units.
//
// The same seed gives the same session as long as the commands do the same:
// the generator looks at the drawing between commands.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace omrc::sessions {

/// An entity of model space as the generator sees it: its pick, its class
/// and its box in the world (empty when it has none).
struct SeenEntity {
    std::wstring pick;
    std::wstring className;
    bool hasBox = false;
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

/// Model space of the working drawing, in order.
std::vector<SeenEntity> lookAtDrawing();

/// A small random source of its own, so that a seed gives the same session
/// with every standard library.
class SessionRandom {
public:
    explicit SessionRandom(uint64_t seed) : state(seed * 2654435761u + 0x9E3779B97F4A7C15u) {}
    uint64_t next();
    /// From 0 to `count` - 1; 0 when count is 0.
    size_t below(size_t count) { return count == 0 ? 0 : static_cast<size_t>(next() % count); }
    /// From `low` to `high`, both included.
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<size_t>(high - low + 1)));
    }
    /// True one time in `count`.
    bool oneIn(int count) { return below(static_cast<size_t>(count)) == 0; }

private:
    uint64_t state;
};

class SessionGenerator {
public:
    explicit SessionGenerator(uint64_t seed);

    /// The next command, with its answers, as a script's line.
    std::wstring next(const std::vector<SeenEntity>& drawing);
    /// Tells whether the command `next` gave last ran: a command that did
    /// not leaves the generator's notes as they were, and drops the rest of
    /// the plan it belonged to.
    void ran(bool isRun);

    /// The session's drawing units in a metre (OMRCUNITS), and whether its
    /// lengths carry fractions of a millimetre.
    double unitsPerMetre() const { return perMetre; }
    bool hasFractions() const { return isFractional; }

private:
    using Step = std::function<std::wstring(const std::vector<SeenEntity>&)>;
    /// What a command notes once it ran (an item filed, a file saved).
    using Note = std::function<void()>;

    std::wstring fresh(const std::vector<SeenEntity>& drawing);
    void plan(std::vector<Step> steps) {
        planned.insert(planned.end(), steps.begin(), steps.end());
    }

    // The kinds of command, each writing its line (or planning several).
    std::wstring wall();
    std::wstring cutOfCurves(const std::vector<SeenEntity>& drawing);
    std::wstring fileBar();
    std::wstring place(const std::vector<SeenEntity>& drawing);
    std::wstring row(const std::vector<SeenEntity>& drawing);
    std::wstring variableRow(const std::vector<SeenEntity>& drawing);
    std::wstring section(const std::vector<SeenEntity>& drawing);
    std::wstring currentFormwork(const std::vector<SeenEntity>& drawing);
    std::wstring cutView(const std::vector<SeenEntity>& drawing);
    std::wstring viewOfView(const std::vector<SeenEntity>& drawing);
    std::wstring description(const std::vector<SeenEntity>& drawing);
    std::wstring scheme(const std::vector<SeenEntity>& drawing);
    std::wstring extract(const std::vector<SeenEntity>& drawing);
    std::wstring summaryEdit(const std::vector<SeenEntity>& drawing);
    std::wstring grip(const std::vector<SeenEntity>& drawing);
    std::wstring stretch(const std::vector<SeenEntity>& drawing);
    std::wstring hostEdit(const std::vector<SeenEntity>& drawing);
    std::wstring summaryTool(const std::vector<SeenEntity>& drawing);
    std::wstring itemTool(const std::vector<SeenEntity>& drawing);
    std::wstring viewDrawing(const std::vector<SeenEntity>& drawing);
    std::wstring plainCurve();
    std::wstring view();
    std::wstring module();
    std::wstring picture();
    std::wstring editedFile(const std::vector<SeenEntity>& drawing);
    std::wstring settings();
    std::wstring undo();
    std::wstring file();

    // Lengths.
    /// A length in millimetres as the session writes it, in drawing units.
    std::wstring length(double millimetres) const;
    std::wstring point(double x, double y) const { return length(x) + L"," + length(y); }
    /// A fraction of a millimetre to add to a length drawn whole: none in a
    /// session of whole millimetres, where it draws nothing.
    double fraction();
    /// The drawing's boxes in millimetres.
    std::vector<SeenEntity> inMillimetres(std::vector<SeenEntity> drawing) const;
    /// A point as `point` wrote it, back in millimetres.
    std::pair<double, double> millimetresOf(const std::wstring& written) const;

    // Answers.
    /// A pick by handle of an entity of one of `classes` (any entity when
    /// empty), the newest one when asked; nothing when there is none.
    std::optional<std::wstring> pickOf(const std::vector<SeenEntity>& drawing,
                                       const std::vector<std::wstring>& classes,
                                       bool isNewest = false);
    const SeenEntity* entityOf(const std::vector<SeenEntity>& drawing,
                               const std::vector<std::wstring>& classes);
    /// A point on or near the entity's box.
    std::wstring pointNear(const SeenEntity& entity);
    std::wstring selectionOf(const std::vector<SeenEntity>& drawing);
    int item();
    /// A message box's answer: one of `buttons`, or none (unanswered).
    std::wstring boxAnswer(const std::vector<std::wstring>& buttons);
    /// A dialog's closing answer: mostly 1, else 0, another or none.
    std::wstring dialogAnswer();
    /// A dialog field's value no user means: huge, negative, zero, not
    /// finite, long, or a word.
    std::wstring hostileValue();
    /// Fields of the summary dialog, some given hostile values.
    std::wstring summaryFields();

    SessionRandom random;
    /// The session's unit and its fractions: a source of their own, so that
    /// a session in whole millimetres draws the commands it always drew.
    SessionRandom unitRandom;
    double perMetre = 1000;
    bool isFractional = false;
    std::deque<Step> planned;
    bool isPlanned = false;
    std::vector<Note> notes;

    // What the session made so far, as far as the commands that ran say.
    std::vector<int> items;
    /// Items placed, as far as the commands that ran say.
    std::vector<int> placedItems;
    int nextItem = 1;
    /// Lengths of the too long bars drawn, each drawn once.
    std::set<double> longLengths;
    int elements = 0;
    int views = 0;
    int files = 0;
    /// The summary edits drawn so far: a session's first three take the
    /// summary's dialog, its oblique labels and the alignment in turn, as
    /// few sessions make summaries and fewer draw many edits of them.
    int summaryEdits = 0;
    std::vector<std::pair<std::wstring, std::wstring>> saved;
    int commands = 0;
    /// Whether a box of a bar too long was answered No in the session, and
    /// whether an edited file lost a placement's owner: each comes up more
    /// until it did.
    bool isLongGivenUp = false;
    bool isOwnerLost = false;
};

} // namespace omrc::sessions
