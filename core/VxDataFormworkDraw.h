// Formwork drawing settings.
#pragma once

#include "core/VxData.h"

#include <cstdint>

/// The formwork drawing record: two values of the base module and a text that
/// exists from stream version 2 on. Unlike the other records it releases its
/// text with the plain C heap deallocator; texts from allocString and from
/// VxFiler::readString both live on that heap.
class VxDataFormworkDraw : public VxData {
public:
    VxDataFormworkDraw();
    ~VxDataFormworkDraw() override;
    VxDataFormworkDraw(const VxDataFormworkDraw&) = delete;
    VxDataFormworkDraw& operator=(const VxDataFormworkDraw&) = delete;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    /// Stores a copy; null leaves the record without a text.
    void setText(const wchar_t* value);

    std::int32_t field1 = 0;
    std::int32_t field2 = 3;
    wchar_t* text = nullptr; // owned
};
