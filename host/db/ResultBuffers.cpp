// Result buffers live in the C heap, as the modules free their texts with free().
#include "host/db/ResultBuffers.h"

#include "host/db/AcDbDxfFiler.h"
#include "host/win/WinCrt.h"

#include <cstdarg>
#include <cstdlib>

namespace {

/// What a buffer of this type holds in the heap besides itself.
enum class Owned { nothing, text, bytes };

// Must agree with givenFor: a type whose value takeValue copies as text has to be Owned::text
// here, or acutRelRb would leak the copy.
Owned ownedBy(short type) {
    // RTNONE splits the numbers: from it upward they are result types, of which only RTSTR owns
    // heap memory; below it they are DXF group codes, judged by their value type.
    if (type >= RTNONE)
        return type == RTSTR ? Owned::text : Owned::nothing;
    switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(type))) {
    case AcDb::kDwgText:
    // A handle is held as a string, so it is freed like one.
    case AcDb::kDwgHandle:
        return Owned::text;
    case AcDb::kDwgBChunk:
        return Owned::bytes;
    default:
        return Owned::nothing;
    }
}

/// The kind of value acutBuildList takes after a type.
enum class Given { nothing, text, int16, int32, real, point, name, unknown };

Given givenFor(int type) {
    switch (type) {
    case RTSTR:
        return Given::text;
    case RTSHORT:
        return Given::int16;
    case RTLONG:
        return Given::int32;
    case RTREAL:
    case RTANG:
    case RTORINT:
        return Given::real;
    case RTPOINT:
    case RT3DPOINT:
        return Given::point;
    case RTENAME:
    case RTPICKS:
        return Given::name;
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNIL:
    case RTT:
    case RTVOID:
        return Given::nothing;
    default:
        break;
    }
    // A result type the switch above does not list stops here, so that it is not looked up as a
    // group code.
    if (type >= RTNONE)
        return Given::unknown;
    switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(type))) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        return Given::text;
    // The 8-bit and boolean codes share the 16-bit case, since a variadic call promotes all of
    // them to int.
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        return Given::int16;
    case AcDb::kDwgInt32:
        return Given::int32;
    case AcDb::kDwgReal:
        return Given::real;
    case AcDb::kDwg3Real:
        return Given::point;
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId:
        return Given::name;
    // Binary chunks land here too, so acutBuildList refuses them although acutRelRb can free them.
    default:
        return Given::unknown;
    }
}

/// Takes the value of `buffer`'s type from the arguments; false when the
/// type is unknown or its text cannot be copied.
bool takeValue(resbuf* buffer, va_list* values) {
    // The argument list comes by pointer, so that what is taken here also moves the caller's loop
    // on to the next type.
    switch (givenFor(buffer->restype)) {
    case Given::nothing:
        return true;
    case Given::text: {
        const ACHAR* text = va_arg(*values, const ACHAR*);
        buffer->resval.rstring = acutNewString(text);
        // A null text is a valid empty value; only a null copy of a real text means that memory
        // ran out.
        return text == nullptr || buffer->resval.rstring != nullptr;
    }
    case Given::int16:
        // Reading a short from variadic arguments would be undefined, so an int is read and
        // narrowed: 70000 becomes 4464.
        buffer->resval.rint = static_cast<short>(va_arg(*values, int));
        return true;
    case Given::int32:
        buffer->resval.rlong = va_arg(*values, Adesk::Int32);
        return true;
    case Given::real:
        buffer->resval.rreal = va_arg(*values, double);
        return true;
    case Given::point: {
        const ads_real* point = va_arg(*values, const ads_real*);
        for (int i = 0; i < 3; ++i)
            buffer->resval.rpoint[i] = point[i];
        return true;
    }
    case Given::name: {
        const Adesk::IntPtr* name = va_arg(*values, const Adesk::IntPtr*);
        buffer->resval.rlname[0] = name[0];
        buffer->resval.rlname[1] = name[1];
        return true;
    }
    case Given::unknown:
        break;
    }
    return false;
}

} // namespace

resbuf* acutNewRb(int type) {
    // Zeroed memory leaves the link and the value pointers null, so acutRelRb can take a buffer
    // whose value was never set.
    auto* buffer = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (buffer != nullptr)
        buffer->restype = static_cast<short>(type);
    return buffer;
}

int acutRelRb(resbuf* chain) {
    while (chain != nullptr) {
        // The link is read first, as the buffer is gone once freed.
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

resbuf* acutBuildList(int type, ...) {
    va_list values;
    va_start(values, type);
    resbuf* chain = nullptr;
    resbuf* last = nullptr;
    // RTSTR, L"A", 70, 5, 0 gives two buffers: a text and a 16-bit 5. As 0 ends the list, group
    // code 0 cannot be built here, and a leading 0 gives null.
    for (; type != 0; type = va_arg(values, int)) {
        resbuf* next = acutNewRb(type);
        // Linked before its value is taken, so that a failure below releases this buffer with the
        // rest of the chain.
        if (next != nullptr)
            (last != nullptr ? last->rbnext : chain) = next;
        // After an unknown type the size of its argument is unknown too, so the rest cannot be
        // read and the whole list is dropped.
        if (next == nullptr || !takeValue(next, &values)) {
            acutRelRb(chain);
            chain = nullptr;
            break;
        }
        last = next;
    }
    va_end(values);
    return chain;
}
