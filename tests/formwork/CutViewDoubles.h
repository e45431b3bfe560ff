// Cut view classes for tests: one registered under a name that only starts
// with the cut view's, and one that records the change notices it hears.
#pragma once

#include "core/RegisteredClass.h"
#include "cutview/Miradex.h"

#include "host/db/AcDbEntity.h"
#include "host/rx/AcRxClass.h"

#include <string>
#include <vector>

namespace omrc::test {

/// The class `name` below "Miradex", registered on first use.
inline AcRxClass* cutViewTestClass(const ACHAR* name, const ACHAR* dxfName) {
    if (AcRxClass* found = lookUpRegisteredClass(name))
        return found;
    return newAcRxClass(name, L"Miradex", /*dwgVersion=*/23, /*maintenanceVersion=*/0,
                        /*proxyFlags=*/0, /*pseudoConstructor=*/nullptr, dxfName);
}

/// A cut view whose class is registered under a name that only starts with
/// the cut view's.
class MarkView : public Miradex {
public:
    static AcRxClass* desc() { return cutViewTestClass(L"MiradexMark", L"MIRADEXMARK"); }
    AcRxClass* isA() const override { return desc(); }
};

/// A cut view that records the change notices it hears: the notifier's
/// class and the change list (its length, or -1 for none).
class RecordingView : public Miradex {
public:
    static AcRxClass* desc() { return cutViewTestClass(L"RecordingView", L"RECORDINGVIEW"); }
    AcRxClass* isA() const override { return desc(); }

    struct Notice {
        std::wstring source;
        int changes;
        AcDbObjectId second; // the entity a two-entry change list names
        bool operator==(const Notice&) const = default;
    };

    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override {
        Notice notice{source->isA()->name(), changes == nullptr ? -1 : changes->length(), {}};
        if (changes != nullptr && changes->length() == 2 && (*changes)[1] != nullptr)
            notice.second = static_cast<AcDbEntity*>((*changes)[1])->objectId();
        heard.push_back(notice);
    }

    std::vector<Notice> heard;
};

} // namespace omrc::test
