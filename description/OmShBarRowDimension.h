// The bar row dimension: a dimension that groups several bar cuts.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmShEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <string>

/// The product's row dimension, as far as this system relies on it: its
/// class name, the bar cuts it groups (`cutList`, the first its reference
/// cut) with a shown flag for each, whether it shows them all, a second id
/// list (`linkedCutList`), the descriptions linked to it, the members the
/// description code brings up to date before it is described, its answers
/// to descriptions, and the notice of a changed bar cut. Its drawing and its
/// own work belong to another module of the product; here it draws nothing,
/// files its lists and flags and records the changes it is told of.
class OmShBarRowDimension : public HostEntityDefaults<OmShEntity> {
    ACRX_DECLARE_MEMBERS(OmShBarRowDimension);

    OmShBarRowDimension() = default;
    ~OmShBarRowDimension() override = default;

    /// Registers the class below "OmShEntity" ("OMSHBARROWDIMENSION") unless
    /// the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Records the changed object's id in `notifiedBy`.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    void getBarCutIds(AcDbObjectIdArray* ids) const;
    void getSecondIdList(AcDbObjectIdArray* ids) const;
    /// Parallel to the bar cut ids: 0 at k hides bar cut k.
    void getCutShownFlags(AcArray<Adesk::Int32>* flags) const;
    /// True: the shown flags are not consulted.
    bool showsAllCuts() const;
    /// Asks for write access and replaces the bar cut list.
    void setBarCutIds(AcDbObjectIdArray ids);

    /// The text put before a description's expansion; false: none.
    bool getPrefixText(std::wstring* text) const;
    /// The dimension's own value for a placeholder of the description
    /// `descriptionId`, which labels the bars `first` to `second`: it may
    /// format the text itself (setting *formatted). Answers eNotConcerned
    /// (153) for a code it leaves to getPlaceholderValue, so far every code.
    Acad::ErrorStatus getDescriptionValue(int code, AcDbObjectId descriptionId, int first,
                                          int second, std::wstring* text, int unit, int kind,
                                          int decimals, bool* formatted,
                                          bool hasBarCountPlaceholder) const;
    /// The segment between the positions of bars `first` and `second` of the
    /// reference cut; false without cuts.
    bool getIndexSegment(int first, int second, AcGePoint3d ends[2]) const;

    // The members the description code reads and brings up to date, in
    // their order; they are derived, not filed.
    AcGeVector3d direction;
    AcGiTextStyle textStyle;
    AcDbObjectId textStyleId;
    AcDbObjectIdArray cutList;
    bool rowCutMode = false;
    bool keepOffsetsUnprojected = false;
    int firstBarIndex = 0;
    int lastBarIndex = 0;
    AcGeVector3d startOffset;
    AcGeVector3d endOffset;
    double scale = 1.0;
    double textHeight = 0.0;
    double widthFactor = 1.0;
    AcDbObjectIdArray linkedCutList;
    bool reachesLastBar = false;
    /// The descriptions linked to the dimension.
    AcDbObjectIdArray descriptionList;
    AcGeVector3d moveDirection;

    AcArray<Adesk::Int32> cutShownFlags;
    bool allCutsShown = true;
    /// The objects whose changes the dimension was told of, in order; not
    /// filed.
    AcDbObjectIdArray notifiedBy;
};
