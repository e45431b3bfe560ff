// Lining summaries up: every selected summary is moved so that the
// insertion point of its description lies on the line through the
// reference summary's description point along the angle the user gives.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/win/WinTypes.h"

#include <span>

/// The command body: the summaries selected (cut summaries left out), the
/// angle (Enter: 0, along the UCS X axis), the moves.
OM_EXPORT void BarSummaryAlign();

/// The index of the reference among the description points: the smallest
/// projection on `direction`, the earlier one on a tie; 0 for no points.
std::size_t alignmentReference(const AcGeVector3d& direction, std::span<const AcGePoint3d> points);

/// The translation that brings `point` onto the line through `reference`
/// along the unit `direction`, without moving it along that line.
AcGeVector3d alignmentMove(const AcGePoint3d& reference, const AcGeVector3d& direction,
                           const AcGePoint3d& point);
