// How the system's readers end a read that the stream cannot serve.
#pragma once

#include "host/rx/AcadErrorStatus.h"

/// Leaves the filer failed and answers its status. The stand-in's filers
/// mark themselves failed at the first read past their data; a filer that
/// does not is marked with `es` here, so that a caller who checks the filer's
/// status once at the end of a record still sees the failure.
template <class Filer> Acad::ErrorStatus failedRead(Filer* filer, Acad::ErrorStatus es) {
    if (filer->filerStatus() == Acad::eOk)
        filer->setFilerStatus(es);
    return filer->filerStatus();
}
