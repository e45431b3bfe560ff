/*
 * Keeps the lists in one map keyed by the drawing's address, made on first use and never
 * destroyed; asking for an unknown drawing adds an empty list.
 */
#include "host/db/PreviousUcs.h"

#include <map>

namespace {

std::map<const AcDbDatabase*, std::vector<UcsFrame>>& lists() {
    static auto* const kept = new std::map<const AcDbDatabase*, std::vector<UcsFrame>>();
    return *kept;
}

} // namespace

std::vector<UcsFrame>& previousUcsList(const AcDbDatabase* database) {
    return lists()[database];
}

void forgetPreviousUcs(const AcDbDatabase* database) {
    // Needed because a later drawing may get the same address and would otherwise inherit this
    // list.
    lists().erase(database);
}
