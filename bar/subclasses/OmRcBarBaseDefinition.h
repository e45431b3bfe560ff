// The base definition: an item of the main list without a shape of its own.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

#include "host/rx/AcArray.h"

#include <memory>
#include <vector>

/// One link of a base definition: the yard definition and its count.
struct YardLink {
    Adesk::Int32 count = 0;
    AcDbObjectId id;
};

/// A definition without a shape of its own, standing for one item of the main
/// list and grouping the yard definitions that share its diameter. It keeps
/// two parallel lists, the linked yard definitions and one count per link;
/// each list is made when first needed, and a missing list counts as empty.
///
/// Its answers are totals over the links: its length is the length of every
/// bar placed through its yard definitions in the formworks of model space.
/// Every length query re-collects the links from the placements and rebuilds
/// the counts from the numbers of bars placed.
///
/// Erasing or unerasing a base definition touches none of its yard
/// definitions: the item eraser erases them itself, and every operation here
/// passes over a linked id that no longer opens.
class OmRcBarBaseDefinition : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarBaseDefinition);

    static constexpr Adesk::Int16 kClassVersion = 0;

    OmRcBarBaseDefinition() = default;
    /// The argument lists of the plain definition's two full constructors,
    /// of which a base keeps only the diameter, the combined text (split at
    /// its first comma), the item and the name.
    OmRcBarBaseDefinition(const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement,
                          const AcGePoint3d& planePoint, const AcGeVector3d& startVector,
                          const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
                          const OmRcBarEnd* endEnd, double startValue, double endValue,
                          double diameter, const ACHAR* combinedText, double totalStep,
                          double segmentStep, double arcStep, const ACHAR* item,
                          Adesk::Int32 shapeType, AcDbObjectId reservedId, Adesk::Int32 closure,
                          Adesk::Int32 measuredOnAxis, Adesk::Int32 segmentRoundingMode,
                          Adesk::Int32 endRoundingMode, const ACHAR* name,
                          double minBendFactorSmall, double minBendFactorLarge);
    OmRcBarBaseDefinition(const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement,
                          const AcGePoint3d& planePoint, const AcGeVector3d& startVector,
                          const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
                          const OmRcBarEnd* endEnd, double startValue, double endValue,
                          double diameter, const ACHAR* combinedText, const ACHAR* item,
                          Adesk::Int32 shapeType, AcDbObjectId reservedId, Adesk::Int32 closure,
                          const ACHAR* name, const VxDataBar& settings);
    /// Diameter, texts and name of `source`; `item`, or without one the next
    /// number after the highest one the working drawing's register books.
    explicit OmRcBarBaseDefinition(const OmRcBarDefinition& source, const ACHAR* item = nullptr);
    /// Links the definition `*definitionId` with `count`: a base definition
    /// as it is, any other through a yard copy of it filed with `transform`.
    /// The linked id is written back to `*definitionId`. Throws OmRcException
    /// 15007 when the id does not open as a bar definition.
    OmRcBarBaseDefinition(const ACHAR* item, AcDbObjectId* definitionId, int count,
                          double multiplierValue, AcGeMatrix3d* transform);
    OmRcBarBaseDefinition(const OmRcBarBaseDefinition&) = delete;
    OmRcBarBaseDefinition& operator=(const OmRcBarBaseDefinition&) = delete;
    ~OmRcBarBaseDefinition() override = default;

    /// Registers the class below "OmRcBarDefinition" (23/0, "OMRCBARBASEDEFINITION") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The plain record without the chain, the mark, the class version, the
    /// multiplier, the linked ids and the counts. Both readers leave a
    /// record of a class version they do not read out of the drawing. The
    /// DWG reader refuses a count list longer than the stream holds.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The plain definition's values, a class version this code reads, a
    /// multiplier above 0 (setMultiplier keeps no other) and link counts
    /// from 0 to 32767, the most the DXF form holds.
    std::wstring heldValueFault() const override;

    // Overrides of the plain definition's operations, in slot order.

    /// Same diameter and total length (both within 1e-10) and the same text 1.
    bool matchShape(OmRcBarDefinition& other, AcGeMatrix3d* transform) override;
    /// The total length of the bars placed through the linked yard
    /// definitions in every formwork of model space.
    double getLength(bool stored, bool withEnds, bool byVariant, int variant) const override;
    /// Code 8 is the total length; the other codes answer as a plain definition.
    Acad::ErrorStatus getValueText(int code, std::wstring* text) override;
    /// Tries the diameter on a copy of every linked yard definition first; a
    /// refusal leaves the whole family as it was and answers the refusal.
    /// Otherwise applies it to each, then stores it here, answering the last
    /// yard definition's status (20092 when none is linked).
    Acad::ErrorStatus setDiameter(double newDiameter, bool force, std::wstring* itemBuffer,
                                  AcDbObjectId* equalId, AcGeMatrix3d* transform) override;
    void idleHook(int value) override;
    Acad::ErrorStatus rebuildGeometry(bool check, bool lengthsOnly) override;
    Acad::ErrorStatus removeRedundantVertices(int* removedFirst, int* removedSecond) override;
    /// Offers the first other base definition of the same item in "OMRC_BAR_DICT"
    /// (neither item "0" nor variable) through the bar library's equal-shape
    /// dialog. Answer 1: 26, the candidate's item and id given back and every
    /// link handed over to it; 2: 0, this stays a new item; any other: 123. 0
    /// without a candidate, without the dialog, or when the dictionary cannot
    /// be walked; 123 after an error report when it cannot be opened.
    Acad::ErrorStatus findEqualDefinition(std::wstring* itemBuffer, AcDbObjectId* equalId,
                                          AcGeMatrix3d* transform) override;
    void moveToOrigin(AcGeVector3d* shift) override;

    // Own operations, in slot order.

    virtual double getMultiplier() const;
    /// Stores `value` when above 0, else 1.0.
    virtual void setMultiplier(double value);
    /// One link per linked id while the two lists agree in length; else none.
    virtual std::vector<YardLink> getLinks() const;
    /// Links the definition `*definitionId` (see the constructor from an id):
    /// 26 for a base definition, the store's status for a yard copy, 3 for
    /// another diameter, 20092 for no bar definition, or the open's status.
    virtual Acad::ErrorStatus linkDefinition(AcDbObjectId* definitionId, int count,
                                             AcGeMatrix3d* transform);
    /// Links the yard definition or raises its count, and points it here.
    virtual Acad::ErrorStatus linkYardDefinition(OmRcBarDefinition* yard, int count);
    virtual Acad::ErrorStatus linkYardDefinitionId(AcDbObjectId yardId, int count);
    /// Drops the link and erases the yard definition; false without an id list.
    virtual bool unlinkAndErase(AcDbObjectId yardId);
    virtual double getLengthInForms(AcDbObjectIdArray formworkIds, bool stored, bool withEnds);
    /// Lowers the link's count by `count`; at equality drops the link and
    /// erases the yard definition. 20092 when the id is not linked.
    virtual Acad::ErrorStatus useLinked(AcDbObjectId yardId, int count);
    virtual Acad::ErrorStatus getValueTextInForms(AcDbObjectIdArray formworkIds, int code,
                                                  std::wstring* text);

    /// The linked ids as held; null while the list was never made.
    const AcDbObjectIdArray* linkList() const { return linkedIds.get(); }
    /// The total length over `formworkIds`, counting only placements on
    /// `layerIds` (every layer when it is empty).
    double lengthInForms(const AcDbObjectIdArray& formworkIds, const AcDbObjectIdArray& layerIds);
    /// Adds every yard definition placed in the formworks and linked here.
    void collectLinksFromForms(const AcDbObjectIdArray& formworkIds);
    /// Rebuilds the count list from the numbers of bars placed: one count per
    /// linked id, 0 for an id that no longer opens as a bar definition.
    void recountLinks(const AcDbObjectIdArray* formworkFilter);

    Adesk::Int16 version = kClassVersion;
    double multiplier = 1.0;
    std::unique_ptr<AcDbObjectIdArray> linkedIds;
    std::unique_ptr<AcArray<Adesk::Int32>> linkCounts;

private:
    void keepItemFields(double diameterValue, const ACHAR* combinedText, const ACHAR* itemText,
                        const ACHAR* nameText);
    void makeLinkLists();
    /// Links each of this definition's links to `candidate`, each entry of
    /// the id list receiving the id the candidate linked.
    void handLinksTo(OmRcBarBaseDefinition& candidate, AcGeMatrix3d* transform);
    int linkIndexOf(AcDbObjectId yardId) const;
    void addLink(AcDbObjectId yardId, int count);
    void removeLinkAt(int index);
    double placedLength(const AcDbObjectIdArray& formworkIds, const AcDbObjectIdArray& layerIds,
                        bool stored, bool withEnds, bool retry) const;
    double scaled(double total) const;
};

/// The number of bars of `definitionId` placed in one formwork, counting only
/// placements on `layerIds` (every layer when it is empty); a bar row counts
/// its bars.
int countPlacementsInForm(AcDbObjectId formworkId, const AcDbObjectIdArray& layerIds,
                          AcDbObjectId definitionId);
