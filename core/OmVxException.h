// The product exception: a numeric code whose text is the numbered string of
// a resource library, reported in an error-icon message box.
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

/// Thrown by value with a code by a few constructors and register operations;
/// the definition insertion workflow catches it and shows it with report().
/// The source file, build date and build time point at texts the thrower
/// keeps (literals of its unit); the line and library name are copied in.
class OmVxException {
public:
    /// The longest line text, terminator included: an Int32 with its sign.
    static constexpr int kLineTextSize = 12;
    static constexpr int kLibraryNameSize = 50;
    /// The sizes of the message and caption buffers of report().
    static constexpr int kMessageSize = 100;
    static constexpr int kCaptionSize = 100;
    /// The code of an exception thrown with code 0.
    static constexpr Adesk::Int32 kUnknownCode = 1001;

    OmVxException(const ACHAR* sourceFile, Adesk::Int32 line, const ACHAR* buildDate,
                  const ACHAR* buildTime, Adesk::Int32 code);
    OmVxException(const OmVxException& source) = default;
    OmVxException& operator=(const OmVxException& source) = default;
    virtual ~OmVxException();

    /// Shows the exception's text (with the source position when the file,
    /// date and time are all known) under the product's caption; answers the
    /// message box's answer.
    int report();

    /// String 1000 of the product-wide resource library, or "MARVEK Exception".
    void loadCaption(ACHAR (&caption)[kCaptionSize]);
    /// The message of an exception whose text is missing: "Unknown exception".
    void defaultMessage(ACHAR (&message)[kMessageSize]);
    /// MessageBoxW with the error icon.
    int showMessageBox(HWND owner, const ACHAR* text, const ACHAR* caption);

    Adesk::Int32 code;
    /// The resource library report() used; null before.
    HMODULE module = nullptr;
    const ACHAR* sourceFile;
    ACHAR line[kLineTextSize] = {};
    const ACHAR* buildDate;
    const ACHAR* buildTime;
    ACHAR resourceLibraryName[kLibraryNameSize] = {};

protected:
    void setResourceLibraryName(const ACHAR* fileName);
};
