// The module-wide list of model-space formworks and its "a pass has run" state.
#include "modules/korvane/ModelSpaceFormworks.h"

#include <algorithm>

namespace {

struct FormworkList {
    std::vector<AcDbObjectId> ids;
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
    auto& ids = formworkList().ids;
    if (std::find(ids.begin(), ids.end(), formwork) == ids.end())
        ids.push_back(formwork);
}

void markModelSpaceFormworksComplete() {
    formworkList().complete = true;
}
