// What the filing tests compare: a definition with every saved field set,
// the saved fields of two definitions side by side, and a DXF stream as a
// list of groups with their values.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

#include "host/db/DxfMemoryFiler.h"

#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;

namespace omrc::test {

/// A definition in which every saved field differs from its default: an L
/// shape with an arc, hooked ends, texts, steps, ids of `db` and a placement.
/// With variants it is variable with three records, the middle one of
/// quantity 2.
std::unique_ptr<OmRcBarDefinition> makeSavedFieldsDefinition(AcDbDatabase& db, bool withVariants);

/// Expects every field of the saved record to be equal in the two.
void expectSameSavedFields(const OmRcBarDefinition& actual, const OmRcBarDefinition& expected);

/// One DXF group with its value in the member its code's type names.
struct DxfGroup {
    int code = 0;
    std::wstring text;
    long long integer = 0;
    double real = 0.0;
    AcGePoint3d point;
    AcDbObjectId id;
};

/// Every group from the start of `filer`, leaving it rewound.
std::vector<DxfGroup> listGroups(DxfMemoryFiler& filer);

/// The groups from the subclass marker "OmRcBarDefinition" on (the host's
/// own groups before it left out).
std::vector<DxfGroup> definitionGroups(DxfMemoryFiler& filer);

/// A new filer holding `groups`, rewound.
std::unique_ptr<DxfMemoryFiler> filerWith(const std::vector<DxfGroup>& groups,
                                          AcDbDatabase* db = nullptr);

} // namespace omrc::test
