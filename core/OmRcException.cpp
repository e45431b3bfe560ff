// The reinforced-concrete exception differs only by its resource library;
// this system throws it through one function.
#include "core/OmRcException.h"

OmRcException::OmRcException(const ACHAR* sourceFile, Adesk::Int32 line, const ACHAR* buildDate,
                             const ACHAR* buildTime, Adesk::Int32 code)
    : OmVxException(sourceFile, line, buildDate, buildTime, code) {
    setResourceLibraryName(L"OmRcConcrete.vxr");
}

OmRcException::~OmRcException() = default;

void throwProductException(Adesk::Int32 code) {
    throw OmRcException(/*sourceFile=*/nullptr, /*line=*/0, /*buildDate=*/nullptr,
                        /*buildTime=*/nullptr, code);
}
