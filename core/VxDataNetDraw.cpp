// Construction and filing of the net drawing settings.
#include "core/VxDataNetDraw.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Sets up, files and releases the net drawing record, which owns four strings. Construction gives
// them default texts, load replaces them from the stream, and the destructor frees whatever they
// hold by then. The stream order is header, two linetypes, two label templates, then the block of
// values.
constexpr std::int32_t kStreamVersion = 1;
constexpr const wchar_t* kDefaultLinetype = L"CONTINUOUS";
constexpr const wchar_t* kDefaultLabelTemplate = L"&M &V2 x &H2";

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(VxDataNetDraw, linetype1) == 8);
static_assert(offsetof(VxDataNetDraw, labelTemplate2) == 32);
static_assert(offsetof(VxDataNetDraw, values) == 40);
// Eight 4-byte values starting at 40 end exactly at 72, with no padding behind them.
static_assert(sizeof(VxDataNetDraw) == 72);
#pragma GCC diagnostic pop

VxDataNetDraw::VxDataNetDraw() {
    // The pointers are already null here, because the member initialisers in the class run before
    // this body.
    replaceString(linetype1, kDefaultLinetype);
    replaceString(linetype2, kDefaultLinetype);
    replaceString(labelTemplate1, kDefaultLabelTemplate);
    replaceString(labelTemplate2, kDefaultLabelTemplate);
}

VxDataNetDraw::~VxDataNetDraw() {
    freeTexts();
}

void VxDataNetDraw::freeTexts() {
    clearString(linetype1);
    clearString(linetype2);
    clearString(labelTemplate1);
    clearString(labelTemplate2);
}

const wchar_t* VxDataNetDraw::getClassName() const {
    return L"VxDataNetDraw";
}

bool VxDataNetDraw::save(VxFiler& filer) const {
    saveHeader(filer, kStreamVersion);
    filer.writeString(linetype1);
    filer.writeString(linetype2);
    filer.writeString(labelTemplate1);
    filer.writeString(labelTemplate2);
    writeValue(filer, values);
    return true;
}

bool VxDataNetDraw::load(VxFiler& filer) {
    // The old strings are released before their pointers are handed to readString to be filled.
    freeTexts();
    loadHeader(filer);
    filer.readString(&linetype1);
    filer.readString(&linetype2);
    filer.readString(&labelTemplate1);
    filer.readString(&labelTemplate2);
    readValue(filer, values);
    return true;
}
