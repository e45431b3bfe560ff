// The drawing-wide register of formwork names, kept unique, and the making
// of free numbered names for copies.
//
// The register is a VxStringArray under "VX_FORMWORK_NAMES" of the named
// object dictionary. Every function works on the host's working database,
// not on the database of any formwork.
#pragma once

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

#include <optional>
#include <string>
#include <vector>

/// The key of the register in the named object dictionary.
constexpr const ACHAR* kFormworkNamesKey = L"VX_FORMWORK_NAMES";

/// Adds `name` (compared case-sensitively) and answers true when it was
/// added. The empty name is accepted every time without being stored; null
/// is refused. False when the name is present, when the entry is no
/// VxStringArray, when it cannot be opened for write (the entry is then left
/// as it is) or when the named object dictionary cannot be opened.
bool registerFormworkName(const ACHAR* name);

/// Removes `name` (case-sensitive); false when it is not registered.
bool unregisterFormworkName(const ACHAR* name);

/// Rebuilds the register from model space, then answers whether `name` is
/// registered (case-sensitive).
bool isFormworkNameUsed(const ACHAR* name);

/// A free name for a copy: null for null; `name` itself when neither the
/// register nor a formwork of model space that opens holds a name equal to
/// it ignoring case; otherwise the first of stem followed by number + 1 (at
/// least 1) up to 9998 that neither holds ignoring case, or `name` when all
/// of them are taken.
std::optional<std::wstring> makeUniqueFormworkName(const ACHAR* name);

/// Stem followed by number + 1 (at least 1), without looking at the register.
std::wstring nextNumberedName(const ACHAR* name);

/// Removes the trailing decimal digits of `text` and answers their value, 0
/// when there are none.
int splitTrailingNumber(std::wstring& text);

/// Appends every registered name to `names`.
void getFormworkNames(std::vector<std::wstring>* names);

/// Keeps in the register exactly the names that formworks of model space
/// carry.
void rebuildFormworkNames();

/// Empties `ids` and appends the id of every formwork of model space; with
/// `names`, it also receives every non-null name followed by a line feed
/// (empty when there are no characters).
void collectModelSpaceFormworks(AcDbObjectIdArray* ids, std::wstring* names);

/// In a write-block clone, copies the register of the mapping's origin
/// database into its destination; in any other clone nothing.
void cloneFormworkNames(AcDbIdMapping& idMap);
