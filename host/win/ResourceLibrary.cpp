// The one source of every resource library (omrc_add_resource_library), not
// part of libcadhost: it wraps the library's table of texts, included from
// OMRC_STRING_TABLE, in the export that LoadStringW reads.
#include "host/win/HostStringEntry.h"

#include <iterator>

namespace {

constexpr HostStringEntry kTexts[] = {
#include OMRC_STRING_TABLE
};

} // namespace

OM_EXPORT const HostStringEntry* hostStringTable(size_t* count) {
    *count = std::size(kTexts);
    return kTexts;
}
