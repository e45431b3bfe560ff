// The formwork's temporary cut and the sections made through it.
#include "formwork/OmRcFormwork.h"

#include "core/DatabaseUtilities.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGePlane.h"

Acad::ErrorStatus OmRcFormwork::createSectionCut(const OmRcFormworkCut*, AcGePoint3d&, AcGePoint3d&,
                                                 AcDbObjectId&, bool, bool, bool, Adesk::Int32) {
    return Acad::eInvalidInput;
}

Acad::ErrorStatus OmRcFormwork::makeTemporaryCut(AcDbObjectId sourceId, AcGePoint3d& firstPoint,
                                                 AcGePoint3d& secondPoint) {
    OmRcFormworkCut* source = nullptr;
    if (acdbOpenObject(source, sourceId, AcDb::kForRead) != Acad::eOk)
        return Acad::eInvalidInput;
    AcDbObjectId newCutId;
    const Acad::ErrorStatus es =
        createSectionCut(source, firstPoint, secondPoint, newCutId, true, true, false, 0);
    eraseTemporaryCut();
    temporaryCutValue = newCutId;
    source->close();
    return es;
}

Acad::ErrorStatus OmRcFormwork::makeTemporaryCutAt(int index, AcGePoint3d& firstPoint,
                                                   AcGePoint3d& secondPoint) {
    if (index < 0 || index >= cutIds.length())
        return Acad::eInvalidInput;
    return makeTemporaryCut(cutIds[index], firstPoint, secondPoint);
}

Acad::ErrorStatus OmRcFormwork::eraseTemporaryCut() {
    if (temporaryCutValue.isNull())
        return Acad::eOk;
    AcDbObject* cut = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(cut, temporaryCutValue, AcDb::kForWrite);
    if (es != Acad::eOk)
        return es;
    cut->erase();
    cut->close();
    return es;
}

OmRcFormworkCut* OmRcFormwork::temporaryCut() const {
    OmRcFormworkCut* cut = nullptr;
    if (acdbOpenObject(cut, temporaryCutValue, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    return cut;
}

Acad::ErrorStatus OmRcFormwork::addSectionCut(AcGePoint3d& firstPoint, AcGePoint3d& secondPoint,
                                              AcDbObjectId& newCutId, AcDbObjectId sourceId,
                                              bool wholeSection, bool useBox, bool keepName) {
    const AcDbObjectId id = sourceId.isNull() ? actualCut : sourceId;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return Acad::eInvalidInput;
    const auto* source = OmRcFormworkCut::cast(entity);
    Acad::ErrorStatus es = Acad::eInvalidInput;
    if (source != nullptr) {
        es = createSectionCut(source, firstPoint, secondPoint, newCutId, wholeSection, useBox,
                              keepName, 0);
        if (es == Acad::eOk)
            appendFormworkCutId(newCutId, keepName);
    }
    entity->close();
    return es;
}

Acad::ErrorStatus OmRcFormwork::addSectionAtPoint(const AcGePoint3d& point) {
    OmRcFormworkCut* cut = temporaryCut();
    if (cut == nullptr)
        return Acad::eInvalidInput;
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    cut->getCoordSystem(&origin, &x, &y, &z);
    const AcGePoint3d start = point.project(AcGePlane(origin, x, y), z);
    AcDbLine line(start, start + sectionDirection);
    AcGePoint3dArray crossings;
    for (int i = 0; i < cut->entityCount(); ++i) {
        if (const AcDbEntity* piece = cut->entityAt(i))
            line.intersectWith(piece, AcDb::kExtendThis, crossings);
    }
    if (crossings.length() < 2) {
        cut->close();
        return Acad::eOk;
    }
    AcDbObjectId lineId;
    auto* section = new AcDbLine(crossings[0], crossings[1]);
    appendToBlock(nullptr, L"*Model_Space", section, &lineId, true);
    const Acad::ErrorStatus es = cut->upgradeOpen();
    if (es == Acad::eOk) {
        AcDbObjectIdArray ids;
        ids.append(lineId);
        cut->addEntities(ids, Adesk::kTrue);
    }
    cut->close();
    return es;
}
