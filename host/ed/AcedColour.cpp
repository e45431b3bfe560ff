/*
 * Looks up a colour index in the palette after checking its range.
 */
#include "host/ed/AcedColour.h"

#include "host/gi/AcCmEntityColor.h"

Adesk::UInt32 acedGetRGB(int colorIndex) {
    // Checked before the cast, which would turn 257 into 1.
    if (colorIndex < 1 || colorIndex > 255)
        return 0;
    return AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(colorIndex));
}
