// The watch a module keeps on a drawing: one per drawing, told of every
// object added, opened for write, changed, erased or unerased, and gone with
// the drawing's objects, so that a drawing read afresh or made later starts
// a watch of its own.
#include "core/DrawingWatch.h"

#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Stands in for a module's own watch. It counts how many watches are made and destroyed and keeps
// the id of each object it is told of, so the tests can see both its lifetime and its calls.
// Copying is forbidden because a copy would add to `dropped` without adding to `made`.
class CountingWatch : public DrawingWatch {
public:
    explicit CountingWatch(AcDbDatabase* database) : DrawingWatch(database) { ++made; }
    ~CountingWatch() override { ++dropped; }
    CountingWatch(const CountingWatch&) = delete;
    CountingWatch& operator=(const CountingWatch&) = delete;

    // The counters are shared by all tests in the process and are not reset, so each test notes
    // them at its start and checks the difference.
    static inline int made = 0;
    static inline int dropped = 0;
    std::vector<AcDbObjectId> touches;

protected:
    void touched(const AcDbObject& object) override { touches.push_back(object.objectId()); }
};

/// Whether every touch since the last call was of `id`, and there was one.
bool onlyTouched(CountingWatch& watch, AcDbObjectId id) {
    // The test for emptiness is needed because all_of is true for an empty list, and a watch that
    // heard nothing would pass. Clearing the list afterwards makes the next call judge only the
    // next step.
    const bool only = !watch.touches.empty() &&
                      std::ranges::all_of(watch.touches, [id](AcDbObjectId t) { return t == id; });
    watch.touches.clear();
    return only;
}

TEST(DrawingWatch, OneWatchPerDrawingHearsOfItsObjectsUntilTheDrawingGoes) {
    const int made = CountingWatch::made;
    const int dropped = CountingWatch::dropped;
    EXPECT_EQ(watchOf<CountingWatch>(nullptr), nullptr);
    {
        // The inner block ends the drawing's life before the last check. The watch goes with it,
        // so `watch` must not be used after the block.
        AcDbDatabase db;
        CountingWatch* watch = watchOf<CountingWatch>(&db);
        ASSERT_NE(watch, nullptr);
        // Asking again gives the watch already there, so `made` rises by one and not by two.
        EXPECT_EQ(watchOf<CountingWatch>(&db), watch);
        EXPECT_EQ(CountingWatch::made, made + 1);

        AcDbObjectId id;
        auto* added = new AcDbDictionary();
        ASSERT_EQ(db.addAcDbObject(id, added), Acad::eOk);
        added->close();
        EXPECT_TRUE(onlyTouched(*watch, id)) << "added";
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        object->close();
        EXPECT_TRUE(watch->touches.empty()) << "a read open is not told";
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
        object->close();
        EXPECT_TRUE(onlyTouched(*watch, id)) << "opened for write";
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(object->erase(), Acad::eOk);
        object->close();
        EXPECT_TRUE(onlyTouched(*watch, id)) << "erased";
    }
    EXPECT_EQ(CountingWatch::dropped, dropped + 1);
}

TEST(DrawingWatch, ADrawingReadAfreshStartsANewWatchAndAFailedReadKeepsIt) {
    TempFolder folder;
    AcDbDatabase db;
    const std::wstring saved = (folder.path() / "a.cdwg").wstring();
    ASSERT_EQ(db.saveAs(saved.c_str()), Acad::eOk);
    watchOf<CountingWatch>(&db);
    const int made = CountingWatch::made;
    const int dropped = CountingWatch::dropped;

    const std::wstring missing = (folder.path() / "missing.cdwg").wstring();
    // A file that does not exist fails the read, and the watch made above stays.
    EXPECT_NE(db.readDwgFile(missing.c_str()), Acad::eOk);
    EXPECT_EQ(CountingWatch::dropped, dropped);
    ASSERT_EQ(db.readDwgFile(saved.c_str()), Acad::eOk);
    // A read that succeeds drops the old watch at once. The new one is made when watchOf next asks
    // for it, so `made` is checked after that call.
    EXPECT_EQ(CountingWatch::dropped, dropped + 1);
    ASSERT_NE(watchOf<CountingWatch>(&db), nullptr);
    EXPECT_EQ(CountingWatch::made, made + 1);
}

} // namespace
