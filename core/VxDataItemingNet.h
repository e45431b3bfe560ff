// Item-label settings of nets: the rectangular item marker.
#pragma once

#include "core/VxDataIteming.h"

#include <cstdint>

/// The net item-label record: the shared label settings and the rectangle
/// that frames a net's item texts.
class VxDataItemingNet : public VxDataIteming {
public:
    VxDataItemingNet() = default;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    std::uint8_t boxAutoWidth = 0;    // the width follows the widest text
    std::uint8_t boxFactorHeight = 1; // the height is boxFactor times the text height
    double boxWidth = 0.0075;
    double boxFactor = 1.5;
    double boxHeight = 0.01;
};
