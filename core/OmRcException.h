// The reinforced-concrete exception: its texts are those of "OmRcConcrete.vxr".
#pragma once

#include "core/OmVxException.h"

/// An OmVxException whose code numbers a text of "OmRcConcrete.vxr". This
/// system throws it with codes 15000 to 15007 and no source position.
class OmRcException : public OmVxException {
public:
    OmRcException(const ACHAR* sourceFile, Adesk::Int32 line, const ACHAR* buildDate,
                  const ACHAR* buildTime, Adesk::Int32 code);
    OmRcException(const OmRcException& source) = default;
    OmRcException& operator=(const OmRcException& source) = default;
    ~OmRcException() override;
};

/// Throws the product's exception as this system does: with `code` and no
/// source position.
[[noreturn]] void throwProductException(Adesk::Int32 code);
