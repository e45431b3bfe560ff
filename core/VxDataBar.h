// Bar settings: the texts, rounding steps and limits that new bar definitions
// and bar rows take from the product's current settings.
#pragma once

#include "core/VxData.h"

#include <cstdint>

/// The bar settings record. Fields whose meaning belongs to the base module
/// alone carry their number in the record (text1 is field 1, field5 is field 5);
/// this system carries, copies and saves them. The trailing 25 Doubles, fields
/// 15 to 39, are `values`, indexed by the constants below.
class VxDataBar : public VxData {
public:
    VxDataBar();
    ~VxDataBar() override;
    VxDataBar(const VxDataBar&) = delete;
    VxDataBar& operator=(const VxDataBar& source);

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    static constexpr int kValueCount = 25;
    static constexpr int kMinBendFactorSmall = 1; // field 16
    static constexpr int kMinBendFactorLarge = 4; // field 19
    static constexpr int kMinSegmentLength = 9;   // field 24
    static constexpr int kMinSpacing = 10;        // field 25
    static constexpr int kSpacingFactor = 11;     // field 26
    static constexpr int kMaxSpacing = 12;        // field 27
    /// The four values a concrete record's selector picks from: fields 29, 32, 35, 38.
    static constexpr int kSelectableValues[4] = {14, 17, 20, 23};

    wchar_t* text1 = nullptr; // owned, as the three that follow
    wchar_t* text2 = nullptr;
    wchar_t* text3 = nullptr;
    wchar_t* text4 = nullptr;
    double field5 = 1.0;
    std::int32_t field6 = 1;
    std::uint8_t field7 = 1;
    std::uint8_t measureOffAxis = 0; // clear: definitions measure on the bar axis
    double segmentStep = 0.01;
    double arcStep = 0.01;
    double totalStep = 0.01;
    std::int32_t segmentRoundingMode = -1;
    /// End rounding of definitions: mode 0 when the first is set, else 2 when
    /// the second is set, else 1.
    std::uint8_t endRoundingFlag1 = 1;
    std::uint8_t endRoundingFlag2 = 1;
    double values[kValueCount] = {5.0, 20.0, 10.0, 7.0, 20.0, 7.0,   2.5, 2.5,  2.5,
                                  0.0, 0.01, 2.5,  0.4, 0.25, 0.02,  1.0, 0.15, 0.015,
                                  0.5, 2.0,  0.02, 1.0, 0.15, 0.015, 0.5};

private:
    void freeTexts();
};
