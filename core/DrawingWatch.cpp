// The drawing watch's attachment and notifications.
#include "core/DrawingWatch.h"

#include "host/db/AcDbDatabase.h"

#include <utility>

DrawingWatch::DrawingWatch(AcDbDatabase* drawing) : database(drawing) {
    database->addReactor(this);
}

DrawingWatch::~DrawingWatch() {
    database->removeReactor(this);
}

void DrawingWatch::objectAppended(const AcDbDatabase*, const AcDbObject* object) {
    touched(*object);
}

void DrawingWatch::objectOpenedForModify(const AcDbDatabase*, const AcDbObject* object) {
    touched(*object);
}

void DrawingWatch::objectModified(const AcDbDatabase*, const AcDbObject* object) {
    touched(*object);
}

void DrawingWatch::objectErased(const AcDbDatabase*, const AcDbObject* object, Adesk::Boolean) {
    touched(*object);
}

void DrawingWatch::goodbye(const AcDbDatabase*) {
    // The call deletes this watch, its own copy of the call with it: the
    // copy on the stack is the one that runs.
    const std::function<void()> dropping = std::move(drop);
    dropping();
}
