// The two description commands of the summary figure and the branches of
// ObliqueDesc. Markers come from the host's description of a selection made
// at the pick point: its third element names the entity, its fourth (a
// 16-bit RTSHORT) is the selection marker of the primitive picked.
#include "modules/korvane/SchemeDescription.h"

#include "core/AngleUtilities.h"
#include "core/EntityPicking.h"
#include "core/UnitsAndInputs.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcutPrintf.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinUser.h"
#include "host/win/WinWindow.h"
#include "modules/korvane/KorvaneDialogs.h"
#include "modules/korvane/KorvaneUtilities.h"
#include "modules/korvane/SchemeCommon.h"
#include "summary/Korvane.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr UINT kSummaryPrompt = 5911;
constexpr UINT kFirstTextPrompt = 5912;
constexpr UINT kNextTextPrompt = 5913;
constexpr UINT kNotATextMessage = 5914;
constexpr UINT kLabelPrompt = 5915;
constexpr UINT kLabelAnglePrompt = 5916;
constexpr UINT kAngleKeywords = 5917;
constexpr UINT kSidePrompt = 5918;
constexpr UINT kAlongOrAcrossMessage = 5919;
constexpr UINT kAllAnglePrompt = 5920;
constexpr UINT kRemovalPrompt = 5921;
constexpr UINT kRemovalKeywords = 5922;
constexpr UINT kSummariesPrompt = 5923;
constexpr UINT kSummariesKeywords = 5924;
constexpr Adesk::Int32 kNoSummaryMessage = 5929;

constexpr Adesk::Int32 kNoKeyword = -1;
constexpr Adesk::Int32 kKeywordTyped = 0;

/// An angle closer than this (radians) above a multiple of a right angle
/// (kQuarterTurn) to the segment's own is refused for a label.
constexpr double kRefusedAngleBand = 0.01;

/// How one member of a selection set was selected: the entity and the
/// selection marker it was picked with (nullopt when it carries none).
struct MemberDescription {
    AcDbObjectId id;
    std::optional<int> marker;
};

/// The description of member `i`; nullopt when the host has none.
std::optional<MemberDescription> describeMember(const ads_name ss, Adesk::Int32 i) {
    resbuf* details = nullptr;
    if (acedSSNameX(&details, ss, i) != RTNORM)
        return std::nullopt;
    MemberDescription member;
    const resbuf* third =
        details != nullptr && details->rbnext != nullptr ? details->rbnext->rbnext : nullptr;
    if (third != nullptr && third->restype == RTENAME)
        acdbGetObjectId(member.id, third->resval.rlname);
    const resbuf* fourth = third != nullptr ? third->rbnext : nullptr;
    if (fourth != nullptr && fourth->restype == RTSHORT)
        member.marker = static_cast<Adesk::Int16>(fourth->resval.rint);
    acutRelRb(details);
    return member;
}

/// Selects at `point`: false when that fails. Otherwise `marker` is the
/// marker `summaryId` was selected with there (0 when it carries none), or
/// nullopt when the selection does not hold it.
bool selectAt(const ads_point point, AcDbObjectId summaryId, std::optional<int>* marker) {
    marker->reset();
    ads_name ss = {};
    if (acedSSGet(/*mode=*/nullptr, point, nullptr, /*filter=*/nullptr, ss) != RTNORM)
        return false;
    Adesk::Int32 length = 0;
    acedSSLength(ss, &length);
    for (Adesk::Int32 i = 0; i < length && !*marker; ++i)
        if (const std::optional<MemberDescription> member = describeMember(ss, i);
            member && member->id == summaryId)
            *marker = member->marker.value_or(0);
    acedSSFree(ss);
    return true;
}

AcDbObjectId idOfName(const ads_name name) {
    AcDbObjectId id;
    acdbGetObjectId(id, name);
    return id;
}

/// Runs `change` on the summary opened for write; false when it does not
/// open as one.
template <class Change> bool changeSummary(AcDbObjectId id, Change change) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    Korvane* summary = Korvane::cast(entity);
    if (summary != nullptr)
        change(*summary);
    entity->close();
    return summary != nullptr;
}

/// The summary picked at the first prompt, opened for write to draw its
/// hidden texts, then highlighted; nullopt when the user gives up.
/// `*showedHidden` is whether it drew them before.
std::optional<AcDbObjectId> pickSummaryToDescribe(const ConcreteTexts& texts, int* firstMarker,
                                                  int* lastMarker, bool* showedHidden) {
    for (;;) {
        acedPrompt(L"\n");
        ads_name name = {};
        ads_point point = {};
        if (acedEntSel(texts.text(kSummaryPrompt).c_str(), name, point) != RTNORM)
            return std::nullopt;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, idOfName(name), AcDb::kForWrite) != Acad::eOk)
            continue;
        Korvane* summary = Korvane::cast(entity);
        if (summary == nullptr) {
            entity->close();
            continue;
        }
        summary->getTextMarkerRange(firstMarker, lastMarker);
        *showedHidden = summary->showHiddenTexts;
        summary->setShowHiddenTexts(1);
        summary->downgradeOpen();
        summary->highlight();
        const AcDbObjectId id = summary->objectId();
        summary->close();
        return id;
    }
}

/// Sends Enter to the document window, which ends the running selection.
void endSelection() {
    SendMessageW(adsw_acadDocWnd(), WM_CHAR, kEnterCharacter, /*lParam=*/0);
}

/// A selection with the keyword callback, in the mode "_:$:K"; the callback
/// is installed for this selection only. Answers the selection's status and
/// whether a keyword was typed.
std::pair<int, bool> selectWithKeywords(const std::wstring& prompt, const std::wstring& keywords,
                                        ads_name ss) {
    acedSSSetKwordCallbackPtr(obliqueKeywordCallback);
    obliqueKeywordFlag() = kNoKeyword;
    const ACHAR* prompts[] = {prompt.c_str(), L""};
    const int status = acedSSGet(L"_:$:K", prompts, keywords.c_str(), /*filter=*/nullptr, ss);
    const bool keyword = std::exchange(obliqueKeywordFlag(), kNoKeyword) == kKeywordTyped;
    // The callback lives in this module, which may be unloaded before the
    // next selection: the host must not keep it.
    acedSSSetKwordCallbackPtr(nullptr);
    return {status, keyword};
}

/// The labels picked in the selection removed: each member that names a
/// listed summary and carries the marker of one of its labels.
void removePickedLabels(const ads_name ss, const AcDbObjectIdArray& summaries) {
    Adesk::Int32 length = 0;
    if (acedSSLength(ss, &length) != RTNORM)
        return;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        const std::optional<MemberDescription> member = describeMember(ss, i);
        if (!member)
            break;
        if (!summaries.contains(member->id) || !member->marker)
            continue;
        changeSummary(member->id, [&member](Korvane& summary) {
            int index = -1;
            AcGePoint3d start, end;
            AcGeVector3d direction;
            if (summary.getItemAtMarker(*member->marker, &index, &start, &end, &direction))
                summary.removeObliqueLabel(index);
        });
    }
}

/// The labels to remove, asked after a keyword at the angle.
void removeLabels(const ConcreteTexts& texts, const AcDbObjectIdArray& summaries) {
    ads_name ss = {};
    const auto [status, keyword] =
        selectWithKeywords(texts.text(kRemovalPrompt), texts.text(kRemovalKeywords), ss);
    if (status == RTNORM && !keyword)
        removePickedLabels(ss, summaries);
    if (keyword)
        for (const AcDbObjectId id : summaries)
            changeSummary(id, [](Korvane& summary) { summary.removeAllObliqueLabels(); });
    if (status == RTNORM)
        acedSSFree(ss);
}

/// The oblique label picked: its summary, index, segment ends and direction.
struct PickedLabel {
    AcDbObjectId summaryId;
    int index = -1;
    AcGePoint3d start, end;
    AcGeVector3d direction;
};

/// The label the user points at; nullopt when the user gives up.
std::optional<PickedLabel> pickLabel(const ConcreteTexts& texts) {
    for (;;) {
        acedPrompt(L"\n");
        ads_name name = {};
        ads_point point = {};
        const int status = acedEntSel(texts.text(kLabelPrompt).c_str(), name, point);
        if (status != RTNORM && status != RTERROR)
            return std::nullopt;
        if (status != RTNORM)
            continue;
        PickedLabel label;
        label.summaryId = idOfName(name);
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, label.summaryId, AcDb::kForRead) != Acad::eOk)
            continue;
        bool found = false;
        std::optional<int> marker;
        if (const Korvane* summary = Korvane::cast(entity);
            summary != nullptr && selectAt(point, label.summaryId, &marker) && marker) {
            found = summary->getItemAtMarker(*marker, &label.index, &label.start, &label.end,
                                             &label.direction);
            // The marker lookup answers the leader's start and elbow; the
            // label belongs to the segment from that start to the leader's
            // end, which the angle is measured against and the side taken of.
            if (found)
                label.end =
                    summary->obliqueLabels[static_cast<std::size_t>(label.index)]->segmentEnd;
        }
        entity->close();
        if (found)
            return label;
    }
}

/// The angle from the UCS X axis to `v` about Z, in [0, 2pi).
double angleInPlane(const AcGeVector3d& v) {
    return AcGeVector3d::kXAxis.angleTo(v, AcGeVector3d::kZAxis);
}

} // namespace

Adesk::Int32& obliqueKeywordFlag() {
    static Adesk::Int32 flag = kNoKeyword;
    return flag;
}

resbuf* obliqueKeywordCallback(const ACHAR* /*keyword*/) {
    endSelection();
    obliqueKeywordFlag() = kKeywordTyped;
    return nullptr;
}

void SchemeDesc() {
    ConcreteTexts texts;
    if (!texts.load({kSummaryPrompt, kFirstTextPrompt, kNextTextPrompt, kNotATextMessage}))
        return;
    int firstMarker = 0;
    int lastMarker = 0;
    bool showedHidden = false;
    const std::optional<AcDbObjectId> summaryId =
        pickSummaryToDescribe(texts, &firstMarker, &lastMarker, &showedHidden);
    if (!summaryId)
        return;

    AcArray<int> markers;
    bool hideAll = false;
    bool isGivenUp = false;
    for (;;) {
        hideAll = false;
        ads_name name = {};
        ads_point point = {};
        if (markers.isEmpty())
            acedInitGet(RSG_OTHER, L" ");
        acedPrompt(L"\n");
        const UINT prompt = markers.isEmpty() ? kFirstTextPrompt : kNextTextPrompt;
        const int status = acedEntSel(texts.text(prompt).c_str(), name, point);
        if (status == RTKWORD) {
            hideAll = true;
            break;
        }
        // A pick that hits nothing asks again; Enter ends the picks.
        if (status == RTERROR && !isEmptyAnswer())
            continue;
        if (status != RTNORM) {
            isGivenUp = status != RTERROR;
            break;
        }
        if (idOfName(name) != *summaryId) {
            texts.show(kNotATextMessage, MB_ICONWARNING);
            continue;
        }
        std::optional<int> marker;
        if (!selectAt(point, *summaryId, &marker))
            continue; // a selection at the point that fails is ignored
        if (marker && *marker >= firstMarker && *marker <= lastMarker) {
            if (!markers.contains(*marker))
                markers.append(*marker);
        } else {
            texts.show(kNotATextMessage, MB_ICONWARNING);
        }
    }

    // A cancel gives the command up: the summary gets back the drawing of
    // hidden texts it had, and no text picked so far changes.
    if (isGivenUp) {
        changeSummary(*summaryId, [showedHidden](Korvane& summary) {
            summary.setShowHiddenTexts(showedHidden ? 1 : 0);
            summary.unhighlight();
        });
        return;
    }
    changeSummary(*summaryId, [&](Korvane& summary) {
        summary.setShowHiddenTexts(0);
        summary.setCurrentVersion();
        if (hideAll)
            summary.setAllTextsHidden(true);
        else
            summary.toggleTextsByMarkers(markers);
        summary.unhighlight();
    });
}

void ObliqueDesc() {
    UnitsAndInputs units;
    units.loadInputFunctions();
    ConcreteTexts texts;
    if (!texts.load({kSummariesPrompt, kSummariesKeywords}))
        return;

    AcDbObjectIdArray summaries;
    int status = RTNORM;
    bool keyword = false;
    for (;;) {
        summaries.setLogicalLength(0);
        ads_name ss = {};
        std::tie(status, keyword) =
            selectWithKeywords(texts.text(kSummariesPrompt), texts.text(kSummariesKeywords), ss);
        if (status != RTNORM)
            break;
        AcDbObjectIdArray selected;
        acedGetCurrentSelectionSet(selected);
        for (const AcDbObjectId id : selected) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
                continue;
            if (Korvane::cast(entity) != nullptr)
                summaries.append(id);
            entity->close();
        }
        acedSSFree(ss);
        if (!summaries.isEmpty() || keyword)
            break;
        messageByResource(kNoSummaryMessage, MB_ICONWARNING, /*suffix=*/nullptr);
    }
    if (status == RTNORM && !keyword)
        setObliqueLabelDirections(units, summaries);
    if (keyword)
        placeObliqueLabel(units);
}

void setObliqueLabelDirections(UnitsAndInputs& units, const AcDbObjectIdArray& summaries) {
    ConcreteTexts texts;
    if (!texts.load({kAllAnglePrompt, kRemovalPrompt, kAngleKeywords, kRemovalKeywords}))
        return;
    double angle = 0.0; // the default, which Enter keeps
    // Only the keyword removes: any other word is no angle, and is refused.
    acedInitGet(/*flags=*/0, texts.text(kAngleKeywords).c_str());
    const Adesk::Int32 status = units.VXgetAngle(&angle, texts.text(kAllAnglePrompt).c_str(),
                                                 /*basePoint=*/nullptr, /*referenceAngle=*/0.0);
    if (status == RTKWORD) {
        removeLabels(texts, summaries);
        return;
    }
    if (status != RTNORM && status != RTNONE)
        return;
    if (status == RTNONE)
        angle = 0.0;
    if (!isTakenAngle(angle))
        return;
    AcGeMatrix3d ucs;
    acdbUcsMatrix(ucs);
    AcGeVector3d u = ucs * AcGeVector3d(std::cos(angle), std::sin(angle), 0.0);
    u.z = 0.0;
    u.normalize();
    for (const AcDbObjectId id : summaries)
        changeSummary(id, [&u](Korvane& summary) { summary.setAllObliqueDirections(u); });
}

void placeObliqueLabel(UnitsAndInputs& units) {
    ConcreteTexts texts;
    if (!texts.load(
            {kLabelPrompt, kLabelAnglePrompt, kAngleKeywords, kSidePrompt, kAlongOrAcrossMessage}))
        return;
    const std::optional<PickedLabel> label = pickLabel(texts);
    if (!label)
        return;

    AcGeMatrix3d ucs;
    acdbUcsMatrix(ucs);
    const AcGeMatrix3d toUcs = ucs.inverse();
    const AcGePoint3d a = toUcs * label->start;
    const AcGePoint3d b = toUcs * label->end;
    const AcGeVector3d s = b - a;
    const double segmentAngle = angleInPlane(s);
    const double labelAngle = angleInPlane(toUcs * label->direction);

    double angle = labelAngle;
    Adesk::Int32 status = RTNORM;
    for (;;) {
        angle = labelAngle; // the default, which Enter keeps
        // Only the keyword removes, as for every label.
        acedInitGet(/*flags=*/0, texts.text(kAngleKeywords).c_str());
        status = units.VXgetAngle(&angle, texts.text(kLabelAnglePrompt).c_str(),
                                  /*basePoint=*/nullptr, labelAngle);
        if (status != RTNORM ||
            std::fmod(std::fabs(segmentAngle - angle), kQuarterTurn) >= kRefusedAngleBand)
            break;
        texts.show(kAlongOrAcrossMessage, MB_ICONWARNING);
    }
    if (status == RTKWORD) {
        changeSummary(label->summaryId,
                      [&label](Korvane& summary) { summary.removeObliqueLabel(label->index); });
        return;
    }
    if (status != RTNORM && status != RTNONE)
        return;
    if (status == RTNONE)
        angle = labelAngle;
    if (!isTakenAngle(angle))
        return;

    const ads_point base = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0};
    ads_point picked = {};
    if (acedGetPoint(base, texts.text(kSidePrompt).c_str(), picked) != RTNORM)
        return;
    AcGeVector3d u(std::cos(angle), std::sin(angle), 0.0);
    AcGeVector3d v(-std::sin(angle), std::cos(angle), 0.0);
    if (u.dotProduct(s) < 0.0)
        u.negate();
    if (v.dotProduct(s) < 0.0)
        v.negate();
    const AcGeVector3d w = AcGePoint3d(picked[0], picked[1], picked[2]) - a;
    const AcGeVector3d direction =
        ucs * (u.crossProduct(s).dotProduct(w.crossProduct(s)) < 0.0 ? v : u);
    changeSummary(label->summaryId, [&](Korvane& summary) {
        summary.setObliqueDirection(label->index, direction.normal());
    });
}
