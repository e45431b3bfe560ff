// The cut-view module's command that makes a new cut view.
#include "modules/miradex/MakeCutView.h"

#include "core/AngleReduction.h"
#include "core/AngleUtilities.h"
#include "core/DatabaseUtilities.h"
#include "core/LayerLocking.h"
#include "core/ProductMessageBox.h"
#include "core/ProductSettings.h"
#include "core/VxDataFormworkDraw.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewCreation.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/CutViewTexts.h"
#include "cutview/DepthJig.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexRegeneration.h"
#include "cutview/UpdateBatch.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "modules/miradex/CutDialogLibrary.h"
#include "modules/miradex/MiradexApplication.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/AcutGeometry.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinUser.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// Resource texts of the command.
constexpr Adesk::UInt32 kKeywordsText = 1;
constexpr Adesk::UInt32 kFirstPointPrompt = 5482;
constexpr Adesk::UInt32 kSecondPointPrompt = 5483;
constexpr Adesk::UInt32 kDepthPrompt = 5484;
constexpr Adesk::UInt32 kSeveralViewsText = 5485;
constexpr Adesk::UInt32 kViewChoicePrompt = 5486;
constexpr Adesk::UInt32 kNoViewQuestion = 5487;

/// The drawing-cut dialog's answer that asks for the view.
constexpr Adesk::Int32 kDrawCutCreate = 14;

/// The angle of the line from `from` to `to` in the UCS's XY plane, in
/// [0, 2 pi).
double angleOf(const AcGePoint3d& from, const AcGePoint3d& to) {
    const ads_point a = {from.x, from.y, from.z};
    const ads_point b = {to.x, to.y, to.z};
    return acutAngle(a, b);
}

/// The distance between two points.
double distanceOf(const AcGePoint3d& from, const AcGePoint3d& to) {
    const ads_point a = {from.x, from.y, from.z};
    const ads_point b = {to.x, to.y, to.z};
    return acutDistance(a, b);
}

/// The point `distance` from `from` at `angle` in the UCS's XY plane.
AcGePoint3d polar(const AcGePoint3d& from, double angle, double distance) {
    const ads_point a = {from.x, from.y, from.z};
    ads_point result = {};
    acutPolar(a, angle, distance, result);
    return AcGePoint3d(result[0], result[1], result[2]);
}

/// The text numbered `id`, copied out of loadConcreteString's buffer.
std::wstring text(Adesk::UInt32 id) {
    return loadConcreteString(id);
}

/// A point answer with z set to 0 in the UCS.
AcGePoint3d flatPoint(const ads_point point) {
    return AcGePoint3d(point[0], point[1], 0.0);
}

/// Where the picking loop goes next.
enum class Next { firstPoint, secondPoint, depth, done };

/// The command's flags: the drawing-cut dialog wanted, or the end.
struct Flags {
    bool withoutElement = true;
    bool stop = false;
};

/// The cut view an entity picked at the choice stands for: a cut view, a bar
/// cut's or a 2D formwork image's view, or the view a section mark is drawn
/// in; null for anything else.
AcDbObjectId viewOfPick(AcDbObjectId entityId) {
    AcDbObjectPointer<AcDbEntity> entity(entityId, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk)
        return {};
    if (Miradex::cast(entity.object()) != nullptr)
        return entityId;
    if (auto* barCut = OmRcBarCut::cast(entity.object())) {
        AcDbObjectIdArray views;
        barCut->getCutViewIds(&views);
        return views.isEmpty() ? AcDbObjectId() : views.first();
    }
    if (auto* image = OmRcFormworkCut2d::cast(entity.object()))
        return image->cutViewId();
    if (auto* mark = MiradexMark::cast(entity.object()))
        return mark->sourceViewId;
    return {};
}

/// The cut views whose 2D formwork images the polygon of `corners` (UCS)
/// crosses, each once; RTNORM or the selection's failure.
int viewsCrossedBy(const AcGePoint3d (&corners)[4], AcDbObjectIdArray* entities,
                   AcDbObjectIdArray* views) {
    resbuf* polygon = nullptr;
    resbuf** tail = &polygon;
    for (const AcGePoint3d& corner : corners) {
        *tail = acutNewRb(RT3DPOINT);
        (*tail)->resval.rpoint[0] = corner.x;
        (*tail)->resval.rpoint[1] = corner.y;
        (*tail)->resval.rpoint[2] = corner.z;
        tail = &(*tail)->rbnext;
    }
    ads_name selection = {};
    const int status = acedSSGet(L"_CP", polygon, nullptr, /*filter=*/nullptr, selection);
    acutRelRb(polygon);
    if (status != RTNORM)
        return status;
    Adesk::Int32 length = 0;
    acedSSLength(selection, &length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name name = {};
        AcDbObjectId id;
        if (acedSSName(selection, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk)
            continue;
        entities->append(id);
        AcDbObjectPointer<OmRcFormworkCut2d> image(id, AcDb::kForRead);
        if (image.openStatus() != Acad::eOk)
            continue;
        if (const AcDbObjectId view = image->cutViewId(); !view.isNull() && !views->contains(view))
            views->append(view);
    }
    acedSSFree(selection);
    return RTNORM;
}

/// The view the user picks among several, by an entity of the selection;
/// null when the user gives anything but a pick.
AcDbObjectId pickView(const AcDbObjectIdArray& selected) {
    acutPrintf(L"%s", text(kSeveralViewsText).c_str());
    const std::wstring prompt = text(kViewChoicePrompt);
    for (;;) {
        ads_name name = {};
        ads_point point = {};
        if (acedEntSel(prompt.c_str(), name, point) != RTNORM)
            return {};
        AcDbObjectId id;
        if (acdbGetObjectId(id, name) != Acad::eOk || !selected.contains(id))
            continue;
        if (const AcDbObjectId view = viewOfPick(id); !view.isNull())
            return view;
    }
}

/// The cut line drawn in `viewId`: the settings' element, defining cut and
/// cut geometry, then the cut dialog.
void cutInView(AcDbObjectId viewId, const AcGePoint3d (&ucsPoints)[4], int dragStatus,
               const CutDialogLibrary& library) {
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    if (view.openStatus() != Acad::eOk)
        return;
    CutViewSettings* settings = currentCutViewSettings;
    view->getFormworkId(&settings->elementId);
    settings->definingCutId = view->getDefiningCutId();
    AcGeMatrix3d modelToView;
    if (!view->getModelToViewMatrix(settings->definingCutId, &modelToView, /*projectOrigin=*/false))
        return;
    computeCutPlane(ucsPoints[0], ucsPoints[1], ucsPoints[2], ucsPoints[3], dragStatus,
                    modelToView.inverse());
    settings->sourceViewId = viewId;
    cutViewCreationMode = 2;
    view.close();
    showCutDialog(library);
}

/// The cut line as drawn: its two points in the UCS and in the world.
struct CutLine {
    AcGePoint3d first, second, firstWorld, secondWorld;
};

/// The flags an answer of Enter (the drawing-cut dialog) or a cancel sets;
/// false for any other answer.
bool endsOnAnswer(int status, Flags& flags) {
    if (status == RTNONE)
        flags.withoutElement = true;
    else if (status == RTCAN)
        flags.stop = true;
    else
        return false;
    return true;
}

/// The cut line's first point; what is asked next.
Next askFirstPoint(Flags& flags, CutLine& line) {
    ads_point answer = {};
    const int status = acedGetPoint(/*basePoint=*/nullptr, text(kFirstPointPrompt).c_str(), answer);
    if (endsOnAnswer(status, flags) || status != RTNORM)
        return Next::firstPoint;
    line.first = flatPoint(answer);
    line.firstWorld = ucsToWorld(line.first);
    return Next::secondPoint;
}

/// The cut line's second point, another than the first; a keyword goes
/// back to the first. What is asked next.
Next askSecondPoint(Flags& flags, CutLine& line) {
    acedInitGet(/*flags=*/0, text(kKeywordsText).c_str());
    const ads_point base = {line.first.x, line.first.y, line.first.z};
    ads_point answer = {};
    const int status = acedGetPoint(base, text(kSecondPointPrompt).c_str(), answer);
    if (endsOnAnswer(status, flags))
        return Next::secondPoint;
    if (status == RTKWORD)
        return Next::firstPoint;
    if (status != RTNORM || flatPoint(answer).isEqualTo(line.first))
        return Next::secondPoint;
    line.second = flatPoint(answer);
    line.secondWorld = ucsToWorld(line.second);
    return Next::depth;
}

/// The view of the current element the cut plane's outline crosses: the
/// only one, or the one picked among several. Without one the user is
/// asked whether to go on without an element; null then, and when the
/// pick is refused.
AcDbObjectId viewOfCutPlane(Flags& flags, const AcGePoint3d (&corners)[4]) {
    AcDbObjectIdArray selected, views;
    viewsCrossedBy(corners, &selected, &views);
    if (views.length() == 1)
        return views.first();
    if (views.length() > 1) {
        const AcDbObjectId viewId = pickView(selected);
        if (viewId.isNull())
            flags.stop = true;
        return viewId;
    }
    const int answer = showMessage(text(kNoViewQuestion).c_str(), MB_OKCANCEL | MB_ICONQUESTION);
    if (answer == IDOK)
        flags.withoutElement = true;
    else if (answer == IDCANCEL)
        flags.stop = true;
    return {};
}

/// The depth dragged from the middle of the cut line, then the cut drawn
/// in the view it crosses; a keyword goes back to the second point. What
/// is asked next.
Next dragDepth(Flags& flags, const CutLine& line, const CutDialogLibrary& library) {
    const AcGePoint3d middle = polar(line.first, angleOf(line.first, line.second),
                                     distanceOf(line.first, line.second) / 2.0);
    const AcGePoint3d middleWorld = ucsToWorld(middle);
    AcGePoint3d depthWorld;
    int status = RTNONE;
    {
        DepthJig jig(line.firstWorld, line.secondWorld);
        jig.setKeywordList(text(kKeywordsText).c_str());
        status = jig.drag(text(kDepthPrompt).c_str(), depthWorld);
    }
    if (endsOnAnswer(status, flags))
        return Next::depth;
    if (status == RTKWORD)
        return Next::secondPoint;
    if (status != RTNORM)
        return Next::depth;
    // The element: the cut views whose 2D images the cut plane's outline
    // crosses.
    const AcGeVector3d depth = depthWorld - middleWorld;
    const AcGePoint3d corners[4] = {line.first, line.second, worldToUcs(line.secondWorld + depth),
                                    worldToUcs(line.firstWorld + depth)};
    const AcDbObjectId viewId = viewOfCutPlane(flags, corners);
    if (viewId.isNull())
        return Next::depth;
    const AcGePoint3d ucsPoints[4] = {line.first, line.second, worldToUcs(depthWorld), middle};
    cutInView(viewId, ucsPoints, status, library);
    flags.stop = true;
    return Next::done;
}

/// The cut line and depth drawn in a cut view of the current element, up to
/// the dialog; sets the flags as the user answers.
void pickCutLine(Flags& flags, const CutDialogLibrary& library) {
    flags.withoutElement = false;
    CutLine line;
    Next next = Next::firstPoint;
    while (next != Next::done && !flags.withoutElement && !flags.stop) {
        if (next == Next::firstPoint)
            next = askFirstPoint(flags, line);
        else if (next == Next::secondPoint)
            next = askSecondPoint(flags, line);
        else
            next = dragDepth(flags, line, library);
    }
}

} // namespace

AcGePoint3d ucsToWorld(const AcGePoint3d& ucsPoint) {
    const ads_point from = {ucsPoint.x, ucsPoint.y, ucsPoint.z};
    ads_point to = {ucsPoint.x, ucsPoint.y, ucsPoint.z};
    acdbUcs2Wcs(from, to, /*vec=*/false);
    return AcGePoint3d(to[0], to[1], to[2]);
}

AcGePoint3d worldToUcs(const AcGePoint3d& worldPoint) {
    const ads_point from = {worldPoint.x, worldPoint.y, worldPoint.z};
    ads_point to = {worldPoint.x, worldPoint.y, worldPoint.z};
    acdbWcs2Ucs(from, to, /*vec=*/false);
    return AcGePoint3d(to[0], to[1], to[2]);
}

double angleDifference(double a, double b) {
    const double difference = a - b;
    // A difference of a whole turn stays one.
    return difference >= 0.0 && difference <= kTwoPi ? difference
                                                     : angleWithinTurn(difference, kTwoPi);
}

void computeCutPlane(const AcGePoint3d& first, const AcGePoint3d& second,
                     const AcGePoint3d& depthPoint, const AcGePoint3d& middle, int /*dragStatus*/,
                     const AcGeMatrix3d& worldToElement) {
    CutViewSettings* settings = currentCutViewSettings;
    if (settings == nullptr)
        return;
    const double lineAngle = angleOf(first, second);
    const double side = angleDifference(angleOf(middle, depthPoint), lineAngle) > kPi ? -1.0 : 1.0;
    const AcGePoint3d depthOnNormal =
        polar(middle, lineAngle + side * kHalfPi, distanceOf(middle, depthPoint));

    AcGePoint3d p1 = ucsToWorld(first);
    AcGePoint3d p2 = ucsToWorld(second);
    AcGePoint3d pm = ucsToWorld(middle);
    AcGePoint3d pd = ucsToWorld(depthOnNormal);
    settings->markLineStart = p1;
    settings->markLineEnd = p2;
    settings->markDepthVector = pd - pm;

    p1.transformBy(worldToElement);
    p2.transformBy(worldToElement);
    pm.transformBy(worldToElement);
    pd.transformBy(worldToElement);
    settings->cutLineStart = p1;
    settings->cutLineEnd = p2;
    settings->depthVector = pd - pm;

    AcDbObjectPointer<OmRcFormworkCut> cut(settings->definingCutId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return;
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    cut->getCoordSystem(&origin, &xAxis, &yAxis, &zAxis);
    const AcGeVector3d line = p2 - p1;
    if (settings->depthVector.isCodirectionalTo(line.crossProduct(zAxis)))
        settings->cutPlane.set(p1, zAxis, line);
    else
        settings->cutPlane.set(p1, line, zAxis);
}

bool hasCutViewOfActualElement() {
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (openBlock(acdbHostApplicationServices()->workingDatabase(), L"*Model_Space", AcDb::kForRead,
                  &modelSpace) != Acad::eOk)
        return false;
    bool found = false;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    modelSpace->newIterator(iterator);
    for (iterator->start(); !found && !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        if (Miradex* view = Miradex::cast(entity)) {
            AcDbObjectId formworkId;
            view->getFormworkId(&formworkId);
            found = formworkId == getActualFormwork();
        }
        entity->close();
    }
    delete iterator;
    modelSpace->close();
    return found;
}

void findHighestCutViewName() {
    const std::wstring highest = highestSectionName();
    if (VxDataFormworkDraw* record = currentDataFormworkDraw())
        record->setText(highest.c_str());
}

Acad::ErrorStatus createCutViewOfCommand(const AcGePoint3d* position) {
    UpdateBatch* batch = batchOfDatabase(acdbHostApplicationServices()->workingDatabase());
    const UpdateBatch::Mark recorded = batch != nullptr ? batch->mark() : UpdateBatch::Mark{};
    const Acad::ErrorStatus status =
        createCutView(position, /*viewId=*/nullptr, /*fixedStartAngle=*/true);
    if (status != Acad::eOk && batch != nullptr)
        batch->forgetSince(recorded);
    return status;
}

void showCutDialog(const CutDialogLibrary& library) {
    const auto cutDlg = library.function<CutDlgFunction>("CutDlg");
    if (cutDlg == nullptr)
        return;
    const auto endCutDlg = library.function<EndCutDlgFunction>("EndCutDlg");
    if (cutDlg(currentCutViewSettings) == 1)
        createCutViewOfCommand(/*position=*/nullptr);
    if (endCutDlg != nullptr)
        endCutDlg();
}

void showDrawCutDialog(const CutDialogLibrary& library) {
    const auto drawCutDlg = library.function<DrawCutDlgFunction>("DrawCutDlg");
    if (drawCutDlg == nullptr)
        return;
    while (drawCutDlg(currentCutViewSettings) == kDrawCutCreate &&
           createCutViewOfCommand(/*position=*/nullptr) != Acad::eOk) {
    }
}

OM_EXPORT void MakeCutView() {
    findHighestCutViewName();
    AcDbObjectIdArray lockedLayers;
    unlockLayers(AcDbObjectId::kNull, &lockedLayers);
    {
        const CutDialogLibrary library;
        if (library.isLoaded()) {
            auto settings = std::make_unique<CutViewSettings>();
            currentCutViewSettings = settings.get();
            settings->mainWindow = adsw_acadMainWnd();
            // A new view's section mark shows its whole cut line and the
            // section name at both ends unless the dialog turns them off:
            // a mark left at the record's zeros would draw nothing at all.
            settings->markShown = 1;
            settings->wholeSectionLine = 1;
            settings->labelsShown = 1;
            Flags flags;
            if (hasCutViewOfActualElement())
                pickCutLine(flags, library);
            if (flags.withoutElement) {
                AcGeMatrix3d ucs;
                const bool ucsKept = acedGetCurrentUCS(ucs) == Acad::eOk;
                showDrawCutDialog(library);
                if (ucsKept)
                    acedSetCurrentUCS(ucs);
            }
            currentCutViewSettings = nullptr;
        }
    }
    relockLayers(&lockedLayers);
}
