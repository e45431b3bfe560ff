// Reading points, picks, numbers and keywords from script tokens.
#include "host/app/TokenAnswer.h"

#include "host/db/CoordinateConversions.h"
#include "host/ge/TypedGeometry.h"
#include "host/rx/NumberText.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

using Kind = ScriptedAnswers::Kind;

/// A whole text as a finite number.
std::optional<double> parseReal(std::wstring_view text) {
    return finiteNumberIn(text, LeadingBlanks::refused);
}

/// x,y or x,y,z.
std::optional<AcGePoint3d> parsePoint(std::wstring_view text) {
    std::vector<double> coordinates;
    for (size_t start = 0;;) {
        const size_t comma = text.find(L',', start);
        const std::optional<double> value = parseReal(text.substr(start, comma - start));
        if (!value)
            return std::nullopt;
        coordinates.push_back(*value);
        if (comma == std::wstring_view::npos)
            break;
        start = comma + 1;
    }
    if (coordinates.size() < 2 || coordinates.size() > 3)
        return std::nullopt;
    return AcGePoint3d(coordinates[0], coordinates[1],
                       coordinates.size() == 3 ? coordinates[2] : 0.0);
}

/// h:2A, the handle in hexadecimal.
std::optional<uint64_t> parseHandle(std::wstring_view text) {
    if (text.size() < 3 || text.size() > 18 || (text[0] != L'h' && text[0] != L'H') ||
        text[1] != L':')
        return std::nullopt;
    uint64_t handle = 0;
    for (const wchar_t c : text.substr(2)) {
        if (std::iswxdigit(static_cast<wint_t>(c)) == 0)
            return std::nullopt;
        handle = handle * 16 +
                 static_cast<uint64_t>(c <= L'9' ? c - L'0' : std::towupper(c) - L'A' + 10);
    }
    if (handle == 0)
        return std::nullopt;
    return handle;
}

std::optional<int> parseInteger(std::wstring_view text) {
    const std::optional<long> value = wholeNumberIn(text, INT_MIN, INT_MAX, LeadingBlanks::refused);
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

/// An entity pick: by handle, or at a point.
std::optional<EntityPick> parsePick(std::wstring_view text) {
    if (const std::optional<uint64_t> handle = parseHandle(text))
        return EntityPick{*handle, AcGePoint3d()};
    if (const std::optional<AcGePoint3d> point = parsePoint(text))
        return EntityPick{0, *point};
    return std::nullopt;
}

/// `L` or `Last`, `P` or `Previous`, in any case: what a selection prompt
/// takes besides picks.
std::optional<EntityPick> parseNamedSelection(std::wstring_view text) {
    std::wstring word(text);
    for (wchar_t& c : word)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    if (word == L"L" || word == L"LAST")
        return EntityPick{0, AcGePoint3d(), EntityPick::Named::last};
    if (word == L"P" || word == L"PREVIOUS")
        return EntityPick{0, AcGePoint3d(), EntityPick::Named::previous};
    return std::nullopt;
}

/// The prompt as a diagnostic quotes it: without the white space around it.
std::wstring trimmed(std::wstring_view text) {
    const auto isBlank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::wstring(text);
}

using Outcome = std::variant<ScriptedAnswer, TokenProblem>;

/// The gate's refusal of a pick or a point beyond the drawing's reach.
TokenProblem pointBeyondReach() {
    return {std::wstring(L"Invalid point: ") + ge::kBeyondReach, /*isRefusal=*/true};
}

/// Whether a pick's point lies within the drawing's reach, as typed in the
/// current UCS and where it lands in the world: a UCS far from the origin
/// would carry a point within the reach as typed beyond it.
bool isWithinReach(const EntityPick& pick) {
    if (!ge::isWithinReach(pick.point))
        return false;
    const ads_point typed = {pick.point.x, pick.point.y, pick.point.z};
    ads_point world = {0.0, 0.0, 0.0};
    if (acdbUcs2Wcs(typed, world, /*vec=*/false) != RTNORM)
        return true;
    return ge::isWithinReach(AcGePoint3d(world[0], world[1], world[2]));
}

class Conversion {
public:
    Conversion(const ScriptToken& token, const ScriptedAnswers::Request& request)
        : token(token), request(request) {}

    Outcome run() const;

private:
    bool takesKeywords() const {
        return request.accepts(Kind::keyword) &&
               (request.arbitraryInput || !request.keywords.empty());
    }
    TokenProblem noAnswer() const {
        return {token.quoted() + L" is no answer to \"" + trimmed(request.question) + L"\""};
    }
    /// Text answers are wrapped by hand: a bare text would be taken for a
    /// problem. Made in place, with no answer of their own to move from.
    Outcome text(std::wstring value) const {
        return Outcome(std::in_place_type<ScriptedAnswer>, std::in_place_type<std::wstring>,
                       std::move(value));
    }
    Outcome list() const;
    Outcome pick(const EntityPick& pick) const;
    Outcome word() const;

    const ScriptToken& token;
    const ScriptedAnswers::Request& request;
};

Outcome Conversion::list() const {
    if (!request.accepts(Kind::selection))
        return noAnswer();
    SelectionAnswer selection;
    for (const std::wstring& item : token.items) {
        std::optional<EntityPick> picked = parsePick(item);
        if (!picked)
            picked = parseNamedSelection(item);
        if (!picked)
            return TokenProblem{L"\"" + item + L"\" in a selection is no entity pick"};
        if (!isWithinReach(*picked))
            return pointBeyondReach();
        selection.picks.push_back(*picked);
    }
    return selection;
}

Outcome Conversion::pick(const EntityPick& picked) const {
    const bool isTakenAsPoint = request.accepts(Kind::point) || request.accepts(Kind::pick) ||
                                request.accepts(Kind::selection);
    if (isTakenAsPoint && !isWithinReach(picked))
        return pointBeyondReach();
    if (picked.handle == 0 && request.accepts(Kind::point))
        return picked.point;
    if (request.accepts(Kind::pick))
        return picked;
    if (request.accepts(Kind::selection))
        return SelectionAnswer{{picked}};
    if (request.accepts(Kind::text))
        return text(token.text);
    return noAnswer();
}

Outcome Conversion::word() const {
    std::optional<std::wstring> keyword;
    if (takesKeywords())
        keyword = matchKeyword(token.text, request.keywords);
    // A number that is not finite is no value of any prompt, unless it names
    // one of the prompt's keywords; quoted, it is a text.
    if (!keyword && !token.isQuoted && spellsNonFiniteNumber(token.text))
        return TokenProblem{L"Invalid number: \"" + token.text + L"\" is not finite",
                            /*isRefusal=*/true};
    if (takesKeywords() && request.arbitraryInput)
        return KeywordAnswer{token.text};
    if (keyword)
        return KeywordAnswer{std::move(*keyword)};
    if (request.accepts(Kind::selection))
        if (const std::optional<EntityPick> named = parseNamedSelection(token.text))
            return SelectionAnswer{{*named}};
    if (request.accepts(Kind::text))
        return text(token.text);
    // A question whose values have names (a message box's buttons) lists
    // them itself.
    if (takesKeywords() && request.allowed.empty())
        return TokenProblem{L"unknown keyword \"" + token.text + L"\""};
    return noAnswer();
}

Outcome Conversion::run() const {
    if (token.isList)
        return list();
    if (token.isQuoted && token.text.empty()) {
        if (request.accepts(Kind::empty))
            return EmptyAnswer{};
        if (request.accepts(Kind::text))
            return text(L"");
        return noAnswer();
    }
    if (token.isQuoted)
        return word();
    if (const std::optional<EntityPick> picked = parsePick(token.text))
        return pick(*picked);
    if (const std::optional<int> number = parseInteger(token.text)) {
        if (request.accepts(Kind::integer) && request.allows(*number))
            return *number;
        if (request.accepts(Kind::text))
            return text(token.text);
        return noAnswer();
    }
    return word();
}

} // namespace

std::variant<ScriptedAnswer, TokenProblem> answerOfToken(const ScriptToken& token,
                                                         const ScriptedAnswers::Request& request) {
    return Conversion(token, request).run();
}

std::wstring missingAnswer(const ScriptedAnswers::Request& request) {
    return L"missing answer to \"" + trimmed(request.question) + L"\"";
}

std::optional<std::wstring> matchKeyword(std::wstring_view word, std::wstring_view keywords) {
    if (word.empty())
        return std::nullopt;
    // A list may end in "_" and the keywords' global names, which a typed
    // word never names.
    keywords = keywords.substr(0, keywords.find(L'_'));
    for (size_t start = 0; start < keywords.size();) {
        const size_t end = std::min(keywords.find(L' ', start), keywords.size());
        const std::wstring_view keyword = keywords.substr(start, end - start);
        start = end + 1;
        if (keyword.empty() || word.size() > keyword.size())
            continue;
        // The leading capitals are the shortest abbreviation ("LType": "LT").
        const size_t capitals = static_cast<size_t>(
            std::ranges::find_if(
                keyword, [](wchar_t c) { return std::iswupper(static_cast<wint_t>(c)) == 0; }) -
            keyword.begin());
        const size_t shortest = capitals == 0 ? keyword.size() : capitals;
        const bool isPrefix =
            std::ranges::equal(word, keyword.substr(0, word.size()), [](wchar_t a, wchar_t b) {
                return std::towupper(static_cast<wint_t>(a)) ==
                       std::towupper(static_cast<wint_t>(b));
            });
        if (isPrefix && word.size() >= shortest)
            return std::wstring(keyword);
    }
    return std::nullopt;
}
