// The entity's listing, proxy-graphics save, highlighting and database
// defaults. The listing header goes to the transcript through acutPrintf and
// names the entity by class, layer and handle only, so a listing reads the
// same in every run.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbFullSubentPath.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcutPrintf.h"
#include "host/rx/AcRxClass.h"

#include <string>

// The entry points here check that the entity is open for reading and then hand over to their sub
// counterparts, which do the work without checking again.
void AcDbEntity::list() const {
    assertReadEnabled();
    subList();
}

void AcDbEntity::subList() const {
    // A missing class or a layer without a record name is replaced by an empty text, so the format
    // below gets no null pointer for its two names.
    const ACHAR* className = isA() != nullptr ? isA()->name() : L"";
    const ACHAR* layerName = AcDbSymbolTable::recordNameOf(layer);
    const std::wstring handle = objectId().handle().asText();
    acutPrintf(L"\n%s  Layer: \"%s\"", className, layerName != nullptr ? layerName : L"");
    acutPrintf(L"\n  Handle = %s", handle);
}

void AcDbEntity::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    assertReadEnabled();
    if (mode != nullptr)
        worldDraw(mode);
}

Acad::ErrorStatus AcDbEntity::highlight(const AcDbFullSubentPath& subId,
                                        Adesk::Boolean highlightAll) const {
    assertReadEnabled();
    return subHighlight(subId, highlightAll);
}

Acad::ErrorStatus AcDbEntity::unhighlight(const AcDbFullSubentPath& subId,
                                          Adesk::Boolean highlightAll) const {
    assertReadEnabled();
    return subUnhighlight(subId, highlightAll);
}

Acad::ErrorStatus AcDbEntity::subHighlight(const AcDbFullSubentPath&, Adesk::Boolean) const {
    // The path and the highlightAll flag are ignored: one flag stands for the whole entity, so
    // highlighting a single subentity marks all of it, and unhighlighting any path clears it.
    highlighted = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subUnhighlight(const AcDbFullSubentPath&, Adesk::Boolean) const {
    highlighted = false;
    return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
    // The defaults come from the given database, else from the entity's own, else from the host's
    // working drawing. With none of the three, nothing is set and the hook at the end is not
    // called.
    AcDbDatabase* source = db != nullptr ? db : database();
    if (source == nullptr)
        source = acdbHostApplicationServices()->workingDatabase();
    if (source == nullptr)
        return;
    // With no current layer in the source, the entity keeps the layer it has; the linetype below
    // is likewise left alone when the table has no ByLayer record.
    if (!source->clayer().isNull())
        setLayer(source->clayer(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    if (const AcDbObjectId byLayer =
            AcDbSymbolTable::lookUpRecord(source->linetypeTableId(), L"ByLayer");
        !byLayer.isNull())
        setLinetype(byLayer);
    setColorIndex(kColorByLayer);
    setLinetypeScale(1.0);
    setLineWeight(AcDb::kLnWtByLayer);
    // The hook gets the database found above, not the argument, which may be null. It runs last,
    // so what it sets stands over the common defaults.
    subSetDatabaseDefaults(source);
}

void AcDbEntity::subSetDatabaseDefaults(AcDbDatabase*) {}
