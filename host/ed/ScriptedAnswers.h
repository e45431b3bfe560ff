// The answers a script gives to the host's questions, in order.
#pragma once

#include "host/ge/AcGePoint3d.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

/// An entity picked by the user: the entity by its handle in the drawing and
/// the point the pick was made at. A pick without a handle (0) is a pick at
/// the point: the host takes the entity it finds there. At a selection
/// prompt a pick may instead name the last entity made (`L`) or the previous
/// selection (`P`).
struct EntityPick {
    enum class Named { none, last, previous };
    uint64_t handle = 0;
    AcGePoint3d point;
    Named named = Named::none;
};

/// A keyword typed at an input prompt.
struct KeywordAnswer {
    std::wstring word;
};

/// The entities a user selects at a selection prompt, one pick each.
struct SelectionAnswer {
    std::vector<EntityPick> picks;
};

/// Enter pressed without input (an empty answer).
struct EmptyAnswer {};

/// Esc pressed: the prompt is cancelled.
struct CancelAnswer {};

/// One answer of a script: a number (a message-box button, a dialog result, an
/// integer input), a text, a point, an entity pick, a keyword, a selection,
/// an empty answer or a cancel.
using ScriptedAnswer = std::variant<int, std::wstring, AcGePoint3d, EntityPick, KeywordAnswer,
                                    SelectionAnswer, EmptyAnswer, CancelAnswer>;

/// The one queue that message boxes, dialogs, input functions and picks take
/// their answers from, in the order the script gives them. Every question is
/// kept, with whether it found its answer, so a test can see what was asked
/// and fail on a question nothing answered.
///
/// A question takes the next answer only when it is of the kind asked (and,
/// for numbers, among the values the question allows; a point or a pick only
/// with finite coordinates within the drawing's reach); otherwise the question
/// goes unanswered and the answer stays for the next question. There is one
/// queue per process (hostScriptedAnswers()).
///
/// When the queue is empty, a question is put to the source attached, if any
/// (a command script, which answers from its typed tokens). An answer drawn
/// from the source belongs to the question that drew it: when that question
/// cannot take it, it is dropped, never left for the next question.
class ScriptedAnswers {
public:
    /// The kinds of answer, in the order of ScriptedAnswer's alternatives.
    enum class Kind { integer, text, point, pick, keyword, selection, empty, cancel };

    /// A question as a source sees it: what it shows and what it can take.
    struct Request {
        std::wstring_view question;
        std::span<const Kind> accepted;
        /// The numbers an integer answer may be; empty allows any.
        std::span<const int> allowed = {};
        /// The keywords the question takes, as acedInitGet lists them.
        std::wstring_view keywords = {};
        /// Any word is taken as a keyword (acedInitGet's arbitrary input).
        bool arbitraryInput = false;
        /// A dialog's own question: its `!name` tokens press its own
        /// buttons, never those of a dialog open beside the command.
        bool isDialog = false;

        bool accepts(Kind kind) const {
            return std::ranges::find(accepted, kind) != accepted.end();
        }
        bool allows(int value) const {
            return allowed.empty() || std::ranges::find(allowed, value) != allowed.end();
        }
    };

    /// Where answers come from once the queue is empty. Not owned.
    class Source {
    public:
        virtual ~Source() = default;
        /// The answer to `request`, or nullopt when the source has none.
        virtual std::optional<ScriptedAnswer> answer(const Request& request) = 0;
        /// The command refused the last answer drawn, for `reason`.
        virtual void refuse(std::wstring_view /*reason*/) {}
    };

    /// A dialog open beside the running command (a modeless dialog): the
    /// script presses its buttons with `!name` tokens at the command's
    /// prompts. Not owned; it removes itself before it goes.
    class OpenDialog {
    public:
        virtual ~OpenDialog() = default;
        /// Presses the button `name`; false when the dialog has none.
        virtual bool press(std::wstring_view name) = 0;
    };

    /// The kind of an answer.
    static Kind kindOf(const ScriptedAnswer& answer) { return static_cast<Kind>(answer.index()); }

    struct Question {
        Kind kind;
        std::wstring text;
        bool isAnswered;
        /// Answered by Enter, which the caller took as the null response
        /// that ends its input, not as an answer (takeLastEnterAsAnswer()).
        bool isNullResponse;
    };

    /// Adds an answer at the end of the queue.
    void push(ScriptedAnswer answer);

    /// The next answer as a number; allowed, when not empty, lists the values
    /// the question accepts.
    std::optional<int> takeInteger(std::wstring_view question, std::span<const int> allowed = {});
    std::optional<std::wstring> takeText(std::wstring_view question);
    std::optional<AcGePoint3d> takePoint(std::wstring_view question);
    std::optional<EntityPick> takePick(std::wstring_view question);

    /// The next answer when it is of one of the kinds `accepted` lists (an
    /// input prompt takes several); the question is recorded as the first
    /// kind listed. nullopt, with the answer left in the queue, otherwise.
    std::optional<ScriptedAnswer> takeOneOf(std::wstring_view question,
                                            std::span<const Kind> accepted);
    /// The same, for a question that also names its keywords.
    std::optional<ScriptedAnswer> takeOneOf(const Request& request);

    /// The caller of the last question took the Enter that answered it as
    /// an answer: an empty text (a prompt for a text), or the end of a list
    /// it holds in full (a bar's points, two or more); not as the end of
    /// input it still needed.
    void takeLastEnterAsAnswer() {
        if (!questions.empty())
            questions.back().isNullResponse = false;
    }

    /// Refuses the answer the last question took, which the command found
    /// invalid (a negative diameter), with the command's own `reason`. The
    /// source hears of it: a command script stops there, as at a token that
    /// is no answer.
    void refuseLast(std::wstring_view reason);

    /// Attaches the source later questions draw from when the queue is empty;
    /// null detaches it.
    void setSource(Source* answerSource) { source = answerSource; }

    /// Every question asked since the last clear() or forgetAsked(), in order.
    const std::vector<Question>& asked() const { return questions; }
    /// Forgets the questions asked so far, and their room: a script forgets
    /// them command by command, so that a long session keeps none.
    void forgetAsked() { questions = {}; }

    /// True when every question asked found its answer.
    bool allAnswered() const;

    /// The answers not taken yet.
    size_t remaining() const { return answers.size(); }

    /// Esc sent to the editor (sendStringToExecute): the question pending, or
    /// else the next one asked, is cancelled without taking an answer.
    void sendCancel() { isCancelSent = true; }
    /// True, once, when an Esc was sent and no question has taken it yet.
    bool takeSentCancel() { return std::exchange(isCancelSent, false); }

    /// How many cancels (Esc) questions have taken since the process began;
    /// the command frame compares it before and after a command.
    size_t cancelsTaken() const { return cancels; }

    /// Forgets the answers, the questions and an Esc sent, and detaches the
    /// source.
    void clear();

    /// Adds a dialog that opened beside the command; removes it again.
    void addOpenDialog(OpenDialog* dialog);
    void removeOpenDialog(OpenDialog* dialog);
    /// Presses the button `name` of the dialog opened last that has one;
    /// false when no open dialog has it.
    bool pressOpenDialogButton(std::wstring_view name);

private:
    template <class T>
    std::optional<T> take(Kind kind, std::wstring_view question, std::span<const int> allowed);
    /// Puts the question to the source when the queue is empty; true when
    /// the front answer came from there.
    bool drawFromSource(const Request& request);
    /// Takes the front answer if the question can; drops it unanswered when
    /// it came from the source.
    std::optional<ScriptedAnswer> takeFront(const Request& request, Kind asked);

    std::deque<ScriptedAnswer> answers;
    std::vector<Question> questions;
    Source* source = nullptr;
    std::vector<OpenDialog*> openDialogs;
    size_t cancels = 0;
    bool isCancelSent = false;
};

/// The host's one queue of scripted answers.
ScriptedAnswers& hostScriptedAnswers();
