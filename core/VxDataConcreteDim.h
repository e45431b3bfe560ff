// Concrete dimensioning settings: the text style and sizes of dimensions.
#pragma once

#include "core/VxData.h"

#include <cstdint>

/// The dimensioning record. Of its seven sizes, the fourth (index 3) is the
/// arrow size and the sixth (index 5) the extension beyond the dimension line
/// that summaries give the dimensions they create. field2 exists from stream
/// version 2 on; the fields without a use here belong to the base module.
class VxDataConcreteDim : public VxData {
public:
    VxDataConcreteDim();
    ~VxDataConcreteDim() override;
    VxDataConcreteDim(const VxDataConcreteDim&) = delete;
    VxDataConcreteDim& operator=(const VxDataConcreteDim&) = delete;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    /// Stores a copy; null leaves the name null.
    void setTextStyle(const wchar_t* name);

    static constexpr int kArrowSize = 3;
    static constexpr int kExtension = 5;

    wchar_t* textStyle = nullptr; // owned
    double sizes[7] = {0.0025, 0.8, 0.001, 0.002, 0.005, 0.0016, 0.005};
    std::int32_t values[4] = {7, 7, 7, 7};
    std::uint8_t field1 = 1;
    std::uint8_t field2 = 0;
};
