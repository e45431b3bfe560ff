// The placement drag of a new cut view.
#include "cutview/MiradexJig.h"

#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/CutViewTexts.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexRegeneration.h"
#include "cutview/MiradexScale.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbRegAppTable.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/win/QuotedFormat.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <string>

// Both angles are in radians and outlive a jig: run and placeTitleTexts store the accepted angle
// here, and the next drag shows it in its prompt and takes it when the user presses Enter.
double lastViewAngle = 0.0;
double lastTitleAngle = 0.0;
// Refers to the title being dragged without owning it. It has to be cleared whenever the title is
// deleted or handed to the database, so that restyleJigTitle does not touch it afterwards.
AcDbText* currentJigTitle = nullptr;

AcDbText* getJigTitleText() {
    return currentJigTitle;
}

namespace {

/// User input controls of the rotation drags: governed by ortho mode, Enter
/// accepted, 3D points accepted.
constexpr int kRotationControls = 131;

// The prompts of the four drags; the two angle prompts show the last angle.
constexpr Adesk::UInt32 kViewPositionPrompt = 5471;
constexpr Adesk::UInt32 kViewAnglePrompt = 5472;
constexpr Adesk::UInt32 kTitlePositionPrompt = 5473;
constexpr Adesk::UInt32 kTitleAnglePrompt = 5474;

constexpr const ACHAR* kModelSpace = L"*Model_Space";
// The element text is formatted into this many characters.
constexpr int kElementTextUnits = 201;

/// What the title takes from the settings.
struct TitleLook {
    AcDbObjectId styleId;
    /// Null when the layer keyword gives no layer.
    AcDbObjectId layerId;
    std::wstring prefix;
    std::wstring body;
};

/// The title's look from `settings`; false when its text style is missing
/// (the user is told).
bool titleLookOf(const CutViewSettings& settings, TitleLook* look) {
    // The style is looked up first, so on failure the remaining members are not filled in and the
    // caller must not use `look`.
    const std::wstring styleName = textOfField(settings.titleTextStyle);
    if (!findTitleTextStyle(styleName.c_str(), &look->styleId))
        return false;
    look->layerId = titleLayerOf(textOfField(settings.titleLayer).c_str());
    look->prefix = textOfField(settings.titlePrefix);
    look->body = textOfField(settings.titleBody);
    return true;
}

/// What the scale and element texts take over from the title.
struct SatelliteLook {
    // These are copies because the title already belongs to the database when the other texts are
    // created, and the jig no longer holds a pointer to it.
    AcDbObjectId styleId;
    AcDbObjectId layerId;
    double height;
    double rotation;
    double widthFactor;

    explicit SatelliteLook(const AcDbText& title)
        : styleId(title.textStyle()), layerId(title.layerId()), height(title.height()),
          rotation(title.rotation()), widthFactor(title.widthFactor()) {}

    /// Gives `text` the title's layer and width factor and appends it.
    AcDbObjectId append(AcDbText* text) const {
        if (layerId.isValid())
            text->setLayer(layerId, Adesk::kTrue, /*allowHiddenLayer=*/false);
        // Style, height and rotation reach the texts through their constructors; the width factor
        // and the layer can only be set afterwards.
        text->setWidthFactor(widthFactor);
        return appendTextToModelSpace(/*database=*/nullptr, text);
    }
};

} // namespace

bool restyleJigTitle() {
    AcDbText* title = currentJigTitle;
    // Having no title or no settings is not a failure: there is nothing to restyle. Only a missing
    // text style gives false, and then the title has not been touched.
    if (title == nullptr || currentCutViewSettings == nullptr)
        return true;
    const CutViewSettings& settings = *currentCutViewSettings;
    TitleLook look;
    if (!titleLookOf(settings, &look))
        return false;
    title->setWidthFactor(settings.titleWidthFactor);
    title->setHeight(settings.titleTextHeight);
    title->setTextString(joinedTexts(look.prefix.c_str(), look.body.c_str()).c_str());
    title->setTextStyle(look.styleId);
    if (look.layerId.isValid())
        title->setLayer(look.layerId, Adesk::kTrue, /*allowHiddenLayer=*/false);
    return true;
}

MiradexJig::MiradexJig(Miradex* placedView, double angle) : view(placedView), startAngle(angle) {
    currentJigTitle = nullptr;
    // A null view is accepted here; run then refuses to start.
    if (view == nullptr)
        return;
    if (currentCutViewSettings != nullptr)
        view->scale = currentCutViewSettings->scale;
    // A first placement at the origin gives the view a valid position and supplies the anchor
    // offset before any point has been sampled.
    anchorOffset =
        view->placeView(AcGePoint3d::kOrigin, sampleAngle + startAngle, /*mirror=*/false);
    AcDbObjectPointer<OmRcFormworkCut> cut;
    if (view->openReferenceCut(cut) != Acad::eOk)
        return;
    // The reference cut's system is kept for placeBarCuts, which hands it to each bar cut. Whether
    // its normal points along the viewing direction decides if placeViewAndCuts places the view
    // mirrored.
    cut->getCoordSystem(&cutOrigin, &cutXAxis, &cutYAxis, &cutZAxis);
    flipped = cutZAxis.isCodirectionalTo(view->viewDirection);
}

MiradexJig::~MiradexJig() {
    currentJigTitle = nullptr;
    // A title without an object id was not taken over by a database, so the jig still has to
    // delete it.
    if (title != nullptr && title->objectId().isNull())
        delete title;
}

void MiradexJig::deleteView() {
    // The destructor leaves the view alone, so a caller whose run was refused uses this. A view
    // already in the database is only forgotten, not deleted.
    if (view != nullptr && view->objectId().isNull())
        delete view;
    view = nullptr;
}

AcEdJig::DragStatus MiradexJig::sampleAngleWith(double& angle, double enterAngle) {
    setUserInputControls(UserInputControls(kRotationControls));
    const DragStatus status = acquireAngle(angle, samplePoint);
    // Enter without a value takes the remembered angle and counts as a normal answer, so callers
    // need no separate case for it.
    if (status == kNull) {
        angle = enterAngle;
        return kNormal;
    }
    return status;
}

AcEdJig::DragStatus MiradexJig::sampler() {
    // Mode 0 samples the view's position, 1 its angle, 2 the title's position and 3 its angle. The
    // mode is advanced between the drags, and entity and update branch on the same values.
    // Answering kNoChange spares an update for a cursor that has not moved.
    switch (mode) {
    case 0: {
        // Sampled into a copy, so a cancelled prompt leaves the last good point in place.
        AcGePoint3d point = samplePoint;
        const DragStatus status = acquirePoint(point);
        if (status != kNormal)
            return status;
        if (point == samplePoint)
            return kNoChange;
        samplePoint = point;
        return kNormal;
    }
    case 1: {
        double angle = sampleAngle;
        const DragStatus status = sampleAngleWith(angle, lastViewAngle);
        if (status != kNormal)
            return status;
        // The limit is the smallest normal double, so in practice only equal angles count as
        // unchanged. The comparison must come before the assignment, which would make the two
        // equal.
        const bool unchanged = std::fabs(angle - sampleAngle) < DBL_MIN;
        sampleAngle = angle;
        return unchanged ? kNoChange : kNormal;
    }
    case 2: {
        const DragStatus status = acquirePoint(samplePoint);
        if (status != kNormal)
            return status;
        // Compared with where the title stands, not with the previous sample, so a title that has
        // not reached the point yet is still updated.
        return title != nullptr && samplePoint == title->position() ? kNoChange : kNormal;
    }
    case 3: {
        const DragStatus status = sampleAngleWith(sampleAngle, lastTitleAngle);
        if (status != kNormal)
            return status;
        // The title's rotation includes the start angle, so it is added before the comparison,
        // just as update adds it.
        return title != nullptr && std::fabs(sampleAngle + startAngle - title->rotation()) < DBL_MIN
                   ? kNoChange
                   : kNormal;
    }
    default:
        return kCancel;
    }
}

Adesk::Boolean MiradexJig::update() {
    // The view's images lie in the drawing's plane, z 0, whatever the Z of
    // the point it was placed at: its title stands there with them.
    if (mode == 2 && title != nullptr)
        title->setPosition(AcGePoint3d(samplePoint.x, samplePoint.y, 0.0));
    else if (mode == 3 && title != nullptr)
        title->setRotation(sampleAngle + startAngle);
    else if (mode == 0 || mode == 1)
        placeViewAndCuts();
    return Adesk::kTrue;
}

AcDbEntity* MiradexJig::entity() const {
    if (mode == 2 || mode == 3)
        return title;
    return view;
}

void MiradexJig::placeViewAndCuts() {
    if (view == nullptr)
        return;
    viewPosition = samplePoint;
    if (currentCutViewSettings != nullptr) {
        // The settings are read again at each sample, so a change of rotation, anchor or scale
        // made during the drag shows at the next one.
        startAngle = currentCutViewSettings->rotation;
        view->anchorIndex = currentCutViewSettings->anchorPosition;
        view->scale = currentCutViewSettings->scale;
    }
    // The view must be placed before its placement matrix is fetched below, or the images would
    // follow the previous sample.
    anchorOffset = view->placeView(samplePoint, sampleAngle + startAngle, flipped);
    AcGeMatrix3d placement;
    if (view->getPlacementMatrix(&placement) != Acad::eOk)
        return;
    for (OmRcFormworkCut2d* image : view->transientCuts2d) {
        AcDbObjectPointer<OmRcFormworkCut> source(image->sourceCut(), AcDb::kForRead);
        if (source.openStatus() != Acad::eOk)
            continue;
        AcGePoint3d point;
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        // Each sample starts from the source cut's own system, not from where the image was last
        // put, so movements do not add up over the drag.
        source->getCoordSystem(&point, &x, &y, &z);
        AcGeMatrix3d system;
        system.setCoordSystem(point, x, y, z);
        // Takes the image's scale out again: a scale vector of length 50 gives a factor of 0.02.
        const AcGeMatrix3d unscale = AcGeMatrix3d::scaling(image->scaleVector().length()).inverse();
        const AcGePoint3d placed = placement * point;
        // The product applies from right to left: unscale, the cut's system, the placement, then a
        // shift that brings the origin to z 0. An origin placed at z 30 is moved by -30.
        const AcGeMatrix3d moved = AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, -placed.z)) *
                                   placement * system * unscale;
        moved.getCoordSystem(point, x, y, z);
        image->setCoordSystem(point, x, y, z);
        // Pieces from the earlier position are dropped once the new system is set.
        image->clearPieces();
    }
}

// ---- Placing the view and its title -----------------------------------------

bool MiradexJig::dragWithPrompt(Adesk::UInt32 promptId, const double* angle) {
    const std::wstring text = loadConcreteString(promptId);
    std::wstring prompt = text;
    // The angle is shown in degrees, so a stored half pi reads as 90; if formatting fails, the
    // unformatted prompt is shown.
    if (angle != nullptr)
        prompt = formatQuoted(text, degreesFromRadians(*angle)).value_or(text);
    setDispPrompt(prompt.c_str());
    const DragStatus status = drag();
    // The drag ends with the user's answer; one that leaves the sample as it
    // was is an answer all the same, and the entity is brought up to it.
    if (status == kNoChange) {
        update();
        return true;
    }
    return status == kNormal;
}

void MiradexJig::placeBarCuts() {
    // Relies on the position and anchor offset left by the last placeViewAndCuts, so it runs after
    // both view drags. A bar cut that cannot be opened for writing is skipped.
    for (const AcDbObjectId id : view->barCutIds) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk)
            continue;
        cut->initDisplayStyle(view->cutsWide, view->cutStyle1, view->cutStyle2, view->cutStyle3,
                              view->cutStyle4);
        cut->setViewBasePoint(viewPosition);
        cut->placeInView(view->scale, view->origin + anchorOffset, view->xAxis, view->yAxis,
                         AcGeVector3d::kZAxis, cutOrigin, cutXAxis, cutYAxis, cutZAxis);
    }
}

void MiradexJig::appendCuts2d() {
    for (OmRcFormworkCut2d* cut : view->transientCuts2d) {
        // A cut the database refuses is deleted by the append.
        AcDbObjectId id;
        if (appendToBlock(/*database=*/nullptr, kModelSpace, cut, &id, /*takeOwnership=*/true) ==
            Acad::eOk)
            view->cut2dIds.append(id);
    }
    // The array is emptied without deleting anything, because the cuts now belong to the database
    // or are already gone. Leaving the pointers would let drawView use them.
    view->transientCuts2d.setLogicalLength(0);
}

// Given a position, the view is placed there without any prompt. If the view's own drags are
// cancelled or its append fails, it stays with the caller. Once it is in the database the result
// is eOk, even if the user then cancels the title, which is reported through `titleStatus`.
Acad::ErrorStatus MiradexJig::run(Acad::ErrorStatus* titleStatus, const AcGePoint3d* position) {
    if (titleStatus != nullptr)
        *titleStatus = Acad::eOk;
    if (view == nullptr)
        return Acad::eProductRefused;
    setSpecialCursorType(kRubberBand);
    // The images must exist before the first drag, since they are what moves with the cursor while
    // the view has no frame.
    view->buildTransientCuts2d(nullptr);

    if (position != nullptr) {
        samplePoint = *position;
        update();
    } else if (!dragWithPrompt(kViewPositionPrompt, /*angle=*/nullptr)) {
        currentJigTitle = nullptr;
        return Acad::eProductRefused;
    }
    mode = 1;
    if (position == nullptr && !dragWithPrompt(kViewAnglePrompt, &lastViewAngle)) {
        currentJigTitle = nullptr;
        return Acad::eProductRefused;
    }
    lastViewAngle = sampleAngle;
    // Views made from chosen formwork cuts keep the display they were given.
    if (cutViewCreationMode != 1 && cutViewCreationMode != 3)
        view->loadBarCutDisplayDefaults();

    placeBarCuts();
    appendCuts2d();
    AcDbObjectId viewId;
    if (appendToBlock(/*database=*/nullptr, kModelSpace, view, &viewId, /*takeOwnership=*/false) !=
        Acad::eOk)
        return Acad::eProductRefused;
    // Links are made only now, when the view and its 2D cuts are in the database and have ids to
    // refer to.
    view->linkBarCuts();
    view->linkFormworkCuts2d();
    view->computeLimits();

    const Acad::ErrorStatus titled = placeTitleTexts(position);
    // Only a cancelled title drag is passed on; a title that is switched off or could not be
    // created is not reported.
    if (titleStatus != nullptr && titled == Acad::eProductRefused)
        *titleStatus = titled;
    if (currentCutViewSettings != nullptr) {
        view->setTitlePrefix(textOfField(currentCutViewSettings->titlePrefix).c_str());
        view->setTitleBodyText(textOfField(currentCutViewSettings->titleBody).c_str());
    }
    // Framed again with the title and scale texts where they were placed:
    // the frame holds all the view shows, as every later framing finds it,
    // so that it changes only when what the view shows does.
    view->computeLimits();
    // The append leaves the view open, and it has to be closed before it can be opened again for
    // writing below.
    view->close();
    // The view's transform takes its new title texts along into its links.
    if (titled == Acad::eOk) {
        AcDbObjectPointer<Miradex> placed(viewId, AcDb::kForWrite);
        // The identity moves nothing; the call is made for what the transform does besides moving.
        if (placed.openStatus() == Acad::eOk)
            placed->transformBy(AcGeMatrix3d::kIdentity);
    }
    return Acad::eOk;
}

Acad::ErrorStatus MiradexJig::placeTitleTexts(const AcGePoint3d* position) {
    if (!createTitleText())
        return Acad::eNotApplicable;
    mode = 2;
    // The angle is asked for only once the position has been accepted, and a cancel at either
    // prompt gives up the title.
    bool placed = position != nullptr || dragWithPrompt(kTitlePositionPrompt, /*angle=*/nullptr);
    if (placed) {
        mode = 3;
        placed = position != nullptr || dragWithPrompt(kTitleAnglePrompt, &lastTitleAngle);
    }
    if (!placed) {
        // Nothing else holds the title before it is appended.
        delete title;
        title = nullptr;
        currentJigTitle = nullptr;
        return Acad::eProductRefused;
    }

    // The next line, the step and the look are read while the jig still holds the title. For a
    // title at (0, 0) whose next line is (0, -7), the scale text goes to (0, -7) and the element
    // text to (0, -14), or to (0, -7) when no scale text is shown.
    AcGePoint3d line = nextTextLine(*title);
    const AcGeVector3d lineStep = line - title->position();
    const SatelliteLook look(*title);
    lastTitleAngle = sampleAngle;
    // The database owns the title from here on.
    const AcDbObjectId titleId = appendTextToModelSpace(/*database=*/nullptr, title);
    // Cleared even if the append failed, so the destructor does not delete the title a second
    // time.
    title = nullptr;
    currentJigTitle = nullptr;
    if (titleId.isNull())
        return Acad::eNotApplicable;
    view->setTitleTextId(titleId);

    // The settings are not null here, since createTitleText gives up without them.
    const CutViewSettings& settings = *currentCutViewSettings;
    if (settings.scaleTextShown != 0) {
        const AcDbObjectId id =
            look.append(new MiradexScale(line, textOfField(settings.scaleText).c_str(),
                                         settings.scale, look.styleId, look.height, look.rotation));
        if (!id.isNull())
            view->setScaleTextId(id);
        line += lineStep;
    }
    if (settings.elementTextShown != 0) {
        // Extended data can only be stored under a registered application name, so the name is
        // registered before the element text is set.
        acdbRegApp(kElementTextApp);
        const std::wstring prefix = textOfField(settings.elementTextPrefix);
        // Filled with zeros, so the array is a terminated string even if formatting writes
        // nothing.
        std::array<ACHAR, kElementTextUnits> text{};
        view->formatElementText(prefix.c_str(), text.data(), kElementTextUnits);
        const AcDbObjectId id =
            look.append(new AcDbText(line, text.data(), look.styleId, look.height, look.rotation));
        if (!id.isNull())
            view->setElementText(prefix.c_str(), id);
    }
    return Acad::eOk;
}

bool MiradexJig::createTitleText() {
    const CutViewSettings* settings = currentCutViewSettings;
    // An empty prefix suppresses the title altogether, even when the body has text.
    if (view == nullptr || settings == nullptr || settings->titleShown == 0 ||
        settings->titlePrefix[0] == u'\0')
        return false;
    TitleLook look;
    if (!titleLookOf(*settings, &look))
        return false;
    view->setTitlePrefix(look.prefix.c_str());
    view->setTitleBodyText(look.body.c_str());
    // The title starts at the origin without rotation; the two title drags give it its place and
    // angle.
    title = new AcDbText(AcGePoint3d::kOrigin,
                         joinedTexts(look.prefix.c_str(), look.body.c_str()).c_str(), look.styleId,
                         settings->titleTextHeight, /*rotation=*/0.0);
    if (look.layerId.isValid())
        title->setLayer(look.layerId, Adesk::kTrue, /*allowHiddenLayer=*/false);
    title->setWidthFactor(settings->titleWidthFactor);
    // Published so that restyleJigTitle can reach the title while it is being dragged.
    currentJigTitle = title;
    return true;
}
