// Makes a drawing's code page the host's ANSI code page while the drawing is
// read, so every text the objects decode is read under the page it was
// written in; the host's own page comes back at the end of the scope.
#pragma once

#include "host/win/CodePage.h"

class CodePageScope {
public:
    explicit CodePageScope(UINT codePage)
        : previous(GetACP()), entered(setAnsiCodePage(codePage)) {}
    ~CodePageScope() { setAnsiCodePage(previous); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

    /// False when the host cannot convert the page; the host's page stays.
    bool isEntered() const { return entered; }

private:
    UINT previous;
    bool entered;
};
