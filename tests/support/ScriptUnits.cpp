/*
 * Rewrites a command script so that its lengths are expressed in another drawing unit, while
 * angles, counts, scale factors and file names stay as typed. A token alone does not tell whether
 * a number is a length, so a table gives for each known command the order of its prompts, and a
 * converter consumes one answer per prompt, either dividing it or copying it. Both share one read
 * position and one output text, so a prompt list that is out of step with its command would
 * misread the answers after it. Input that does not fit a prompt is refused with an exception.
 */
#include "tests/support/ScriptUnits.h"

#include "host/app/ScriptToken.h"
#include "host/win/Utf8Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cwctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace omrc::test {

namespace {

/// Dialog fields whose value is a height in drawing units: the cut-view
/// dialogs' title and section-mark letters. A summary's `textHeight` is in
/// metres on paper and stays.
const std::set<std::wstring, std::less<>> kLengthFields = {L"titleTextHeight", L"labelTextHeight"};

// Serves comparisons only, so that commands, keywords and picks match in either case. The output
// keeps the script's own spelling.
std::wstring upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

// The whole text must be one number: "12mm", "+5" and an empty text give nothing, because
// from_chars skips no plus sign and the end pointer must reach the last byte. Other methods use
// this strictness to tell numbers from words.
std::optional<double> numberOf(const std::wstring& text) {
    const std::string bytes = toUtf8(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (bytes.empty() || error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

/// The shortest text that reads back as `value`.
std::wstring numberText(double value) {
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so 32 always suffice and the error needs no check. The exponent form appears where it is
    // shorter: 100000 is written 1e+05, which numberOf reads back.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return fromUtf8(std::string_view(buffer.data(), end));
}

/// One walk over a script's tokens, writing each command's answers with
/// its lengths divided.
class Conversion {
public:
    using Prompts = std::function<void(Conversion&)>;

    Conversion(std::vector<ScriptToken> tokens, double divisor)
        : tokens(std::move(tokens)), divisor(divisor) {}

    // Each round handles one command: its name is looked up, copied, and its prompt list then
    // consumes the answers. Whatever token follows the last answer must be the next command's
    // name, so a prompt list that takes too few answers shows up here as an unknown command.
    std::string run() {
        while (!atEnd()) {
            const ScriptToken& name = peek();
            const auto command = commands().find(upper(name.text));
            // A quoted text or a list is never a command name, even when its text spells one. An
            // unknown command stops the conversion, because nothing tells which of its answers are
            // lengths.
            if (name.isQuoted || name.isList || command == commands().end())
                refuse("a command this reading knows");
            keep();
            command->second(*this);
            // The newline ends the command's line and also tells write() to start the next name
            // without a space. Output therefore has one command per line, whatever the layout of
            // the input.
            written += L"\n";
        }
        return toUtf8(written);
    }

    // Answers, one prompt each.

    /// Any answer, written as typed.
    void keep() { write(take().display()); }
    /// A number in drawing units.
    void length() {
        // The token is only looked at here and consumed after the checks, so that refuse() still
        // finds it at the read position and can report its text and line.
        const ScriptToken& token = expect("a length");
        const std::optional<double> value = numberOf(token.text);
        if (!value || token.isQuoted || token.isList)
            refuse("a length");
        // With a divisor of 1000, an answer of 250 becomes 0.25.
        write(numberText(*value / divisor));
        ++position;
    }
    /// A point: each coordinate in drawing units.
    void point() {
        const ScriptToken& token = expect("a point");
        // A point must be typed as plain coordinates. A form with a prefix, such as @100,0, is
        // refused, since its first part is no number.
        if (!isPoint(token))
            refuse("a point");
        write(pointText(token.text));
        ++position;
    }
    /// An entity picked by its handle, as the last or previous, or by a point.
    void pick() {
        const ScriptToken& token = expect("a pick");
        if (token.isList || token.isQuoted)
            refuse("a pick");
        write(pickText(token.text));
        ++position;
    }
    /// A selection: a list of picks, one pick, or Enter for none.
    void selection() {
        const ScriptToken& token = expect("a selection");
        // Enter arrives as a quoted empty text and holds no picks, so a quoted answer is copied
        // unchanged.
        if (token.isQuoted) {
            keep();
            return;
        }
        if (!token.isList) {
            pick();
            return;
        }
        // The list is rebuilt item by item, since points among the picks need dividing while
        // handles do not. The text starts as the bracket alone, so a size above 1 means an item is
        // already there and a space is due.
        std::wstring list = L"[";
        for (const std::wstring& item : token.items)
            list += (list.size() > 1 ? L" " : L"") + pickText(item);
        write(list + L"]");
        ++position;
    }
    /// Whether the next answer is Enter, which is then written.
    bool enter() {
        // At the end of the script this is false, so a loop that waits for Enter goes on to its
        // next prompt. In pointsUntilEnter that prompt is point(), which reports the missing
        // answer.
        if (atEnd() || !peek().isQuoted || !peek().text.empty())
            return false;
        keep();
        return true;
    }
    /// Whether the next answer is `keyword`, typed down to its first letter.
    bool word(std::wstring_view keyword) const {
        if (atEnd() || peek().isQuoted || peek().isList || peek().text.empty())
            return false;
        // The typed text must be a beginning of the keyword: "c" and "CLO" both match Close,
        // "Closed" does not. An empty text would be a beginning of any keyword, hence the check
        // above. Unlike enter(), this consumes nothing, so the caller still has to keep the word.
        const std::wstring typed = upper(peek().text);
        return upper(std::wstring(keyword)).starts_with(typed);
    }
    bool nextIsPoint() const { return !atEnd() && isPoint(peek()); }
    bool nextIsNumber() const {
        return !atEnd() && !peek().isQuoted && !peek().isList && numberOf(peek().text);
    }

    /// A dialog answered from the script: its field edits (heights in
    /// drawing units divided), its buttons, each taking its own answers as
    /// `buttons` gives them, and last its answer, a whole number.
    void dialog(const std::map<std::wstring, Prompts, std::less<>>& buttons = {}) {
        // Fields and buttons may come in any number and order. Only the whole-number answer ends
        // the loop.
        for (;;) {
            const ScriptToken& token = expect("a dialog's field, button or answer");
            if (token.isList)
                refuse("a dialog's field, button or answer");
            // The equals sign is looked for first, so a token that has one is taken as a field
            // edit even if it begins with an exclamation mark.
            const std::size_t equals = token.text.find(L'=');
            if (equals != std::wstring::npos) {
                const std::wstring name = token.text.substr(0, equals);
                // Field names are compared exactly, including case. A field outside the set is
                // copied whole, even when its value is a number.
                if (!kLengthFields.contains(name)) {
                    keep();
                    continue;
                }
                const std::optional<double> value = numberOf(token.text.substr(equals + 1));
                if (!value)
                    refuse("a height in drawing units");
                // With a divisor of 1000, titleTextHeight=250 becomes titleTextHeight=0.25. The
                // quotes are put back below because the token's text is handled without them.
                const std::wstring field = name + L"=" + numberText(*value / divisor);
                write(token.isQuoted ? L"\"" + field + L"\"" : field);
                ++position;
            } else if (token.text.starts_with(L'!')) {
                const auto button = buttons.find(token.text.substr(1));
                // The button is written before its prompts run, which append their own answers
                // behind it. A button without an entry in the map takes no answers, and the loop
                // goes on with the dialog.
                keep();
                if (button != buttons.end())
                    button->second(*this);
            } else {
                const std::optional<double> answer = numberOf(token.text);
                // The cast drops the fraction, so 1 and 1.0 pass while 1.5 differs from 1 and is
                // refused.
                if (token.isQuoted || !answer || *answer != static_cast<int>(*answer))
                    refuse("a dialog's answer, a whole number");
                keep();
                return;
            }
        }
    }

    /// The answers of message boxes and dialogs that a command may open
    /// after its last prompt (a bar's clash dialog, a box asking whether a
    /// long bar may stand): buttons and answers, never a length, up to the
    /// next command.
    void boxAnswers() {
        // Nothing states how many boxes opened, so the end is found by the kind of token: a list,
        // a point or an unquoted command name stops the loop. A quoted text is kept even if it
        // spells a command. Numbers are copied undivided.
        while (!atEnd() && !peek().isList && !isPoint(peek()) &&
               (peek().isQuoted || !commands().contains(upper(peek().text))))
            keep();
    }

private:
    static const std::map<std::wstring, Prompts, std::less<>>& commands();

    bool atEnd() const { return position == tokens.size(); }
    const ScriptToken& peek() const { return tokens[position]; }
    ScriptToken take() { return tokens[position++]; }
    // Returns the next token without consuming it, so that the caller can check it first. The text
    // names the prompt that found the script at its end.
    const ScriptToken& expect(const char* what) {
        if (atEnd())
            throw std::invalid_argument(std::string("the script ends where ") + what + " is asked");
        return peek();
    }
    // Must be called while the read position is still on the offending token, since text and line
    // are taken from there. As it never returns, callers may use the checked value right after it.
    [[noreturn]] void refuse(const char* what) const {
        const std::string found = atEnd() ? "the end" : "\"" + toUtf8(peek().display()) + "\"";
        const int line = atEnd() ? 0 : peek().line;
        throw std::invalid_argument("line " + std::to_string(line) + ": " + found + " is not " +
                                    what);
    }
    void write(const std::wstring& text) {
        // A space separates two answers of one command, but none goes at the start of the output
        // or of a line.
        if (!written.empty() && written.back() != L'\n')
            written += L" ";
        written += text;
    }

    static bool isPoint(const ScriptToken& token) {
        if (token.isQuoted || token.isList || token.text.find(L',') == std::wstring::npos)
            return false;
        // The text is cut at its commas and each piece must be a number, so "1,,2" fails on its
        // empty piece. On the last piece no comma is found and the substring runs to the end of
        // the text.
        std::size_t start = 0;
        int coordinates = 0;
        for (;;) {
            const std::size_t comma = token.text.find(L',', start);
            if (!numberOf(token.text.substr(start, comma - start)))
                return false;
            ++coordinates;
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        return coordinates == 2 || coordinates == 3;
    }
    // Requires a text that isPoint() accepted, because the pieces are converted without a further
    // check. With a divisor of 1000, "1000,250" becomes "1,0.25".
    std::wstring pointText(const std::wstring& text) const {
        std::wstring converted;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = text.find(L',', start);
            converted += numberText(*numberOf(text.substr(start, comma - start)) / divisor);
            if (comma == std::wstring::npos)
                return converted;
            converted += L",";
            start = comma + 1;
        }
    }
    std::wstring pickText(const std::wstring& text) const {
        // Items of a list are bare texts, so a token is made around the text for isPoint() to
        // test. This also lets single picks and list items share these rules.
        ScriptToken token;
        token.text = text;
        if (isPoint(token))
            return pointText(text);
        const std::wstring typed = upper(text);
        if (typed.starts_with(L"H:") || typed == L"L" || typed == L"LAST" || typed == L"P" ||
            typed == L"PREVIOUS")
            return text;
        // A bare text carries no line, so this message names the pick alone.
        throw std::invalid_argument("\"" + toUtf8(text) + "\" is no pick");
    }

    std::vector<ScriptToken> tokens;
    // Index of the next unread token. It equals the number of tokens once the script is used up.
    std::size_t position = 0;
    double divisor;
    std::wstring written;
};

/// A cut view dragged into place: a box's answer whether to keep a view of
/// bar cuts alone, the insertion point and angle, and the title's point and
/// angle when the view has a title.
void placeCutView(Conversion& c) {
    // The question appears only in some runs, so its answer is recognised by the word. An
    // insertion point cannot be mistaken for it.
    if (c.word(L"Yes") || c.word(L"No"))
        c.keep();
    c.point();
    c.keep();
    // A title's point is told from the next command's name by its coordinates, so a view without a
    // title simply ends here.
    if (c.nextIsPoint()) {
        c.point();
        c.keep();
    }
}

void pointsUntilEnter(Conversion& c) {
    while (!c.enter())
        c.point();
}

/// The commands of the reference, each with its prompts in order.
const std::map<std::wstring, Conversion::Prompts, std::less<>>& Conversion::commands() {
    // These shared prompt lists are static so that the table's lambdas, which capture nothing, can
    // call them, as MIRROR does.
    static const auto keepOne = [](Conversion& c) { c.keep(); };
    static const auto keepTwo = [](Conversion& c) {
        c.keep();
        c.keep();
    };
    static const auto none = [](Conversion&) {};
    static const auto select = [](Conversion& c) { c.selection(); };
    static const auto selectAndTwoPoints = [](Conversion& c) {
        c.selection();
        c.point();
        c.point();
    };
    // The number is an angle for ROTATE and a factor for SCALE. Neither depends on the drawing
    // unit, so it is copied.
    static const auto selectPointAndNumber = [](Conversion& c) {
        c.selection();
        c.point();
        c.keep();
    };
    static const auto selectAndDialog = [](Conversion& c) {
        c.selection();
        c.dialog();
    };
    static const auto selectAndAngle = [](Conversion& c) {
        c.selection();
        c.keep();
    };
    // Keys must be in capitals, because names are looked up after upper(). A new command needs its
    // prompts listed here in the order they are asked, with length() or point() wherever the
    // answer is in drawing units.
    static const std::map<std::wstring, Prompts, std::less<>> table = {
        // Drawing.
        {L"PLINE",
         [](Conversion& c) {
             c.point();
             while (!c.enter()) {
                 // Keywords are tested before a point is expected. Arc brings two points with it,
                 // and Close ends the command at once, with no Enter after it.
                 if (c.word(L"Arc")) {
                     c.keep();
                     c.point();
                     c.point();
                 } else if (c.word(L"Close")) {
                     c.keep();
                     return;
                 } else if (c.word(L"Undo")) {
                     c.keep();
                 } else {
                     c.point();
                 }
             }
         }},
        {L"LINE",
         [](Conversion& c) {
             c.point();
             pointsUntilEnter(c);
         }},
        {L"ARC",
         [](Conversion& c) {
             c.point();
             c.point();
             c.point();
         }},
        {L"CIRCLE",
         [](Conversion& c) {
             c.point();
             c.length();
         }},
        {L"ELLIPSE",
         [](Conversion& c) {
             c.point();
             c.point();
             c.length();
         }},
        // Editing.
        {L"ERASE", select},
        {L"EXPLODE", select},
        {L"MOVE", selectAndTwoPoints},
        {L"COPY", selectAndTwoPoints},
        {L"ROTATE", selectPointAndNumber},
        {L"SCALE", selectPointAndNumber},
        {L"MIRROR",
         [](Conversion& c) {
             selectAndTwoPoints(c);
             c.keep();
         }},
        {L"STRETCH",
         [](Conversion& c) {
             for (int i = 0; i < 4; ++i)
                 c.point();
         }},
        {L"GRIP_STRETCH",
         [](Conversion& c) {
             c.pick();
             // Point is followed by coordinates that need dividing, while other answers in this
             // loop are copied. After Enter come two more points.
             while (!c.enter()) {
                 if (c.word(L"Point")) {
                     c.keep();
                     c.point();
                 } else {
                     c.keep();
                 }
             }
             c.point();
             c.point();
         }},
        // Undo, files, settings and view.
        {L"U", none},
        {L"REDO", none},
        {L"REGEN", none},
        {L"UNDO", keepOne},
        {L"SAVEAS", keepTwo},
        {L"OPEN", keepTwo},
        {L"SVGOUT", keepOne},
        {L"SETVAR", keepTwo},
        {L"SETQ", keepTwo},
        {L"ARX", keepTwo},
        {L"PLAN", keepOne},
        {L"VPOINT", keepOne},
        {L"UCS",
         [](Conversion& c) {
             // An axis letter is followed by one more answer, copied undivided.
             if (c.word(L"X") || c.word(L"Y") || c.word(L"Z")) {
                 c.keep();
                 c.keep();
                 return;
             }
             const bool threePoints = c.word(L"3point");
             if (c.word(L"Origin")) {
                 c.keep();
                 c.point();
                 return;
             }
             if (threePoints)
                 c.keep();
             // A word other than those handled above stands alone and ends the command. A bare
             // point goes on below, as the 3point keyword does.
             if (!threePoints && !c.nextIsPoint()) {
                 c.keep();
                 return;
             }
             // The origin, then a point on the X axis and one on the XY
             // plane, each of which Enter may leave out.
             c.point();
             if (c.enter())
                 return;
             c.point();
             if (!c.enter())
                 c.point();
         }},
        // Bars.
        {L"OMRCUNITS", [](Conversion& c) { c.length(); }},
        {L"OMRCSCALE", keepOne},
        {L"OMRCBAR",
         [](Conversion& c) {
             c.length();
             c.keep();
             c.point();
             pointsUntilEnter(c);
             c.boxAnswers();
         }},
        {L"OMRCRING",
         [](Conversion& c) {
             c.length();
             c.keep();
             c.length();
             c.boxAnswers();
         }},
        {L"OMRCPLACE",
         [](Conversion& c) {
             c.keep();
             c.point();
             c.point();
         }},
        {L"OMRCROW",
         [](Conversion& c) {
             c.pick();
             c.pick();
             c.length();
             c.length();
             // Fixed is optional and brings one answer of its own. Without it, the next token
             // already belongs to the prompts below.
             if (c.word(L"Fixed")) {
                 c.keep();
                 c.keep();
             }
             c.keep();
             c.keep();
             c.length();
             // Each round takes an answer copied as typed and then a length, until Enter.
             while (!c.enter()) {
                 c.keep();
                 c.length();
             }
         }},
        {L"OMRCVARROW",
         [](Conversion& c) {
             c.pick();
             while (!c.enter()) {
                 c.keep();
                 c.pick();
                 c.keep();
             }
         }},
        // Formwork and cut views.
        {L"OMRCCUT",
         [](Conversion& c) {
             c.keep();
             c.keep();
             c.selection();
         }},
        {L"OMRCFORMWORK",
         [](Conversion& c) {
             c.length();
             c.keep();
             c.selection();
         }},
        {L"OMRCCURRENTFORMWORK", select},
        {L"OMRCSECTION",
         [](Conversion& c) {
             c.point();
             c.point();
         }},
        {L"OMRCMAKECUTVIEW",
         [](Conversion& c) {
             // The command has two forms, told apart by whether its first answer is a point or
             // belongs to a dialog.
             if (c.nextIsPoint()) {
                 // A cut line in a view and its depth, the cut dialog, then
                 // the new view's place.
                 c.point();
                 c.point();
                 c.point();
                 c.dialog();
                 placeCutView(c);
                 return;
             }
             // The drawing-cut dialog, whose button takes the cuts to view
             // and the view's place.
             c.dialog({{L"GenCutView", [](Conversion& button) {
                            // The button's own Enter ends the picks. The view's place follows, and
                            // then the outer dialog continues until its whole-number answer.
                            while (!button.enter())
                                button.pick();
                            placeCutView(button);
                        }}});
         }},
        {L"OMRCEDITCUTVIEW", selectAndDialog},
        {L"OMRCEDITCUTVIEWDRAWING",
         [](Conversion& c) {
             while (!c.enter())
                 c.pick();
             c.boxAnswers();
         }},
        {L"OMRCBDESC",
         [](Conversion& c) {
             c.pick();
             c.point();
         }},
        // Summaries.
        {L"OMRCBARSCHEME",
         [](Conversion& c) {
             // A number here is not a length and is copied; anything else is read as a selection.
             if (c.nextIsNumber())
                 c.keep();
             else
                 c.selection();
             c.dialog();
         }},
        {L"OMRCEXTRACTBAR",
         [](Conversion& c) {
             while (!c.enter()) {
                 // Each round starts with a number or a pick, followed by two points and one
                 // copied answer. The number must be tested first, since pick() would refuse it.
                 if (c.nextIsNumber())
                     c.keep();
                 else
                     c.pick();
                 c.point();
                 c.point();
                 c.keep();
             }
         }},
        {L"OMRCEDITSUMMARY", selectAndDialog},
        {L"OMRCSCHEMEDESC",
         [](Conversion& c) {
             c.pick();
             while (!c.enter())
                 c.pick();
         }},
        {L"OMRCOBLIQUEDESC", selectAndAngle},
        {L"OMRCSUMMARYALIGN", selectAndAngle},
        {L"OMRCSTIRRUPOPENING",
         [](Conversion& c) {
             c.pick();
             // Enter takes the place of the point, and the dialog follows in both cases.
             if (!c.enter())
                 c.point();
             c.dialog();
         }},
        {L"OMRCITEMRELAYING",
         [](Conversion& c) {
             c.selection();
             c.selection();
             c.dialog();
             c.boxAnswers();
         }},
        {L"OMRCREPLACEALL",
         [](Conversion& c) {
             c.keep();
             c.keep();
             c.dialog();
         }},
    };
    return table;
}

} // namespace

// With a divisor of 1000, a circle at 0,0 of size 500 comes back as "CIRCLE 0,0 0.5" and a
// newline. A script that cannot be split into tokens, or that does not fit its commands' prompts,
// throws std::invalid_argument, so no partly converted text is returned.
std::string scriptInUnits(std::string_view script, double divisor) {
    ScriptProblem problem;
    std::optional<std::vector<ScriptToken>> tokens = tokenizeScript(fromUtf8(script), &problem);
    if (!tokens)
        throw std::invalid_argument("line " + std::to_string(problem.line) + ": " +
                                    toUtf8(problem.message));
    return Conversion(std::move(*tokens), divisor).run();
}

} // namespace omrc::test
