// The formwork's registration, parents before their children.
#include "formwork/FormworkClasses.h"

#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "formwork/OmRcOwner.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"

// The order of the lines is the rule to keep: a class added here goes below the class it derives
// from, and a line may move only as far as that allows.
void registerFormworkClasses() {
    OmRcOwner::rxInit();
    OmRcFormwork::rxInit();
    OmRcFormworkCut::rxInit();
    OmShPolyline::rxInit();
    OmShLine::rxInit();
    OmShArc::rxInit();
    OmShCircle::rxInit();
    OmShEllipse::rxInit();
    OmRcFormworkCut2d::rxInit();
}
