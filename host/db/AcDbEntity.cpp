// The entity's properties.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/rx/AcRxClass.h"

// Keeps the graphical properties shared by entities and hands them to the drawing traits. Getters
// assert read access; setters check their argument where there is a rule for it, then assert write
// access and store. The setters that take a name resolve it to an id in the entity's own database
// and pass it to the id form. setPropertiesFrom goes through the virtual setters, so a subclass
// that overrides one also takes part in the copying.
ACRX_DEFINE_HOST_MEMBERS(AcDbEntity, AcDbObject, nullptr, nullptr);

AcCmColor AcDbEntity::color() const {
    assertReadEnabled();
    return entityColor;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& newColor, Adesk::Boolean) {
    assertWriteEnabled();
    entityColor = newColor;
    return Acad::eOk;
}

Adesk::UInt16 AcDbEntity::colorIndex() const {
    assertReadEnabled();
    return entityColor.colorIndex();
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 newColor, Adesk::Boolean) {
    // The range is checked before write access is asserted, so a refused index leaves the entity
    // untouched. 256, by layer, is still accepted; 257 is not.
    if (newColor > kColorByLayer)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    return entityColor.setColorIndex(newColor);
}

AcDbObjectId AcDbEntity::layerId() const {
    assertReadEnabled();
    return layer;
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId newLayer, Adesk::Boolean, bool) {
    // A null id is refused, so a layer once set can be replaced but not cleared through this
    // method.
    if (newLayer.isNull())
        return Acad::eNullObjectId;
    assertWriteEnabled();
    layer = newLayer;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* layerName, Adesk::Boolean doSubents,
                                       bool allowHiddenLayer) {
    // An entity outside a database has no layer table to search. The id then stays null and gives
    // the same eKeyNotFound as an unknown name.
    const AcDbDatabase* db = database();
    const AcDbObjectId found = db != nullptr
                                   ? AcDbSymbolTable::lookUpRecord(db->layerTableId(), layerName)
                                   : AcDbObjectId();
    if (found.isNull())
        return Acad::eKeyNotFound;
    // The call is virtual, so a subclass's id form also handles layers given by name. Write access
    // is asserted there, after the lookup has succeeded.
    return setLayer(found, doSubents, allowHiddenLayer);
}

AcDbObjectId AcDbEntity::linetypeId() const {
    assertReadEnabled();
    return linetype;
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId newLinetype, Adesk::Boolean) {
    if (newLinetype.isNull())
        return Acad::eNullObjectId;
    assertWriteEnabled();
    linetype = newLinetype;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* linetypeName, Adesk::Boolean doSubents) {
    const AcDbDatabase* db = database();
    // Same path as the layer name: no database or no such linetype both end in a null id, and a
    // found one goes to the virtual id form.
    const AcDbObjectId found =
        db != nullptr ? AcDbSymbolTable::lookUpRecord(db->linetypeTableId(), linetypeName)
                      : AcDbObjectId();
    if (found.isNull())
        return Acad::eKeyNotFound;
    return setLinetype(found, doSubents);
}

double AcDbEntity::linetypeScale() const {
    assertReadEnabled();
    return scale;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double newScale, Adesk::Boolean) {
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(newScale > 0.0))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    scale = newScale;
    return Acad::eOk;
}

AcDb::LineWeight AcDbEntity::lineWeight() const {
    assertReadEnabled();
    return weight;
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight newWeight, Adesk::Boolean) {
    assertWriteEnabled();
    weight = newWeight;
    return Acad::eOk;
}

AcDb::Visibility AcDbEntity::visibility() const {
    assertReadEnabled();
    return visible;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility newVisibility, Adesk::Boolean) {
    assertWriteEnabled();
    visible = newVisibility;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* source,
                                                Adesk::Boolean doSubents) {
    if (source == nullptr)
        return Acad::eInvalidInput;
    // A source that has not been given a layer holds a null id, which setLayer would refuse. This
    // entity then keeps its own layer, and the linetype below is treated likewise.
    if (!source->layerId().isNull())
        setLayer(source->layerId(), doSubents, /*allowHiddenLayer=*/false);
    if (!source->linetypeId().isNull())
        setLinetype(source->linetypeId(), doSubents);
    // An index goes through setColorIndex, which entities that colour their
    // pieces override; only a true colour needs setColor.
    if (const AcCmColor sourceColor = source->color(); sourceColor.isByColor())
        setColor(sourceColor, doSubents);
    else
        setColorIndex(source->colorIndex(), doSubents);
    setLinetypeScale(source->linetypeScale(), doSubents);
    setLineWeight(source->lineWeight(), doSubents);
    return setVisibility(source->visibility(), doSubents);
}

bool AcDbEntity::isOnLockedLayer() const {
    // Uses the member directly, because layerId() would assert read access, which may not be there
    // yet while the entity is being opened.
    return AcDbLayerTableRecord::isLockedLayer(layer);
}

Adesk::Boolean AcDbEntity::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}

Adesk::UInt32 AcDbEntity::subSetAttributes(AcGiDrawableTraits* traits) {
    assertReadEnabled();
    if (traits == nullptr)
        return 0;
    // A true colour is passed as its full colour value, since reducing it to an index could change
    // the shade. Other colours go as the index, with 0 and 256 still standing for by block and by
    // layer.
    if (entityColor.isByColor())
        traits->setTrueColor(entityColor.entityColor());
    else
        traits->setColor(entityColor.colorIndex());
    // Layer and linetype are passed as stored, so they are null ids on an entity that was never
    // given any.
    traits->setLayer(layer);
    traits->setLineType(linetype);
    traits->setLineTypeScale(scale);
    traits->setLineWeight(weight);
    return 0;
}
