// The drag that places a new cut view: the view to its position, then its
// rotation; then its title to its place, then the title's rotation.
#pragma once

#include "host/ed/AcEdJig.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class AcDbText;
class Miradex;

/// The angles (radians) accepted last by the view and the title rotation,
/// offered as the next default and taken for Enter; 0 at load.
extern double lastViewAngle;
extern double lastTitleAngle;
/// The title being dragged; null when none.
extern AcDbText* currentJigTitle;

/// The title being dragged (currentJigTitle).
AcDbText* getJigTitleText();

/// Restyles the title being dragged from the current settings: its text
/// style, height, width factor, string ("prefix body") and layer. True, and
/// nothing done, without a dragged title; false, with the title unchanged,
/// when the text style is missing (the user is told).
bool restyleJigTitle();

class MiradexJig : public AcEdJig {
public:
    /// The drag of `placedView`, which it does not own, turned by
    /// `angle` on top of the dragged angle. The view takes the scale of the
    /// current settings and is placed at the world origin; the reference
    /// cut (the first shown cut, else the defining cut) gives the cut's
    /// system and whether the view is mirrored.
    MiradexJig(Miradex* placedView, double angle);
    MiradexJig(const MiradexJig&) = delete;
    MiradexJig& operator=(const MiradexJig&) = delete;
    /// Clears currentJigTitle; deletes a title it still owns (one never
    /// appended, as after a cancelled title drag), never the view.
    ~MiradexJig() override;

    /// Deletes the view, which must not be in a database; once.
    void deleteView();

    /// Places the view: with `position` at that point with the settings'
    /// angle and without asking, else by the drags of its position and
    /// angle; then gives its bar cuts their style and place, appends its 2D
    /// cuts and the view to model space, and places the title (without a
    /// position it stays unrotated at the world origin) with the scale and
    /// element texts below it. The view is closed afterwards. 0 when the view
    /// was placed; eProductRefused when its drags were cancelled or the
    /// database refused it, the view then outside the database.
    /// `titleStatus` becomes eProductRefused when the title's drags were
    /// cancelled: the view stays without title texts.
    Acad::ErrorStatus run(Acad::ErrorStatus* titleStatus, const AcGePoint3d* position);
    /// Makes the title of the current settings at the world origin
    /// (currentJigTitle): false without a title or prefix asked for, or when
    /// the text style is missing (the user is told).
    bool createTitleText();

    /// By mode: 0 the view position, 1 its angle (Enter takes
    /// lastViewAngle), 2 the title position, 3 its angle (Enter takes
    /// lastTitleAngle). kNoChange for a sample that changes nothing.
    DragStatus sampler() override;
    /// Modes 2 and 3 move or turn the title; modes 0 and 1 place the view
    /// and carry its 2D cuts along. True.
    Adesk::Boolean update() override;
    /// The title in modes 2 and 3, else the view.
    AcDbEntity* entity() const override;

    // The data, in declaration order.

    Miradex* view = nullptr;
    AcGePoint3d samplePoint;
    AcGePoint3d viewPosition;
    double sampleAngle = 0.0;
    double startAngle = 0.0;
    Adesk::Int32 mode = 0;
    bool flipped = false;
    AcGePoint3d cutOrigin;
    AcGeVector3d cutXAxis;
    AcGeVector3d cutYAxis;
    AcGeVector3d cutZAxis;
    AcDbText* title = nullptr;
    AcGeVector3d anchorOffset;

private:
    /// Acquires an angle about samplePoint into `angle`; Enter takes
    /// `enterAngle`.
    DragStatus sampleAngleWith(double& angle, double enterAngle);
    /// Places the view at samplePoint and moves its 2D cuts with it.
    void placeViewAndCuts();
    /// One drag with the numbered prompt, formatted with `angle` (radians,
    /// shown in degrees) when given. Whether the user gave an answer.
    bool dragWithPrompt(Adesk::UInt32 promptId, const double* angle);
    /// Gives every bar cut of the view its display style and its place.
    void placeBarCuts();
    /// Takes the transient 2D cuts into model space.
    void appendCuts2d();
    /// Places the title (unless given a position) and appends it with the
    /// scale and element texts below it. eProductRefused when the title's
    /// drags were cancelled.
    Acad::ErrorStatus placeTitleTexts(const AcGePoint3d* position);
};
