// Calls into the product's other modules that the insertion workflow makes:
// each loads its library by file name, finds the function, calls it and
// frees the library again.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

class LMItemsList;

/// "OmRcBar.dll": the clash dialogs for an unplaced and a placed item (the
/// item number as text), the position dialog over the candidate list, and
/// the base definition's equal-shape dialog (the diameter x 1000, the first
/// text and the candidate's item text).
using WarningDlgFunction = int (*)(HWND owner, const ACHAR* itemText);
using BarWarningDlgFunction = int (*)(HWND owner, const ACHAR* itemText);
using SelectLMPosNumFunction = int (*)(HWND owner, LMItemsList* candidates);
using BmWarningDlgFunction = int (*)(HWND owner, double* diameter, const ACHAR* text,
                                     const ACHAR* candidateItem);
/// "OmRcBar.arx": the first item number from 1 that is not booked.
using FirstFreeItemFunction = bool (*)(Adesk::Int32* number);
/// "OmRcItemManager.arx": moves the item filed under the old number to the
/// new one; true when the old number is then free.
using RenameItemFunction = bool (*)(Adesk::Int32 oldNumber, Adesk::Int32 newNumber);
/// "Korvane.arx": offers to relink the old definition's placements to the new.
using ReplaceAllItemsFunction = Adesk::Int32 (*)(const AcDbObjectId* newDefinition,
                                                 const AcDbObjectId* oldDefinition);

/// RenameItem; false (after QTRError 5068 without the library) when it cannot run.
bool callRenameItem(int oldNumber, int newNumber);
/// FirstFreeItem; false (after QTRError 5068 without the library) when it cannot run.
bool callFirstFreeItem(int* number);
/// replaceAllItems' answer's low byte taken as true or false; false (after
/// QTRError 5068 without the module) when it cannot run.
bool callReplaceAllItems(AcDbObjectId newDefinition, AcDbObjectId oldDefinition);
/// WarningDlg with the number ("0" below 1); -1 (after QTRError 5316 without
/// the library) when it cannot run.
int showWarningDlg(int number);
/// BarWarningDlg, as showWarningDlg.
int showBarWarningDlg(int number);
/// SelectLMPosNum: the chosen number, or `requested` when the dialog cannot
/// run or answers 0 or less.
int selectPositionNumber(LMItemsList* candidates, int requested);
