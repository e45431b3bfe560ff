// The concrete library: the longest bar that a design standard allows, in
// the unit of bar lengths, metres, as bar definitions keep them.
#include "core/ProductSettings.h"
#include "host/win/WinTypes.h"

#include <type_traits>

namespace {

/// The longest bar of every standard, in metres: the length bars are rolled to.
constexpr double kStockBarLength = 12.0;

} // namespace

/// 0, no limit, for a diameter that is not a bar's.
OM_EXPORT double ReadMaxLength(Adesk::Int32 /*standard*/, double diameterMm) {
    return diameterMm > 0.0 ? kStockBarLength : 0.0;
}

static_assert(std::is_same_v<decltype(&ReadMaxLength), ReadMaxLengthFunction>);
