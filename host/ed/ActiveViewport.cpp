// The editor's viewport and its record in the drawing.
#include "host/ed/ActiveViewport.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbViewportTable.h"

#include <cmath>

namespace {

constexpr const ACHAR* kActiveName = L"*Active";

void writeView(const ActiveViewport& view, AcDbViewportTableRecord& record) {
    record.setCenterPoint(view.centerPoint);
    record.setHeight(view.height);
    record.setWidth(view.width);
    record.setTarget(view.target);
    record.setViewDirection(view.viewDirection);
    record.setViewTwist(view.viewTwist);
}

/// Takes the view `record` holds (a view or a viewport record) into `view`.
template <class Record> void readView(const Record& record, ActiveViewport& view) {
    view.centerPoint = record.centerPoint();
    view.height = record.height();
    view.width = record.width();
    view.target = record.target();
    view.viewDirection = record.viewDirection();
    view.viewTwist = record.viewTwist();
}

} // namespace

AcGeMatrix3d worldToView(const AcGeVector3d& viewDirection, double viewTwist) {
    // The right-hand factor acts first: the world is brought into the view plane, then turned by
    // the twist about that plane's Z axis.
    return AcGeMatrix3d::rotation(viewTwist, AcGeVector3d::kZAxis) *
           AcGeMatrix3d::worldToPlane(viewDirection);
}

// The twist is the negated angle at which the axis is seen, so that worldToView shows it pointing
// right. An axis seen at (0, 1) is at pi/2 and gives -pi/2.
double twistShowingAxis(const AcGeVector3d& viewDirection, const AcGeVector3d& xAxis) {
    const AcGeVector3d seen = AcGeMatrix3d::worldToPlane(viewDirection) * xAxis;
    // An axis along the line of sight shrinks to a point in the view and has no angle to undo.
    if (std::hypot(seen.x, seen.y) <= 1e-12)
        return 0.0;
    // No twist is +0: a negated 0 would be saved as -0.0 where a drawing
    // seen in plan read 0.0.
    return 0.0 - std::atan2(seen.y, seen.x);
}

ActiveViewport& hostActiveViewport() {
    static ActiveViewport* const viewport = new ActiveViewport();
    return *viewport;
}

// Copies the editor's viewport into the working drawing's active record, adding that record when
// the table has none.
Acad::ErrorStatus acedVports2VportTableRecords() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return Acad::eNoDatabase;
    AcDbViewportTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, db->viewportTableId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;
    AcDbViewportTableRecord* record = nullptr;
    Acad::ErrorStatus es = table->getAt(kActiveName, record, AcDb::kForWrite);
    // Only a missing record is made good here; any other error skips the writing, closes the table
    // and is returned.
    if (es == Acad::eKeyNotFound) {
        // The table is opened for reading and raised to writing only when a record must be added.
        es = table->upgradeOpen();
        if (es == Acad::eOk) {
            record = new AcDbViewportTableRecord();
            record->setName(kActiveName);
            es = table->add(record);
            if (es != Acad::eOk)
                record->close();
        }
    }
    // Found or just added, the record is open for writing at this point and must be closed before
    // the table is left.
    if (es == Acad::eOk) {
        writeView(hostActiveViewport(), *record);
        record->close();
    }
    table->close();
    return es;
}

Acad::ErrorStatus setEditorView(const ActiveViewport& view) {
    // The editor's own view changes first and stays changed even if saving it to the drawing
    // fails; the status tells of the saving alone.
    hostActiveViewport() = view;
    return acedVports2VportTableRecords();
}

// The reverse of acedVports2VportTableRecords: the drawing's record goes into the editor's
// viewport. With no database, table or active record, the editor keeps the view it has.
void takeSavedView(AcDbDatabase* database) {
    AcDbViewportTable* table = nullptr;
    if (database == nullptr ||
        acdbOpenObject(table, database->viewportTableId(), AcDb::kForRead) != Acad::eOk)
        return;
    AcDbViewportTableRecord* record = nullptr;
    if (table->getAt(kActiveName, record, AcDb::kForRead) == Acad::eOk) {
        readView(*record, hostActiveViewport());
        record->close();
    }
    table->close();
}

Acad::ErrorStatus acedSetCurrentView(const AcDbViewTableRecord* view, AcDbViewport*) {
    if (view == nullptr)
        return Acad::eInvalidInput;
    // Recorded before the checks below, so a view refused for its size or direction is listed too;
    // a null one is not.
    recordedViewChanges().push_back(*view);
    // A NaN size fails the comparison with 0, and an infinite one fails isfinite.
    const bool usable = view->width() > 0.0 && view->height() > 0.0 &&
                        std::isfinite(view->width()) && std::isfinite(view->height()) &&
                        !view->viewDirection().isZeroLength();
    if (!usable)
        return Acad::eInvalidInput;
    // Starts from the current viewport, so whatever readView does not set keeps its value.
    ActiveViewport current = hostActiveViewport();
    readView(*view, current);
    setEditorView(current);
    return Acad::eOk;
}

std::vector<AcDbViewTableRecord>& recordedViewChanges() {
    // One list for the whole process, in call order; callers get it by reference and can empty it.
    static std::vector<AcDbViewTableRecord>* const views = new std::vector<AcDbViewTableRecord>();
    return *views;
}
