// Repairs a module makes to a drawing as it opens, named as its losses are.
#pragma once

#include <string_view>

/// Names a value of the opened drawing's file that a module changed as the
/// drawing opened, because no drawing can hold it as it was: the transcript
/// says "cadhost: repaired WHAT", and cadhost ends with status 3, as after
/// a file read with losses.
void reportOpenRepair(std::wstring_view what);

/// Whether reportOpenRepair was called in this process.
bool hadOpenRepairs();
