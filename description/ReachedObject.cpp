// Reading an object that another open may hold already.
#include "description/ReachedObject.h"

#include <algorithm>

// Gives callers a readable pointer to a database object even while another open holds it, and
// remembers whether that pointer has to be closed. reachForRead fills the ReachedObject, and
// openedHere decides whether close() ends an open or just drops the pointer. Since both fields are
// reset, a second close(), such as the destructor's after an explicit one, does nothing.
void ReachedObject::close() {
    if (openedHere && object != nullptr)
        object->close();
    object = nullptr;
    openedHere = false;
}

Acad::ErrorStatus reachForRead(AcDbObjectId id, AcRxClass* ofClass,
                               std::initializer_list<Acad::ErrorStatus> busy,
                               ReachedObject* reached, bool openErased) {
    // Ends what an earlier call left here, so the holder can be reused and is empty when this call
    // fails.
    reached->close();
    AcDbObject* object = nullptr;
    Acad::ErrorStatus es =
        ofClass != nullptr ? acdbOpenObjectOfClass(object, id, AcDb::kForRead, openErased, ofClass)
                           : acdbOpenObject(object, id, AcDb::kForRead, openErased);
    if (es == Acad::eOk) {
        reached->object = object;
        reached->openedHere = true;
        return es;
    }
    const bool isBusy = busy.size() == 0 || std::find(busy.begin(), busy.end(), es) != busy.end();
    if (!isBusy)
        return es;
    // Cleared so that the null test below speaks of the notification open alone.
    object = nullptr;
    es = ofClass != nullptr
             ? acdbOpenObjectOfClass(object, id, AcDb::kForNotify, openErased, ofClass)
             : acdbOpenObject(object, id, AcDb::kForNotify, openErased);
    if (es == Acad::eOk) {
        object->close();
    } else if (object == nullptr || (es != Acad::eWasOpenForRead && es != Acad::eWasOpenForWrite &&
                                     es != Acad::eObjectBusy)) {
        return es;
    }
    // Either way the live object, which this call does not hold open.
    reached->object = object;
    return Acad::eOk;
}
