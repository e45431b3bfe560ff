// Bar drawing settings: description templates and the display of bar cuts.
#pragma once

#include "core/VxData.h"

#include <cstdint>

/// The bar drawing record. Texts 2, 4 and 5 are description templates;
/// barCutDisplay (fields 6 to 11) is what cut views read: the first is 1 to
/// show obliquely cut bars, the second 0 to draw bar cuts wide, the other four
/// are the bar-cut styles. Fields 23 and 24 exist from stream version 2 on; the
/// remaining fields carry their number and belong to the base module.
class VxDataBarDraw : public VxData {
public:
    VxDataBarDraw();
    ~VxDataBarDraw() override;
    VxDataBarDraw(const VxDataBarDraw&) = delete;
    VxDataBarDraw& operator=(const VxDataBarDraw&) = delete;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    wchar_t* text1 = nullptr; // owned, as the four that follow
    wchar_t* text2 = nullptr;
    wchar_t* text3 = nullptr;
    wchar_t* text4 = nullptr;
    wchar_t* text5 = nullptr;
    std::int32_t barCutDisplay[6] = {0, 0, 1, 0, 0, 1};
    std::uint8_t fields12to16[5] = {1, 1, 1, 1, 1};
    std::int32_t fields17to22[6] = {0, 3, 4, 0, 0, 1};
    std::uint8_t field23 = 0;
    std::uint8_t field24 = 0;
    std::int32_t field25 = 0;
    std::uint8_t field26 = 0;
    std::int32_t field27 = 0;
    std::uint8_t field28 = 0;

private:
    void freeTexts();
};
