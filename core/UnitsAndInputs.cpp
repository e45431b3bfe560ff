// Function groups are resolved on first use and kept: a pointer once set is
// never looked up again, and one still null is tried again at the next load
// of its group, so a base module that is late to appear is still found. The
// settings functions take the base module from the cache themselves, so that
// a scope that loaded no group still reaches the current record.
#include "core/UnitsAndInputs.h"

#include "core/DllArray.h"
#include "core/ProductRelease.h"

// Reaches the base module's functions through pointers looked up by export name, and swaps the
// current unit settings for the lifetime of a scope. A load function finds the module and fills
// its group's pointers; the call members then only forward to them. The settings functions resolve
// their own pointers, which lets this constructor use them straight away. Scopes that install a
// record must end in the reverse order of their creation, or an outer record is put back too
// early.
UnitsAndInputs::UnitsAndInputs(UnitSettings* settings) {
    if (settings == nullptr)
        return;
    // The current record must be read before the new one is installed; the other way round, the
    // new record would be remembered as the previous one.
    previousSettings = getSettingPtr();
    setSettingPtr(settings);
}

UnitsAndInputs::~UnitsAndInputs() {
    // Null here covers a scope made without a record, which must leave the current one untouched.
    if (previousSettings != nullptr)
        setSettingPtr(previousSettings);
}

void UnitsAndInputs::findModule() {
    if (module == nullptr)
        module = loadModule(baseModuleFileName());
}

// The pointer type is deduced from the field, and the cast checks nothing: a field's alias must
// match the export's real signature and calling convention. Without a module the field stays null,
// which is what the call members test for.
template <class Function> void UnitsAndInputs::resolve(Function& function, const char* exportName) {
    if (function == nullptr && module != nullptr)
        function = reinterpret_cast<Function>(DllArray::instance().findExport(module, exportName));
}

// Returns the object itself so that loading and calling can be chained, as in
// loadInputFunctions().VXgetAngle(...). Calling it again costs little, because pointers already
// set are skipped.
UnitsAndInputs& UnitsAndInputs::loadInputFunctions() {
    findModule();
    resolve(functions.VXinitGet, "VXinitGet");
    resolve(functions.VXgetAngle, "VXgetAngle");
    resolve(functions.VXgetDist, "VXgetDist");
    resolve(functions.VXgetDistScale, "VXgetDistScale");
    resolve(functions.VXgetPoint, "VXgetPoint");
    return *this;
}

UnitsAndInputs& UnitsAndInputs::loadDimensionFunctions() {
    findModule();
    resolve(functions.RozmerProUlozeni, "RozmerProUlozeni");
    resolve(functions.RozmerProNacteni, "RozmerProNacteni");
    resolve(functions.RozmerProNacteniC, "RozmerProNacteniC");
    return *this;
}

UnitsAndInputs& UnitsAndInputs::loadTextSizeFunctions() {
    findModule();
    resolve(functions.RozmerTextuProUlozeni, "RozmerTextuProUlozeni");
    resolve(functions.RozmerTextuProNacteni, "RozmerTextuProNacteni");
    resolve(functions.RozmerTextuProUlozeniAcad, "RozmerTextuProUlozeniAcad");
    resolve(functions.RozmerTextuProNacteniAcad, "RozmerTextuProNacteniAcad");
    resolve(functions.RozmerTextuAcad2XL, "RozmerTextuAcad2XL");
    return *this;
}

UnitsAndInputs& UnitsAndInputs::loadDimensionTextFunctions() {
    findModule();
    resolve(functions.RozmerTextuKotyProUlozeni, "RozmerTextuKotyProUlozeni");
    resolve(functions.RozmerTextuKotyProNacteni, "RozmerTextuKotyProNacteni");
    resolve(functions.RozmerTextuKotyProAcad, "RozmerTextuKotyProAcad");
    resolve(functions.RozmerTextuKotyZAcadu, "RozmerTextuKotyZAcadu");
    return *this;
}

UnitsAndInputs& UnitsAndInputs::loadFormatFunctions() {
    findModule();
    resolve(functions.FormatujString, "FormatujString");
    resolve(functions.FormatujDouble, "FormatujDouble");
    return *this;
}

UnitSettings* UnitsAndInputs::getSettingPtr() {
    findModule();
    resolve(functions.GetSettingPtr, "GetSettingPtr");
    // The base module is asked on every call and the record's address is not kept, so a record
    // installed by another scope in the meantime is seen.
    return functions.GetSettingPtr != nullptr ? functions.GetSettingPtr() : nullptr;
}

void UnitsAndInputs::setSettingPtr(UnitSettings* settings) {
    findModule();
    resolve(functions.SetSettingPtr, "SetSettingPtr");
    if (functions.SetSettingPtr != nullptr)
        functions.SetSettingPtr(settings);
}

double UnitsAndInputs::sizeFactor() {
    // The null test gives a neutral factor of 1, so that scaling by the result changes nothing.
    const UnitSettings* settings = getSettingPtr();
    return settings != nullptr ? settings->sizeFactor : 1.0;
}

double UnitsAndInputs::drawingScale() {
    const UnitSettings* settings = getSettingPtr();
    return settings != nullptr ? settings->drawingScale : 1.0;
}

namespace {

/// What a call of a function that is not resolved leaves in a text buffer.
Adesk::Int32 skipWithEmptyText(ACHAR* text) {
    // The caller may read its buffer whatever the answer was, so it must hold a terminated text.
    // Null is allowed because RozmerProNacteni can also be called without a buffer, to convert in
    // place.
    if (text != nullptr)
        text[0] = L'\0';
    return 0;
}

} // namespace

// Does not resolve anything itself: until loadInputFunctions has run on this object the answer is
// 0, even when the base module is present.
Adesk::Int32 UnitsAndInputs::VXgetAngle(double* angle, const ACHAR* prompt, const double* basePoint,
                                        double referenceAngle) {
    if (functions.VXgetAngle == nullptr)
        return 0;
    return functions.VXgetAngle(angle, prompt, basePoint, referenceAngle);
}

// Needs loadDimensionFunctions first; otherwise the length keeps the user's unit and only the
// answer 0 tells.
Adesk::Int32 UnitsAndInputs::RozmerProUlozeni(const UnitSettings* settings, double* length) {
    if (functions.RozmerProUlozeni == nullptr)
        return 0;
    return functions.RozmerProUlozeni(settings, length);
}

Adesk::Int32 UnitsAndInputs::RozmerProNacteni(double* length, ACHAR* text, Adesk::Int32 format,
                                              Adesk::Int32 unit) {
    if (functions.RozmerProNacteni == nullptr)
        return skipWithEmptyText(text);
    return functions.RozmerProNacteni(length, text, format, unit);
}

Adesk::Int32 UnitsAndInputs::RozmerProNacteniC(double* length, ACHAR* text, Adesk::Int32 format,
                                               Adesk::Int32 unit) {
    if (functions.RozmerProNacteniC == nullptr)
        return skipWithEmptyText(text);
    return functions.RozmerProNacteniC(length, text, format, unit);
}

// The settings come first here but second in RozmerTextuProNacteniAcad, following the order of
// each export's parameters.
Adesk::Int32 UnitsAndInputs::RozmerTextuProUlozeniAcad(const UnitSettings* settings, double* size) {
    if (functions.RozmerTextuProUlozeniAcad == nullptr)
        return 0;
    return functions.RozmerTextuProUlozeniAcad(settings, size);
}

Adesk::Int32 UnitsAndInputs::RozmerTextuProNacteniAcad(double* size, const UnitSettings* settings) {
    if (functions.RozmerTextuProNacteniAcad == nullptr)
        return 0;
    return functions.RozmerTextuProNacteniAcad(size, settings);
}

Adesk::Int32 UnitsAndInputs::RozmerTextuKotyProNacteni(double* length, ACHAR* text) {
    if (functions.RozmerTextuKotyProNacteni == nullptr)
        return skipWithEmptyText(text);
    return functions.RozmerTextuKotyProNacteni(length, text);
}

// Needs loadFormatFunctions first; without it the buffer receives an empty text instead of the
// number.
Adesk::Int32 UnitsAndInputs::FormatujDouble(ACHAR* text, double value, Adesk::Int32 decimals) {
    if (functions.FormatujDouble == nullptr)
        return skipWithEmptyText(text);
    return functions.FormatujDouble(text, value, decimals);
}
