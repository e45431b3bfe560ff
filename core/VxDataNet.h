// Net settings: a record with no fields of its own, kept for its place in the
// concrete settings and its stream.
#pragma once

#include "core/VxData.h"

/// The net settings record; its stream is the record header alone.
class VxDataNet : public VxData {
public:
    VxDataNet() = default;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;
};
