// Splitting a command script into tokens.
#include "host/app/ScriptToken.h"

#include <cwctype>

namespace {

constexpr wchar_t kComment = L';';
constexpr wchar_t kQuote = L'"';
constexpr wchar_t kListStart = L'[';
constexpr wchar_t kListEnd = L']';

bool isSpace(wchar_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// These characters end a word even with no white space before them, so ab[c reads as the word ab
// and then the start of a list.
bool endsWord(wchar_t c) {
    return isSpace(c) || c == kComment || c == kQuote || c == kListStart || c == kListEnd;
}

/// A walk over the text that counts lines, from and back to the place and
/// line a ScriptTokenReader keeps.
class Reader {
public:
    // Position and line are held by reference, so a Reader made for one call leaves its progress
    // in the ScriptTokenReader, and the next call goes on from there.
    Reader(std::wstring_view text, size_t& position, int& line)
        : text(text), position(position), lineNumber(line) {}

    bool done() const { return position >= text.size(); }
    wchar_t peek() const { return text[position]; }
    int line() const { return lineNumber; }

    // Needs a character left. Every advance goes through here, which keeps the line count in step
    // with the position.
    wchar_t take() {
        const wchar_t c = text[position++];
        if (c == L'\n')
            ++lineNumber;
        return c;
    }

    /// Skips white space and comments.
    void skipBlanks() {
        while (!done()) {
            if (peek() == kComment) {
                // The line break is left for the outer loop, which takes it as white space.
                while (!done() && peek() != L'\n')
                    take();
            } else if (isSpace(peek())) {
                take();
            } else {
                return;
            }
        }
    }

    std::wstring word() {
        // Empty when the walk already stands on a character that ends a word; callers rule that
        // out first, or their loops would never advance.
        std::wstring result;
        while (!done() && !endsWord(peek()))
            result += take();
        return result;
    }

private:
    std::wstring_view text;
    size_t& position;
    int& lineNumber;
};

bool fail(ScriptProblem* problem, int line, std::wstring message) {
    if (problem != nullptr)
        *problem = {line, std::move(message)};
    return false;
}

bool readQuoted(Reader& reader, ScriptToken& token, ScriptProblem* problem) {
    reader.take();
    while (!reader.done() && reader.peek() != kQuote && reader.peek() != L'\n')
        token.text += reader.take();
    // The end is tested before peek(), which would otherwise read past the text.
    if (reader.done() || reader.peek() != kQuote)
        return fail(problem, token.line, L"missing closing quote");
    reader.take();
    token.isQuoted = true;
    return true;
}

bool readList(Reader& reader, ScriptToken& token, ScriptProblem* problem) {
    reader.take();
    token.isList = true;
    for (;;) {
        reader.skipBlanks();
        if (reader.done())
            return fail(problem, token.line, L"missing \"]\" after the selection");
        if (reader.peek() == kListEnd) {
            reader.take();
            return true;
        }
        if (reader.peek() == kListStart || reader.peek() == kQuote)
            return fail(problem, reader.line(), L"a selection holds entity picks only");
        token.items.push_back(reader.word());
    }
}

} // namespace

std::wstring ScriptToken::display() const {
    if (isQuoted)
        return L"\"" + text + L"\"";
    if (!isList)
        return text;
    std::wstring shown = L"[";
    // A size above 1 means an item already follows the bracket, so a and b show as [a b].
    for (const std::wstring& item : items)
        shown += (shown.size() > 1 ? L" " : L"") + item;
    return shown + L"]";
}

std::wstring ScriptToken::quoted() const {
    // A quoted token already carries its quotes from display(), so a second pair is not added.
    return isQuoted ? display() : L"\"" + display() + L"\"";
}

bool ScriptTokenReader::done() {
    Reader reader(text, position, line);
    reader.skipBlanks();
    return reader.done();
}

std::optional<ScriptToken> ScriptTokenReader::next(ScriptProblem* problem) {
    Reader reader(text, position, line);
    reader.skipBlanks();
    ScriptToken token;
    // Read after the blanks are skipped, so it is the token's own line and not the one where the
    // previous token ended.
    token.line = reader.line();
    bool isRead = true;
    // peek() needs a character here, hence the rule that done() must have returned false first.
    switch (reader.peek()) {
    case kQuote:
        isRead = readQuoted(reader, token, problem);
        break;
    case kListStart:
        isRead = readList(reader, token, problem);
        break;
    case kListEnd:
        isRead = fail(problem, token.line, L"\"]\" without \"[\"");
        break;
    default:
        token.text = reader.word();
        break;
    }
    if (!isRead)
        return std::nullopt;
    return token;
}

std::optional<std::vector<ScriptToken>> tokenizeScript(std::wstring_view text,
                                                       ScriptProblem* problem) {
    std::vector<ScriptToken> tokens;
    for (ScriptTokenReader reader(text); !reader.done();) {
        std::optional<ScriptToken> token = reader.next(problem);
        if (!token)
            return std::nullopt;
        tokens.push_back(std::move(*token));
    }
    return tokens;
}

bool isWellFormedScript(std::wstring_view text, ScriptProblem* problem) {
    for (ScriptTokenReader reader(text); !reader.done();)
        if (!reader.next(problem))
            return false;
    return true;
}
