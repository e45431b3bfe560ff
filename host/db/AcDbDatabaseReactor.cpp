// The database reactor's notifications do nothing by default; the database
// tells its reactors from here.
#include "host/db/AcDbDatabaseReactor.h"

#include "host/db/AcDbDatabase.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

ACRX_DEFINE_HOST_MEMBERS(AcDbDatabaseReactor, AcRxObject, nullptr, nullptr);

void AcDbDatabaseReactor::objectAppended(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectOpenedForModify(const AcDbDatabase*, const AcDbObject*) {}

void AcDbDatabaseReactor::objectModified(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectErased(const AcDbDatabase*, const AcDbObject*, Adesk::Boolean) {}
void AcDbDatabaseReactor::goodbye(const AcDbDatabase*) {}

Acad::ErrorStatus AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) {
    if (reactor == nullptr ||
        std::ranges::find(databaseReactors, reactor) != databaseReactors.end())
        return Acad::eInvalidInput;
    databaseReactors.push_back(reactor);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) {
    const auto it = std::ranges::find(databaseReactors, reactor);
    if (it == databaseReactors.end())
        return Acad::eInvalidInput;
    databaseReactors.erase(it);
    return Acad::eOk;
}

void AcDbDatabase::tellReactors(const std::function<void(AcDbDatabaseReactor*)>& notify) {
    // A reactor may detach itself or another one while it is told; one
    // detached meanwhile is not told. The round is copied on the stack when
    // it is short, as it always is: an object's change tells every reactor.
    constexpr size_t kOnStack = 16;
    std::array<AcDbDatabaseReactor*, kOnStack> shortRound;
    std::vector<AcDbDatabaseReactor*> longRound;
    std::span<AcDbDatabaseReactor* const> round;
    if (databaseReactors.size() <= kOnStack) {
        std::ranges::copy(databaseReactors, shortRound.begin());
        round = std::span(shortRound.data(), databaseReactors.size());
    } else {
        longRound = databaseReactors;
        round = longRound;
    }
    for (AcDbDatabaseReactor* reactor : round)
        if (std::ranges::find(databaseReactors, reactor) != databaseReactors.end())
            notify(reactor);
}
