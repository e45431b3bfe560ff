// The facade over the units, input and formatting functions of the product's
// base module, which the deliverables never link: they load it through the
// library cache and resolve its functions by name, a group at a time.
#pragma once

#include "core/UnitSettings.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

/// Every text the base module writes into a caller's buffer fits in this many
/// wide characters, terminator included; callers pass buffers at least this
/// large. The base module cuts a longer text at this size.
constexpr int kUnitTextSize = 64;

/// A scope object, made on the stack for one operation, that resolves groups
/// of base-module functions on first use and keeps them for its lifetime.
/// Made with a settings record, it makes that record current until it is
/// destroyed. It owns nothing: the module handle belongs to the library cache
/// and the records to the base module.
///
/// Each base-module function is called through the member of the same name,
/// after its group is loaded. A function that is not resolved is never
/// called: its member answers 0, leaves the values in place and, where it
/// takes a text buffer, writes an empty text.
class UnitsAndInputs {
public:
    using VXinitGetFunction = Adesk::Int32 (*)(Adesk::Int32 flags, const ACHAR* keywords);
    using VXgetAngleFunction = Adesk::Int32 (*)(double* angle, const ACHAR* prompt,
                                                const double* basePoint, double referenceAngle);
    using VXgetDistFunction = Adesk::Int32 (*)(double* distance, const ACHAR* prompt,
                                               const double* basePoint);
    using VXgetDistScaleFunction = Adesk::Int32 (*)(double* distance, const ACHAR* prompt,
                                                    const double* basePoint, double scale);
    using VXgetPointFunction = Adesk::Int32 (*)(double* point, const ACHAR* prompt,
                                                const double* basePoint);
    using RozmerProUlozeniFunction = Adesk::Int32 (*)(const UnitSettings* settings, double* length);
    using RozmerProNacteniFunction = Adesk::Int32 (*)(double* length, ACHAR* text,
                                                      Adesk::Int32 format, Adesk::Int32 unit);
    using RozmerProNacteniCFunction = Adesk::Int32 (*)(double* length, ACHAR* text,
                                                       Adesk::Int32 format, Adesk::Int32 unit);
    using RozmerTextuProUlozeniFunction = Adesk::Int32 (*)(const UnitSettings* settings,
                                                           double* size);
    using RozmerTextuProNacteniFunction = Adesk::Int32 (*)(double* size,
                                                           const UnitSettings* settings);
    using RozmerTextuProUlozeniAcadFunction = Adesk::Int32 (*)(const UnitSettings* settings,
                                                               double* size);
    using RozmerTextuProNacteniAcadFunction = Adesk::Int32 (*)(double* size,
                                                               const UnitSettings* settings);
    using RozmerTextuAcad2XLFunction = Adesk::Int32 (*)(double* size);
    using RozmerTextuKotyProUlozeniFunction = Adesk::Int32 (*)(const UnitSettings* settings,
                                                               double* length);
    using RozmerTextuKotyProNacteniFunction = Adesk::Int32 (*)(double* length, ACHAR* text);
    using RozmerTextuKotyProAcadFunction = Adesk::Int32 (*)(double* length);
    using RozmerTextuKotyZAcaduFunction = Adesk::Int32 (*)(double* length);
    using FormatujStringFunction = Adesk::Int32 (*)(ACHAR* text, const ACHAR* source);
    using FormatujDoubleFunction = Adesk::Int32 (*)(ACHAR* text, double value,
                                                    Adesk::Int32 decimals);
    using GetSettingPtrFunction = UnitSettings* (*)();
    using SetSettingPtrFunction = void (*)(UnitSettings* settings);

    /// With a record: remembers the current record and makes this one current.
    explicit UnitsAndInputs(UnitSettings* settings = nullptr);
    /// Makes the remembered record current again, when one was remembered.
    virtual ~UnitsAndInputs();

    UnitsAndInputs(const UnitsAndInputs&) = delete;
    UnitsAndInputs& operator=(const UnitsAndInputs&) = delete;

    UnitsAndInputs& loadInputFunctions();
    UnitsAndInputs& loadDimensionFunctions();
    UnitsAndInputs& loadTextSizeFunctions();
    UnitsAndInputs& loadDimensionTextFunctions();
    UnitsAndInputs& loadFormatFunctions();

    /// The current record; null without the base module or its function.
    UnitSettings* getSettingPtr();
    /// Makes the record current; nothing without the base module or its function.
    void setSettingPtr(UnitSettings* settings);

    /// The size factor of the current record; 1 when there is none.
    double sizeFactor();
    /// The drawing scale of the current record; 1 when there is none.
    double drawingScale();

    // Input group.
    /// 5100 with the angle stored, 5000 when none was given, -5005 for a keyword.
    Adesk::Int32 VXgetAngle(double* angle, const ACHAR* prompt, const double* basePoint,
                            double referenceAngle);

    // Dimension group.
    /// Converts the length in place from the user's unit into the stored unit.
    Adesk::Int32 RozmerProUlozeni(const UnitSettings* settings, double* length);
    /// With a text buffer (format -2, unit -1): writes the length as display
    /// text. Without (format -1, unit 0): converts it in place into the user's unit.
    Adesk::Int32 RozmerProNacteni(double* length, ACHAR* text, Adesk::Int32 format,
                                  Adesk::Int32 unit);
    /// Writes the length as text in the unit a code chooses (format -3 with a
    /// code 1 to 4, or -1 with a code the caller keeps).
    Adesk::Int32 RozmerProNacteniC(double* length, ACHAR* text, Adesk::Int32 format,
                                   Adesk::Int32 unit);

    // Text-size group.
    /// Converts a text size in place from drawing size into its stored form.
    Adesk::Int32 RozmerTextuProUlozeniAcad(const UnitSettings* settings, double* size);
    /// Converts a text size in place from its stored form into drawing size.
    Adesk::Int32 RozmerTextuProNacteniAcad(double* size, const UnitSettings* settings);

    // Dimension-text group.
    /// Writes the dimension label text of the length.
    Adesk::Int32 RozmerTextuKotyProNacteni(double* length, ACHAR* text);

    // Format group.
    /// Writes the number with that many decimals (-1: the user's setting).
    Adesk::Int32 FormatujDouble(ACHAR* text, double value, Adesk::Int32 decimals);

private:
    struct Functions {
        VXinitGetFunction VXinitGet = nullptr;
        VXgetAngleFunction VXgetAngle = nullptr;
        VXgetDistFunction VXgetDist = nullptr;
        VXgetDistScaleFunction VXgetDistScale = nullptr;
        VXgetPointFunction VXgetPoint = nullptr;
        RozmerProUlozeniFunction RozmerProUlozeni = nullptr;
        RozmerProNacteniFunction RozmerProNacteni = nullptr;
        RozmerProNacteniCFunction RozmerProNacteniC = nullptr;
        RozmerTextuProUlozeniFunction RozmerTextuProUlozeni = nullptr;
        RozmerTextuProNacteniFunction RozmerTextuProNacteni = nullptr;
        RozmerTextuProUlozeniAcadFunction RozmerTextuProUlozeniAcad = nullptr;
        RozmerTextuProNacteniAcadFunction RozmerTextuProNacteniAcad = nullptr;
        RozmerTextuAcad2XLFunction RozmerTextuAcad2XL = nullptr;
        RozmerTextuKotyProUlozeniFunction RozmerTextuKotyProUlozeni = nullptr;
        RozmerTextuKotyProNacteniFunction RozmerTextuKotyProNacteni = nullptr;
        RozmerTextuKotyProAcadFunction RozmerTextuKotyProAcad = nullptr;
        RozmerTextuKotyZAcaduFunction RozmerTextuKotyZAcadu = nullptr;
        FormatujStringFunction FormatujString = nullptr;
        FormatujDoubleFunction FormatujDouble = nullptr;
        GetSettingPtrFunction GetSettingPtr = nullptr;
        SetSettingPtrFunction SetSettingPtr = nullptr;
    };

    /// Takes the base module from the library cache when there is no handle yet.
    void findModule();
    /// Resolves the function under its export name when it is still null.
    template <class Function> void resolve(Function& function, const char* exportName);

    Functions functions;
    HMODULE module = nullptr;
    UnitSettings* previousSettings = nullptr;
};
