// The question put to the user when a changed bar breaks one of the bar
// settings' limits.
#pragma once

class OmRcBarDefinition;

/// Asks whether a change that answered `code` may stand: 1 go on (code 0, or
/// "yes" to the bar library's question for the length conflicts 20093 to
/// 20095), 0 refused (the given definition, when there is one, is then asked
/// to erase itself), -1 for any other code, which is reported as message
/// 5311.
int askConflictQuestion(OmRcBarDefinition* definition, int code);
/// askConflictQuestion's answer that the change may stand.
inline constexpr int kConflictGoOn = 1;
