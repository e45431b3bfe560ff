// Small library functions of the description code: text style lookups, the
// test for a running explode command, and two text utilities.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

#include <string>

class AcGiTextStyle;

/// The source path the description library's error reports name, as file and
/// as caption.
inline constexpr const ACHAR* kDescriptionLibraryPath =
    L"Shared module\\Description\\Description_ARX\\LibFunc";

/// The name of a text style record: true with a new[] copy in `name`, which
/// the caller frees with delete[]. An id that does not open gives false
/// without a message; any other object shows "Bad object type". On false
/// `name` is left as it was.
bool getSymbolName(ACHAR*& name, const AcDbObjectId& id);

/// The id of the working database's text style of that name. A name the
/// table does not hold gives the drawing's current text style, without a
/// message. False (with an error report, `id` unchanged) when there is no
/// database or the table cannot be read.
bool getTextStyleId(const ACHAR* name, AcDbObjectId& id);

/// True while an ordinary or a transparent command runs (CMDACTIVE & 3).
bool isCommandActive();

/// True when the running command (the first of CMDNAMES, without its "_"
/// and "." prefixes) is EXPLODE and `explode` is set, or OmRcDrawingExplode
/// and `drawingExplode` is set; case does not matter.
bool isExplodeCommand(bool explode, bool drawingExplode);

/// Drops the zeros at the end of a number text, and then its point when it
/// ends the text. Answers the new end, or null (text unchanged) when the
/// text holds no ".".
ACHAR* trimTrailingZeros(ACHAR* text);

/// The part of the style's text height taken by descenders: the height of
/// "ABCDjqgp" less that of "ABCD".
double getTextDescent(AcGiTextStyle& style);

/// The running command's names as CMDNAMES holds them; empty when the
/// variable cannot be read.
std::wstring runningCommandNames();

/// Whether the running command names are `name`, case aside.
bool isRunningCommand(const std::wstring& names, const ACHAR* name);
