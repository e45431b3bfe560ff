// Result buffers live in the C heap, as the modules free their texts with free().
#include "host/ed/ResultBuffers.h"

#include "host/db/AcDbDxfFiler.h"
#include "host/win/WinCrt.h"

#include <cstdlib>

namespace {

/// What a buffer of this type holds in the heap besides itself.
enum class Owned { nothing, text, bytes };

Owned ownedBy(short type) {
    if (type >= RTNONE)
        return type == RTSTR ? Owned::text : Owned::nothing;
    switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(type))) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        return Owned::text;
    case AcDb::kDwgBChunk:
        return Owned::bytes;
    default:
        return Owned::nothing;
    }
}

} // namespace

resbuf* acutNewRb(int type) {
    auto* buffer = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (buffer != nullptr)
        buffer->restype = static_cast<short>(type);
    return buffer;
}

int acutRelRb(resbuf* chain) {
    while (chain != nullptr) {
        resbuf* next = chain->rbnext;
        switch (ownedBy(chain->restype)) {
        case Owned::text:
            std::free(chain->resval.rstring);
            break;
        case Owned::bytes:
            std::free(chain->resval.rbinary.buf);
            break;
        case Owned::nothing:
            break;
        }
        std::free(chain);
        chain = next;
    }
    return RTNORM;
}

ACHAR* acutNewString(const ACHAR* text) {
    return _wcsdup(text);
}
