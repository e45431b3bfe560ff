// Item-label settings of bars: the circular item marker.
#pragma once

#include "core/VxDataIteming.h"

#include <cstdint>

/// The bar item-label record: the shared label settings and the item marker
/// of bar descriptions. Summaries and descriptions exchange their settings
/// through one; copies go through a memory filer.
class VxDataItemingBar : public VxDataIteming {
public:
    VxDataItemingBar() = default;
    VxDataItemingBar& operator=(const VxDataItemingBar& source);

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    std::int32_t frameMode = 0; // 1: the marker diameter is given; 0: the factor applies
    double markerFactor = 1.5;
    double markerDiameter = 0.01;
};
