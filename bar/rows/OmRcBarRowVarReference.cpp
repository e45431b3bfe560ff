// The variable bar row's class, its constructors and its simple members.
#include "bar/rows/OmRcBarRowVarReference.h"

#include "core/ClassRegistration.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbPolyline.h"

// Registers the variable row class and builds, copies and releases its objects. Copying goes
// through a filer, so a copy receives the fields the source files, and the auxiliary id is then
// set separately. The destructor and the release share one path that deletes the owned curves
// before the lists are emptied.
OMRC_DEFINE_MEMBERS(OmRcBarRowVarReference)
OMRC_DEFINE_REGISTRATION(OmRcBarRowVarReference, L"OmRcBarRowReference", 23, 1, 125,
                         OmRcBarRowVarReference::createObject, L"OMRCBARROWVARREFERENCE",
                         L"OmRcBarRowVarReference")

AcRxObject* OmRcBarRowVarReference::createObject() {
    return new OmRcBarRowVarReference;
}

OmRcBarRowVarReference::OmRcBarRowVarReference() = default;

OmRcBarRowVarReference::OmRcBarRowVarReference(const OmRcBarRowReference& row) {
    // A plain row has no guide-curve fields, so the read must follow the source's real class, not
    // the parameter's type.
    const bool variable = OmRcBarRowVarReference::cast(&row) != nullptr;
    copyFieldsFrom(row, [&](AcDbDeepCloneFiler* filer) {
        if (variable)
            OmRcBarRowVarReference::dwgInFields(filer);
        else
            OmRcBarRowReference::dwgInFields(filer);
    });
    auxiliaryId = row.getAuxiliaryId();
}

OmRcBarRowVarReference::OmRcBarRowVarReference(const OmRcBarRowVarReference& row,
                                               Adesk::Int32 dropCuts, double scale) {
    // The object-level read: the variable row's own fields.
    copyFieldsFrom(row, [&](AcDbDeepCloneFiler* filer) { dwgIn(filer); });
    auxiliaryId = row.getAuxiliaryId();
    convertCopy(dropCuts, scale);
    guideMode = row.guideMode;
}

OmRcBarRowVarReference::~OmRcBarRowVarReference() {
    releaseGuideCurves();
}

void OmRcBarRowVarReference::deleteGuideCurves(AcArray<AcDbCurve*>& curves) {
    for (AcDbCurve*& curve : curves) {
        if (AcDbPolyline::cast(curve) != nullptr || AcDb3dPolyline::cast(curve) != nullptr)
            delete curve;
        // Nulling prevents a second delete; the list keeps its length, which releaseGuideCurves
        // then resets together with the states.
        curve = nullptr;
    }
}

void OmRcBarRowVarReference::releaseGuideCurves() {
    deleteGuideCurves(firstCurves);
    deleteGuideCurves(secondCurves);
    firstCurves.setLogicalLength(0);
    secondCurves.setLogicalLength(0);
    firstStates.setLogicalLength(0);
    secondStates.setLogicalLength(0);
}

int OmRcBarRowVarReference::getMode() const {
    return guideMode;
}

int OmRcBarRowVarReference::classify(int question) {
    if (question == kDefinitionKind)
        return guideMode == k3dCurves ? kVariableOn3dGuides : kVariableDefinition;
    return OmRcBarRowReference::classify(question);
}

void OmRcBarRowVarReference::divideBarCounts(double divisor) {
    // Written as a negation so that NaN is turned away along with zero and negative divisors.
    if (!(divisor > 0.0))
        return;
    OmRcBarRowReference::divideBarCounts(divisor);
    // Fewer or more bars need new variants, so this must follow the base call that changes the
    // counts.
    rebuildVariants(nullptr);
}

int getGuideCurveMode(const AcDbObject* row) {
    // The cast gives null for any other class, which then counts as mode 0, as planar guides do.
    const OmRcBarRowVarReference* variable = OmRcBarRowVarReference::cast(row);
    return variable != nullptr ? variable->getMode() : 0;
}
