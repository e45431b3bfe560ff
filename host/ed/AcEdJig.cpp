// The jig's drag loop over the scripted answers.
#include "host/ed/AcEdJig.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ge/TypedGeometry.h"
#include "host/gi/RecordingDraw.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Kind = ScriptedAnswers::Kind;

/// A point between the current UCS and the world.
AcGePoint3d converted(const AcGePoint3d& point, bool toWorld) {
    const ads_point from = {point.x, point.y, point.z};
    // Filled with the input first, so the array holds defined values before the conversion writes
    // to it.
    ads_point to = {point.x, point.y, point.z};
    // The last argument is false because these are positions, not displacements, so the UCS origin
    // counts.
    if (toWorld)
        acdbUcs2Wcs(from, to, false);
    else
        acdbWcs2Ucs(from, to, false);
    return AcGePoint3d(to[0], to[1], to[2]);
}

/// A whole finite number in `text`.
std::optional<double> numberIn(const std::wstring& text) {
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // wcstod stops at the first character it cannot use, so "12abc" leaves `end` short of the end
    // and is refused. The empty text needs its own test, since there `end` equals the end and the
    // value would pass as 0. Infinity and NaN are refused as well, and acquireAngle relies on that
    // for NaN.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The status of `word`, typed from the keyword list `keywords`: kKW1 for
/// the first local name, and so on; kOther for a word the list does not
/// name among its first nine.
AcEdJig::DragStatus keywordStatus(std::wstring_view word, std::wstring_view keywords) {
    // Keeps the local names only; without an underscore find gives npos and the whole list stays.
    keywords = keywords.substr(0, keywords.find(L'_'));
    int position = 0;
    for (size_t start = 0; start < keywords.size();) {
        const size_t end = std::min(keywords.find(L' ', start), keywords.size());
        const std::wstring_view keyword = keywords.substr(start, end - start);
        start = end + 1;
        // Doubled or trailing spaces give empty words, which must not use up a position.
        if (keyword.empty())
            continue;
        // The whole word must match, letter case aside: "U" does not match "Undo" here.
        const bool isSame = std::ranges::equal(word, keyword, [](wchar_t a, wchar_t b) {
            return std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
        });
        // With "Close Undo", the word "undo" is at position 1 and gives kKW2. Position 8 gives
        // kKW9, and position 9 gives kOther.
        if (isSame)
            return position < AcEdJig::kKW9 ? AcEdJig::DragStatus(AcEdJig::kKW1 + position)
                                            : AcEdJig::kOther;
        ++position;
    }
    return AcEdJig::kOther;
}

} // namespace

RecordingDraw& jigDragDrawing() {
    // Allocated once and never deleted, so the reference stays valid even while other statics are
    // destroyed at exit.
    static RecordingDraw* const drawing = new RecordingDraw();
    return *drawing;
}

// Samples once. Any status but kNormal, kNoChange and keywords included, returns before update()
// and leaves the drawing empty.
AcEdJig::DragStatus AcEdJig::drag() {
    jigDragDrawing().clear();
    const DragStatus status = sampler();
    if (status != kNormal)
        return status;
    // Runs before the entity is drawn, so that the drawing shows the new sample.
    update();
    AcDbEntity* const dragged = entity();
    if (dragged != nullptr) {
        RecordingDraw& drawing = jigDragDrawing();
        drawing.settings.isDragging = true;
        // A jig's entity may not belong to a database yet; the working database then stands in.
        drawing.settings.database = dragged->database() != nullptr
                                        ? dragged->database()
                                        : acdbHostApplicationServices()->workingDatabase();
        drawing.draw(dragged);
    }
    return status;
}

AcEdJig::DragStatus AcEdJig::sampler() {
    return kCancel;
}

Adesk::Boolean AcEdJig::update() {
    return Adesk::kFalse;
}

AcDbEntity* AcEdJig::entity() const {
    return nullptr;
}

// On kNormal exactly one result is written: `point` for a picked point, or `*degrees` for a typed
// number. A caller passing both must work out which, as acquireAngle does.
AcEdJig::DragStatus AcEdJig::acquire(AcGePoint3d& point, double* degrees) {
    std::vector<Kind> kinds = {Kind::point};
    // Text is asked for only when there is somewhere to put the number; the text branch below
    // dereferences `degrees` relying on this.
    if (degrees != nullptr)
        kinds.push_back(Kind::text);
    if (!keywords_.empty())
        kinds.push_back(Kind::keyword);
    if ((controls_ & kNullResponseAccepted) != 0)
        kinds.push_back(Kind::empty);
    kinds.push_back(Kind::cancel);
    const std::wstring question = showInputPrompt(prompt_.c_str(), L"");
    ScriptedAnswers& answers = hostScriptedAnswers();
    const std::optional<ScriptedAnswer> answer =
        answers.takeOneOf({question, kinds, {}, keywords_});
    if (!answer)
        return kCancel;
    if (const KeywordAnswer* keyword = std::get_if<KeywordAnswer>(&*answer)) {
        // Kept before the status is worked out, so a word that gives kOther can still be read
        // back.
        keepLastKeyword(keyword->word);
        return keywordStatus(keyword->word, keywords_);
    }
    if (const AcGePoint3d* typed = std::get_if<AcGePoint3d>(&*answer)) {
        // Answers are in the current UCS, while the jig's callers work in world coordinates.
        point = converted(*typed, /*toWorld=*/true);
        return kNormal;
    }
    if (const std::wstring* text = std::get_if<std::wstring>(&*answer)) {
        const std::optional<double> value = numberIn(*text);
        if (!value) {
            refuseAnswer(L"not an angle: \"" + *text + L"\"");
            return kCancel;
        }
        *degrees = *value;
        return kNormal;
    }
    return ScriptedAnswers::kindOf(*answer) == Kind::empty ? kNull : kCancel;
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point) {
    return acquire(point, /*degrees=*/nullptr);
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d& base) {
    const DragStatus status = acquire(point, /*degrees=*/nullptr);
    const AcDbDatabase* const db = acdbHostApplicationServices()->workingDatabase();
    if (status != kNormal || (controls_ & kGovernedByOrthoMode) == 0 || db == nullptr ||
        !db->orthomode())
        return status;
    // Ortho mode keeps the point on the UCS axis through the base that lies
    // nearer to it.
    const AcGePoint3d from = converted(base, /*toWorld=*/false);
    AcGePoint3d to = converted(point, /*toWorld=*/false);
    // Measured in the UCS: base (1, 1) and point (6, 3) differ by 5 and 2, so y becomes 1 and the
    // result is (6, 1). A tie goes to the X axis, and z stays the point's own.
    if (std::abs(to.x - from.x) >= std::abs(to.y - from.y))
        to.y = from.y;
    else
        to.x = from.x;
    point = converted(to, /*toWorld=*/true);
    return status;
}

AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle, const AcGePoint3d& base) {
    AcGePoint3d point;
    // NaN marks that no number was typed; numberIn never lets a typed NaN through.
    double degrees = std::nan("");
    const DragStatus status = acquire(point, &degrees);
    if (status != kNormal)
        return status;
    double radians = 0.0;
    if (std::isnan(degrees)) {
        const AcGePoint3d from = converted(base, /*toWorld=*/false);
        const AcGePoint3d to = converted(point, /*toWorld=*/false);
        // atan2 of two zeros is 0, which covers a point picked on the base.
        radians = std::atan2(to.y - from.y, to.x - from.x);
    } else {
        radians = ge::radiansOfDegrees(degrees);
    }
    // fmod keeps the sign, so a typed -90 stays at -pi/2 and the next line lifts it to 3 pi/2,
    // while 450 comes down to pi/2.
    radians = std::fmod(radians, 2.0 * std::numbers::pi);
    angle = radians < 0.0 ? radians + 2.0 * std::numbers::pi : radians;
    return kNormal;
}
