// Net drawing settings: linetypes and label templates of nets.
#pragma once

#include "core/VxData.h"

#include <cstdint>

/// The net drawing record: two linetype names, two label templates and eight
/// values that belong to the base module.
class VxDataNetDraw : public VxData {
public:
    VxDataNetDraw();
    ~VxDataNetDraw() override;
    VxDataNetDraw(const VxDataNetDraw&) = delete;
    VxDataNetDraw& operator=(const VxDataNetDraw&) = delete;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    wchar_t* linetype1 = nullptr; // owned, as the three that follow
    wchar_t* linetype2 = nullptr;
    wchar_t* labelTemplate1 = nullptr;
    wchar_t* labelTemplate2 = nullptr;
    std::int32_t values[8] = {};

private:
    void freeTexts();
};
