// What a module keeps about one drawing beside its objects, told of every
// change to them: a watch is a database reactor made for a drawing on the
// first call of watchOf, and dropped with the drawing's objects (when the
// drawing is destroyed or a drawing read replaces them) or at the module's
// unload.
#pragma once

#include "host/db/AcDbDatabaseReactor.h"

#include <functional>
#include <map>
#include <memory>

class AcDbDatabase;
class AcDbObject;

class DrawingWatch : public AcDbDatabaseReactor {
public:
    ~DrawingWatch() override;
    DrawingWatch(const DrawingWatch&) = delete;
    DrawingWatch& operator=(const DrawingWatch&) = delete;

    void objectAppended(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectOpenedForModify(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                      Adesk::Boolean erased) override;
    // Deletes the watch: nothing of it may be used after the call.
    void goodbye(const AcDbDatabase* database) override;

protected:
    /// Attached to `database` until destroyed.
    explicit DrawingWatch(AcDbDatabase* database);

    /// An object of the drawing was added, opened for write, changed (by a
    /// command, UNDO or REDO), erased or unerased.
    virtual void touched(const AcDbObject& object) = 0;

    AcDbDatabase* drawing() const { return database; }

private:
    template <class Watch> friend Watch* watchOf(AcDbDatabase* database);

    AcDbDatabase* database;
    /// Takes the watch out of its registry, which deletes it.
    std::function<void()> drop;
};

/// The watch of class `Watch` (constructed from the database) of
/// `database`, made on the first call; null without a database.
template <class Watch> Watch* watchOf(AcDbDatabase* database) {
    static std::map<const AcDbDatabase*, std::unique_ptr<Watch>> watches;
    if (database == nullptr)
        return nullptr;
    std::unique_ptr<Watch>& watch = watches[database];
    if (watch == nullptr) {
        watch = std::make_unique<Watch>(database);
        watch->drop = [database] { watches.erase(database); };
    }
    return watch.get();
}
