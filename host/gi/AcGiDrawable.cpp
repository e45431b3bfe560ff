// Registration of the drawable class, and its default attributes: none.
#include "host/gi/AcGiDrawable.h"

#include "host/rx/AcRxClass.h"

ACRX_DEFINE_HOST_MEMBERS(AcGiDrawable, AcRxObject, nullptr, nullptr);

Adesk::UInt32 AcGiDrawable::setAttributes(AcGiDrawableTraits*) {
    return 0;
}
