// The drag that places a new cut view: the view to its position, then its
// rotation; then its title to its place, then the title's rotation.
#pragma once

#include "host/ed/AcEdJig.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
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
};
