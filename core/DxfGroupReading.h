// The rules by which the system's DXF readers meet a group they did not
// expect, besides the positional one (PositionalDxf.h, which drops such a
// group and goes on). Each is written here once, so that a reader names its
// rule instead of spelling it out:
//  - readOrPushBack: one field's group, or nothing; another group is pushed
//    back for whatever reads next, and the caller says what that means.
//  - DxfFieldSequence: a record read in its written order, whose first group
//    out of place ends it; later reads do nothing and the first failure is
//    kept, so the reader checks once where it must.
//  - readUntilForeign: keyed groups in any order, taken up to the first that
//    is not the record's own, which is pushed back for the next reader.
// None asserts on the stream: a damaged one gives a status.
#pragma once

#include "core/PositionalDxf.h"
#include "host/db/AcDbDxfFiler.h"

/// Reads the field at `expected` into *value. A group of another code is
/// pushed back, the field keeps its value, and the answer is
/// eUnexpectedDxfGroupPushedBack (51); a failed filer answers its own
/// status, which it keeps.
template <class T>
Acad::ErrorStatus readOrPushBack(AcDbDxfFiler* filer, AcDb::DxfCode expected, T* value) {
    if (Acad::ErrorStatus es = readPositional(filer, expected, value);
        es != Acad::eUnexpectedDxfGroup)
        return es;
    filer->pushBackItem();
    return Acad::eUnexpectedDxfGroupPushedBack;
}

/// A record's groups read one by one in their written order. The first group
/// out of place, or a stream that ends, stops the reading: every later read
/// does nothing, and the first failure is the answer.
class DxfFieldSequence {
public:
    explicit DxfFieldSequence(AcDbDxfFiler* filer) : filer(filer) {}

    bool ok() const { return status == Acad::eOk; }
    /// Stops the reading with `es`, unless it has stopped already.
    void fail(Acad::ErrorStatus es) {
        if (status == Acad::eOk)
            status = es;
    }
    /// The first failure, or the filer's status while there was none.
    Acad::ErrorStatus result() const { return ok() ? filer->filerStatus() : status; }

    /// The next group into *value when it carries `code`; another code stops
    /// the reading with eUnexpectedDxfGroup. True while the reading goes on.
    template <class Value> bool read(AcDb::DxfCode code, Value* value) {
        if (ok() && readPositional(filer, code, value) != Acad::eOk)
            fail(Acad::eUnexpectedDxfGroup);
        return ok();
    }
    /// A count of the entries that follow, at `code`: 0 when the reading had
    /// stopped or stops at this group. A negative count stops the reading.
    bool readCount(AcDb::DxfCode code, Adesk::Int32* value) {
        *value = 0;
        read(code, value);
        if (ok() && *value < 0)
            fail(Acad::eUnexpectedDxfGroup);
        return ok();
    }

    AcDbDxfFiler* const filer;

private:
    Acad::ErrorStatus status = Acad::eOk;
};

/// Reads up to `reads` items of a record's DXF data through `take`, which
/// answers false for a group that is not the record's. That group is pushed
/// back and ends the data, as does the end of the object's groups. Answers
/// eOk when the data ended so, eUnexpectedDxfGroupPushedBack (51) when every
/// read met the record's own groups, or the status of a failed read.
template <class Take>
Acad::ErrorStatus readUntilForeign(AcDbDxfFiler* filer, int reads, Take take) {
    for (int i = 0; i < reads; ++i) {
        if (filer->atEOF())
            return Acad::eOk;
        resbuf item{};
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
            return es;
        if (!take(item)) {
            filer->pushBackItem();
            return Acad::eOk;
        }
    }
    return Acad::eUnexpectedDxfGroupPushedBack;
}
