// The one frame of the stand-in dialog libraries: a dialog shows its name and
// fields in the transcript and is answered from the script, as a message box
// is. The tokens it takes, in order:
//   name=value      sets the field `name` (text, number, flag);
//   name[i]=value   sets entry i of the array field `name`;
//   !name           presses the button `name`, whose callback takes its own
//                   answers from the tokens that follow;
//   an integer      the dialog's answer, which closes it.
// A token naming no field or button, or a value that does not fit its field,
// is refused: the script stops there, and the dialog answers 0. A dialog that
// finds no answer answers 0 and is written as unanswered.
//
// A modeless dialog stays open from its show call to its hide call; while it
// is open the script presses its buttons with `!name` at the prompts of the
// command that runs meanwhile.
#pragma once

#include "host/ed/ScriptedAnswers.h"
#include "host/rx/Adesk.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The controls of one dialog: what it shows, the fields the script may set
/// and the buttons it may press.
class DialogControls {
public:
    /// Sets a field from a token's value; false when the value does not fit.
    using Setter = std::function<bool(std::wstring_view value)>;
    /// Entry `index` of an array field's values, for an index below their
    /// count.
    template <class T> using EntryAt = std::function<T&(std::size_t index)>;

    /// A line the dialog shows that the script cannot change.
    DialogControls& line(std::wstring label, std::wstring value);
    /// A field shown as `shown`, set through `set`.
    DialogControls& field(std::wstring name, std::wstring shown, Setter set);
    /// Typed fields; `edited`, when given, runs after each edit (to mark the
    /// field's change bit).
    DialogControls& intField(std::wstring name, Adesk::Int32* value,
                             std::function<void()> edited = {});
    /// A number field takes a number within the drawing's reach, 1e150
    /// either way; any other answer is refused with the field's name.
    DialogControls& realField(std::wstring name, double* value, std::function<void()> edited = {});
    /// A number field that takes only values above `least` and up to
    /// `most`, as the dialog's own check does: any other answer is refused
    /// with `refusal`.
    DialogControls& boundedRealField(std::wstring name, double* value, double least, double most,
                                     std::wstring refusal, std::function<void()> edited = {});
    /// A whole-number field that takes only values from `least` to `most`,
    /// as the dialog's own check does: any other answer is refused with
    /// `refusal`.
    DialogControls& boundedIntField(std::wstring name, Adesk::Int32* value, Adesk::Int32 least,
                                    Adesk::Int32 most, std::wstring refusal,
                                    std::function<void()> edited = {});
    /// A flag field, held as T: it takes 0 or 1 only, as a check box holds,
    /// and any other answer is refused with the field's name ("Invalid
    /// enabled: 0 or 1"), as an entry of a flag array is. Every flag of
    /// every dialog goes through it.
    template <class T>
    DialogControls& flagField(std::wstring name, T* flag, std::function<void()> edited = {}) {
        return flagOf(
            std::move(name), std::to_wstring(*flag),
            [flag](bool isSet) { *flag = static_cast<T>(isSet ? 1 : 0); }, std::move(edited));
    }
    /// An array field of `count` numbers, shown as `shown`: `name[i]=value`
    /// sets entry i to a number within the drawing's reach, as realField
    /// takes; an index past the entries names no field, and any other value
    /// is refused with the entry's name ("Invalid matrix[3]: ...").
    DialogControls& realArrayField(std::wstring name, std::wstring shown, std::size_t count,
                                   EntryAt<double> entry, std::function<void()> edited = {});
    /// An array field of `count` whole numbers from `least` to `most`, held
    /// as T (a flag, a count): as realArrayField, with the words of the
    /// range ("Invalid flags[2]: 0 or 1").
    template <class T>
    DialogControls& intArrayField(std::wstring name, std::wstring shown, std::size_t count,
                                  EntryAt<T> entry, Adesk::Int32 least, Adesk::Int32 most,
                                  std::function<void()> edited = {}) {
        return wholeEntries(
            std::move(name), std::move(shown), count,
            [entry = std::move(entry)](std::size_t index, Adesk::Int32 value) {
                entry(index) = static_cast<T>(value);
            },
            least, most, std::move(edited));
    }
    /// A terminated UTF-16 text field; a value that leaves no room for the
    /// terminator does not fit.
    DialogControls& textField(std::wstring name, std::span<char16_t> text,
                              std::function<void()> edited = {});
    /// A button and its callback.
    DialogControls& button(std::wstring name, std::function<void()> press);
    /// Forgets every line, field and button.
    void clearControls() { controls.clear(); }

protected:
    /// The dialog's lines as the transcript shows them.
    std::wstring shownLines() const;
    /// Takes one `name=value`, `name[i]=value` or `!name` token; false, with
    /// the reason, when it names nothing of this dialog or does not fit.
    bool take(std::wstring_view token, std::wstring* reason);
    /// Presses `name`; false when there is no such button.
    bool pressButton(std::wstring_view name);

private:
    /// Sets entry `index`, one below the field's count, from a token's
    /// value; false when the value does not fit.
    using EntrySetter = std::function<bool(std::size_t index, std::wstring_view value)>;

    struct Control {
        std::wstring name;
        std::wstring shown;
        Setter set;
        EntrySetter setEntry;
        std::function<void()> press;
        /// The field's own message for a value it does not take; empty for
        /// the frame's. An array field's states what its entries take, and
        /// the refusal names the entry before it.
        std::wstring refusal;
        /// How many entries an array field has.
        std::size_t entryCount = 0;
    };
    /// An array field whose entries take what `set` takes, `taken` in
    /// words.
    DialogControls& arrayField(std::wstring name, std::wstring shown, std::size_t count,
                               EntrySetter set, std::wstring taken);
    /// The field of flagField: `store` takes the flag typed.
    DialogControls& flagOf(std::wstring name, std::wstring shown, std::function<void(bool)> store,
                           std::function<void()> edited);
    /// The array field of intArrayField: `store` puts a whole number from
    /// `least` to `most` into entry `index`.
    DialogControls& wholeEntries(std::wstring name, std::wstring shown, std::size_t count,
                                 std::function<void(std::size_t index, Adesk::Int32 value)> store,
                                 Adesk::Int32 least, Adesk::Int32 most,
                                 std::function<void()> edited);
    const Control* find(std::wstring_view name) const;
    std::vector<Control> controls;
};

/// A modal dialog: run() shows it and answers.
class ScriptDialog : public DialogControls {
public:
    explicit ScriptDialog(std::wstring name) : name(std::move(name)) {}

    /// Shows the dialog, takes its tokens and answers the script's number;
    /// 0 when it is left unanswered or a token is refused.
    int run();
    /// Whether the last run() closed on the script's number, rather than
    /// being left unanswered or stopped at a refused token.
    bool isAnswered() const { return answered; }

private:
    std::wstring name;
    bool answered = false;
};

/// A modeless dialog: open from show() to hide(); its buttons are pressed at
/// the prompts of the command that runs meanwhile.
class ModelessScriptDialog : public DialogControls, private ScriptedAnswers::OpenDialog {
public:
    explicit ModelessScriptDialog(std::wstring name) : name(std::move(name)) {}
    ~ModelessScriptDialog() override { hide(); }
    ModelessScriptDialog(const ModelessScriptDialog&) = delete;
    ModelessScriptDialog& operator=(const ModelessScriptDialog&) = delete;

    /// Writes the dialog to the transcript and opens it (again).
    void show();
    /// Closes it; nothing when it is not open.
    void hide();
    bool isOpen() const { return open; }
    /// Writes the dialog's lines again, as they read now.
    void refresh() const;

private:
    bool press(std::wstring_view button) override;

    std::wstring name;
    bool open = false;
};

/// A value typed for a field: a whole integer, or a whole finite number.
std::optional<Adesk::Int32> integerValue(std::wstring_view text);
std::optional<double> realValue(std::wstring_view text);
