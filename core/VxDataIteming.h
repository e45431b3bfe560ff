// Item-label settings: the text definitions, reference-line style and leader
// values that item labels and bar descriptions take over.
#pragma once

#include "core/VxData.h"

#include <cstdint>

/// The settings shared by bar and net item labels. The first text definition
/// belongs to the item markers' texts, the second to the description lines.
/// In memory the two text style names come last; in the stream they come first.
class VxDataIteming : public VxData {
public:
    VxDataIteming();
    ~VxDataIteming() override;
    VxDataIteming(const VxDataIteming&) = delete;
    VxDataIteming& operator=(const VxDataIteming&) = delete;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    const wchar_t* getTextStyle() const { return textStyle; }
    const wchar_t* getTextStyle2() const { return textStyle2; }
    /// Stores a copy; null leaves the name null.
    void setTextStyle(const wchar_t* name);
    void setTextStyle2(const wchar_t* name);

    double textHeight1 = 0.005;
    double widthFactor1 = 0.8;
    double textHeight2 = 0.0025;
    double widthFactor2 = 0.8;
    std::uint8_t refLineSeparateStyles = 0;
    std::int32_t refLineCommonEndMark = 0;
    std::int32_t refLineAssignedEndMark = 1;
    std::int32_t refLineFreeEndMark = 5;
    double refLineMarkSize = 0.001;
    std::uint8_t leaderMode = 0;
    std::uint8_t verticalLeader = 0;
    double leaderExtension = 0.005;
    double textAngle = 0.0; // radians
    double lineGap = 0.001;
    wchar_t* textStyle = nullptr;  // owned
    wchar_t* textStyle2 = nullptr; // owned

private:
    void freeTexts();
};
