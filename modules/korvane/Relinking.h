// Moving bar placements (rows included) from one bar definition to another
// while their bars stay where they are, up to a transform the user chose.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <string>

/// Offers, in the dialog "showDlgReplaceAll", to move every placement in
/// model space from the old definition to the new one, and moves them when
/// the user confirms (1). Answers the dialog's answer, or -1 when the texts'
/// library, an item text, the dialog library or the dialog is missing.
OM_EXPORT Adesk::Int32 replaceAllItems(const AcDbObjectId* newDefinition,
                                       const AcDbObjectId* oldDefinition);

/// Appends the id of every placement in model space (rows included) whose
/// definition is `definition`; the status of opening model space, else 0.
Acad::ErrorStatus collectReferencesOfDefinition(const AcDbObjectId* definition,
                                                AcDbObjectIdArray* placements);

/// Moves each listed placement that still uses the old definition to the
/// new one, its bar placement P0 becoming P0 x `xform`; placements that do
/// not open for write, or use another definition, are left alone. Both
/// definitions are then marked modified, and each summary of the old one is
/// told once (change kind 1 with `xform`). The new spacings of the rows are
/// asked about first: a refused one moves nothing and is answered, else 0.
Acad::ErrorStatus relinkReferences(const AcDbObjectIdArray& placements, const AcGeMatrix3d& xform,
                                   const AcDbObjectId* newDefinition,
                                   const AcDbObjectId* oldDefinition);

/// Says on the command line that a refused row spacing relinked nothing.
void sayRefusedSpacing();

/// The item text and placement matrix of the bar definition `id`; false
/// (with both untouched) when it does not open as a bar definition.
bool readDefinitionItem(AcDbObjectId id, std::wstring* itemText, AcGeMatrix3d* placement);
