// The formwork: a named concrete element, described by its formwork cuts,
// the cut views made through it, the box that encloses its cuts, and the
// number of bars of each definition one element holds.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"
#include "formwork/OmRcFormworkLevels.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <memory>
#include <string>
#include <vector>

class AcDbDeepCloneFiler;
class OmRcFormworkCut;

/// A named element of the drawing. Its name is unique in the drawing (the
/// register of FormworkNames.h); it draws as the wire box of its cuts, moves,
/// copies and erases its cuts with itself, and keeps per bar definition the
/// number of bars one element holds.
class OmRcFormwork : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(OmRcFormwork);

    /// The class version written by this system; a formwork read from an
    /// older drawing keeps the version it was read with.
    static constexpr Adesk::UInt32 kClassVersion = 2;
    static constexpr int kLevelSetCount = 3;

    /// The depth of a formwork made without one: a drawing holds no
    /// formwork of depth 0 (heldValueFault), and no command makes one.
    static constexpr double kDefaultDepth = 1.0;

    /// A formwork of depth `depth` named `name` (none for null). A name the
    /// register holds already throws OmRcException 15002.
    explicit OmRcFormwork(double depth = kDefaultDepth, const ACHAR* name = nullptr);
    ~OmRcFormwork() override;

    /// Registers the class below "OmRcEntity" (23/2, proxy flags 125,
    /// "OMRCFORMWORK") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    /// A formwork of depth 0 without a name.
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads; a depth and an element count above 0
    /// within the drawing's reach; its box, extra values, data records and
    /// levels within reach, each record of a version this code reads; and
    /// bar counts of 0 or more whose totals over the elements stay within
    /// reach.
    std::wstring heldValueFault() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    Acad::ErrorStatus setVisibility(AcDb::Visibility visibility,
                                    Adesk::Boolean doSubents = Adesk::kTrue) override;

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// A cut's change is passed to every cut view of the list.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// Follows the erasure of a cut or of a cut view.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// The formwork's own id.
    Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) override;

    // Own virtual operations, in slot order.

    virtual void appendMemberEntities(const AcDbObjectIdArray& ids);
    virtual void appendMemberEntity(AcDbObjectId id);
    virtual int memberEntityCount() const;
    /// The id at `index`; the caller keeps the index below the count.
    virtual void memberEntityAt(int index, AcDbObjectId* id) const;
    virtual AcDbObjectId memberEntityAt(int index) const;
    /// Files an open cut with the element: shown (renamed while another cut
    /// of the list carries its name) or hidden (made invisible). Status 3
    /// for an entity that is no formwork cut.
    virtual Acad::ErrorStatus appendFormworkCut(AcDbEntity* entity, bool hidden);
    /// appendFormworkCut of the entity `id` names; 3 when it cannot be
    /// opened for write.
    virtual Acad::ErrorStatus appendFormworkCutId(AcDbObjectId id, bool hidden);
    virtual int formworkCutCount() const;
    /// The id at `index`; the caller keeps the index below the count.
    virtual void formworkCutAt(int index, AcDbObjectId* id) const;
    virtual AcDbObjectId formworkCutAt(int index) const;
    /// Appends `id` unless it is listed already; answers true.
    virtual bool appendCutView(AcDbObjectId id);
    virtual void removeCutView(AcDbObjectId id);
    /// Copies the ids of the cut views made through the formwork into `ids`.
    virtual void getCutViews(AcDbObjectIdArray* ids) const;
    /// Empties `ids`, then lists once each placement of the cuts whose owner
    /// is one of the cuts (an id that cannot be opened is kept).
    virtual void getBarReferences(AcDbObjectIdArray* ids) const;
    virtual void setDepth(double value);
    virtual double depth() const;
    /// Registers `text` and takes it as the name; null leaves the formwork
    /// without a name. A name the register holds throws OmRcException 15002
    /// and the formwork keeps its name. The old name stays registered.
    virtual void setName(const ACHAR* text);
    /// A copy of `text`; null changes nothing.
    virtual void setConcreteClass(const ACHAR* text);
    /// Makes a new cut across `source` through the line of the two points.
    virtual Acad::ErrorStatus createSectionCut(const OmRcFormworkCut* source,
                                               AcGePoint3d& firstPoint, AcGePoint3d& secondPoint,
                                               AcDbObjectId& newCutId, bool wholeSection,
                                               bool useBox, bool keepName, Adesk::Int32 level);
    virtual Acad::ErrorStatus makeTemporaryCutAt(int index, AcGePoint3d& firstPoint,
                                                 AcGePoint3d& secondPoint);
    virtual Acad::ErrorStatus makeTemporaryCut(AcDbObjectId sourceId, AcGePoint3d& firstPoint,
                                               AcGePoint3d& secondPoint);
    /// Erases the temporary cut; the open status (0 without one).
    virtual Acad::ErrorStatus eraseTemporaryCut();
    /// A section through the two points of `sourceId` (the actual cut when
    /// null), filed with the element: to the hidden cuts with `keepName`.
    virtual Acad::ErrorStatus addSectionCut(AcGePoint3d& firstPoint, AcGePoint3d& secondPoint,
                                            AcDbObjectId& newCutId, AcDbObjectId sourceId,
                                            bool wholeSection, bool useBox, bool keepName);
    /// The temporary cut open for read (the caller closes it), or null.
    virtual OmRcFormworkCut* temporaryCut() const;
    virtual AcDbObjectId temporaryCutId() const;
    /// Adds a line across the temporary cut at `point` along the section
    /// direction; 3, changing nothing, without a temporary cut that opens.
    virtual Acad::ErrorStatus addSectionAtPoint(const AcGePoint3d& point);
    /// The eight corners of the box, recomputed.
    virtual void getBoxPoints(AcGePoint3d corners[8]);
    virtual bool showTemporaryCut(int mode);
    virtual bool setViewCut1(AcDbObjectId id, int mode);
    virtual bool setViewCut1At(int index, int mode);
    virtual bool setViewCut2(AcDbObjectId id, int mode);
    virtual bool setViewCut2At(int index, int mode);
    virtual bool setViewCut3(AcDbObjectId id, int mode);
    virtual bool setViewCut3At(int index, int mode);
    virtual bool setActualCut(AcDbObjectId id, int mode);
    virtual AcDbObjectId viewCut1Id() const;
    virtual AcDbObjectId viewCut2Id() const;
    virtual AcDbObjectId viewCut3Id() const;
    /// The formwork's actual cut.
    virtual AcDbObjectId actualCutId() const;
    /// Does nothing.
    virtual void reservedHook(void* first, void* second);
    /// Tells every cut view of the list that `entity` changed.
    virtual void notifyCutViews(AcDbEntity* entity);
    virtual Adesk::Int32 summaryFlag() const;
    /// The number of identical elements the formwork stands for.
    virtual double elementCount() const;
    virtual void setSummaryFlag(Adesk::Int32 value);
    virtual void setElementCount(double value);
    virtual void getExtraValues(bool* isSet, double values[3]) const;
    virtual void setExtraValues(const double values[3]);
    virtual bool getDataRecord(int index, OmRcFormworkDataRecord* record) const;
    /// Inserts a copy in key order; false when the key is listed already.
    virtual bool insertDataRecord(const OmRcFormworkDataRecord& record);
    virtual bool removeDataRecord(int index);
    /// Copies level set `k` (set 0 for k outside 0 to 2) and answers its tag.
    virtual Adesk::Int32 getLevelSet(int k, OmRcFormworkLevelSet* levelSet) const;
    /// Level set `k` itself (set 0 for k outside 0 to 2).
    virtual OmRcFormworkLevelSet& levelSet(int k);
    /// Stores total / element count (truncated) as the per-element count.
    virtual Acad::ErrorStatus setTotalBarCount(AcDbObjectId definitionId, int total);
    /// -3 after removing, -2 when not listed, -1 when the lists disagree.
    virtual int removeBarCount(AcDbObjectId definitionId);
    /// totalBarCount of the definition filed under `item`; -2 without one.
    virtual double totalBarCountByItem(const ACHAR* item) const;
    /// The element count times the per-element count of a definition, or of
    /// the definition of a placement; -2 when `id` cannot be opened, -1 when
    /// it is neither a definition nor a placement.
    virtual double totalBarCount(AcDbObjectId id) const;
    /// Releases the lists, both texts and the data records.
    virtual void clearData();

    // Other operations.

    /// Stores the per-element count of `definitionId`, making the count
    /// lists when they are missing: eCountListsFailed (337) when they cannot
    /// be made, eChainMismatch (24) when their lengths disagree.
    Acad::ErrorStatus setBarCount(AcDbObjectId definitionId, int count);
    /// The per-element count stored for `definitionId`; 0 when none is.
    int barCount(AcDbObjectId definitionId) const;
    /// Takes back the section cut addSectionCut made in the command running
    /// now, when that command gives up: the cut leaves the formwork's lists
    /// (and the visibility saved for it while the formwork is hidden) and is
    /// erased. The formwork is open for write.
    void withdrawSectionCut(AcDbObjectId cutId);
    /// The element's name; empty when it has none.
    const std::wstring& getName() const { return name; }
    bool hasName() const { return named; }
    const ACHAR* concreteClass() const { return hasConcreteClass ? concrete.c_str() : nullptr; }
    /// A copy of the cuts list.
    void getFormworkCuts(AcDbObjectIdArray* ids) const;
    /// True when a cut of the list carries `text` as its name, ignoring case.
    bool hasCutNamed(const ACHAR* text) const;
    Adesk::UInt32 classVersion() const { return version; }

    /// The formwork cuts shown with the element.
    AcDbObjectIdArray cutIds;
    /// The cut views made through the formwork.
    AcDbObjectIdArray cutViewIds;
    /// The cut being worked in.
    AcDbObjectId actualCut;
    /// How many identical elements the formwork stands for.
    double elementCountValue = 1.0;

protected:
    void subList() const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override;
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

private:
    /// The index of `definitionId` in the count lists, or -1.
    int countIndexOf(AcDbObjectId definitionId) const;
    /// Makes the count lists that are absent; 337 or 24 as setBarCount.
    Acad::ErrorStatus prepareCountLists();
    /// Recomputes the corners from the cuts and members; without a box of
    /// theirs, the corners lie at the origin.
    void computeBox() const;
    /// The saved visibilities of the cuts at the end of a DXF record.
    Acad::ErrorStatus readSavedVisibilities(AcDbDxfFiler* filer);
    /// Takes `id` as view cut `slot` (0 to 2) or, for slot 3, only as the
    /// actual cut.
    bool setViewCut(int slot, AcDbObjectId id, int mode);
    /// setUcs and setViewToCut of an open cut unless `mode` is 2, the
    /// formwork downgraded to read meanwhile.
    void showCut(OmRcFormworkCut* cut, int mode);
    /// Sets the stored name without the register.
    void storeName(const ACHAR* text);
    // The steps of subDeepClone (OmRcFormworkEditing.cpp).

    /// A clone's object added under `owner`: appended to a block table
    /// record, added beside a block table, or added and owned by another
    /// owner unless the clone is primary (eIllegalCloneOwner).
    static Acad::ErrorStatus appendCloneTo(AcDbObject* owner, Adesk::Boolean isPrimary,
                                           OmRcFormwork* copy);
    /// The clone's data copied through `filer`, whose owned-object queue the
    /// caller walks: it keeps its owner, the members and cut views the
    /// command copies too, and a fresh name.
    void fillClone(OmRcFormwork& copy, AcDbDeepCloneFiler& filer) const;
    /// The objects `filer` queued as owned, cloned under `copy`.
    static void cloneOwnedObjects(AcDbDeepCloneFiler& filer, OmRcFormwork* copy,
                                  AcDbIdMapping& idMap);
    /// The shown and hidden cuts cloned into this element's owner.
    void cloneCuts(AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const;

    AcDbObjectIdArray hiddenCutIds;
    AcDbObjectIdArray memberIds;
    double depthValue = kDefaultDepth;
    mutable AcGePoint3d corners[8];
    AcDbObjectId temporaryCutValue;
    AcDbObjectId viewCuts[3];
    AcGeVector3d sectionDirection;
    std::wstring name;
    bool named = false;
    std::wstring concrete;
    bool hasConcreteClass = false;
    Adesk::Int32 summary = 1;
    double extraValues[3] = {0.0, 0.0, 0.0};
    Adesk::Int32 extraValuesSet = 0;
    std::vector<OmRcFormworkDataRecord> records;
    AcArray<Adesk::Int32> savedVisibilities;
    OmRcFormworkLevelSet levelSets[kLevelSetCount];
    // Parallel lists, made on the first count stored.
    std::unique_ptr<AcDbObjectIdArray> barDefinitionIds;
    std::unique_ptr<AcArray<Adesk::Int32>> barCountsPerElement;
    Adesk::UInt8 elementCountChanged = 0;
    Adesk::UInt32 version = kClassVersion;
    /// Set on the copy a deep clone makes, until its first transform: the
    /// copy's cuts are cloned as primary as the element, so the command that
    /// places the copy moves them itself.
    bool freshCopy = false;
};
