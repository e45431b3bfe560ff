// The module-wide list of model-space formworks and its "a pass has run" state.
#include "modules/korvane/ModelSpaceFormworks.h"

#include <set>

namespace {

struct FormworkList {
    std::vector<AcDbObjectId> ids;
    std::set<AcDbObjectId> listed; // the ids, so that each is listed once
    bool complete = false;
};

FormworkList& formworkList() {
    static FormworkList list;
    return list;
}

} // namespace

const std::vector<AcDbObjectId>& modelSpaceFormworks() {
    return formworkList().ids;
}

bool modelSpaceFormworksComplete() {
    return formworkList().complete;
}

void addModelSpaceFormwork(AcDbObjectId formwork) {
    FormworkList& list = formworkList();
    if (list.listed.insert(formwork).second)
        list.ids.push_back(formwork);
}

void markModelSpaceFormworksComplete() {
    formworkList().complete = true;
}
