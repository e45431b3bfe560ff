// The formworks the end-of-command pass found in model space. The list only
// grows: a formwork seen once stays listed for the module's lifetime, so the
// exports that hand it out see every formwork the drawing ever showed.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <vector>

/// The model-space formworks collected by the passes run so far.
const std::vector<AcDbObjectId>& modelSpaceFormworks();

/// True once a pass has walked model space; false before the first.
bool modelSpaceFormworksComplete();

/// Appends `formwork` unless it is listed already.
void addModelSpaceFormwork(AcDbObjectId formwork);

/// Records that a pass has walked model space.
void markModelSpaceFormworksComplete();
