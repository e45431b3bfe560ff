// The layer manager's functions that the deliverables resolve but never call:
// they exist so that a layer manager with all its functions is accepted.
// Each answers 0 and does nothing.
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

// Turns a list of names into function definitions, one macro use per name, so the whole file is a
// table with one shared body. The functions hold no state and do not refer to each other, so their
// order is free. For example, OMRC_UNCALLED_EXPORT(GetUser) expands to OM_EXPORT Adesk::Int32
// GetUser() { return 0; }.
#define OMRC_UNCALLED_EXPORT(name)                                                                 \
    OM_EXPORT Adesk::Int32 name() {                                                                \
        return 0;                                                                                  \
    }

// The word in parentheses becomes the function's name unchanged, so its spelling and case must
// stay exactly as the resolving side asks for it. Each use is already a complete definition and
// needs no semicolon; naming a function twice here fails to compile as a redefinition. The
// parameter list is empty for every entry, so a function that has to read arguments or answer
// something else needs its own definition in place of its line here.
OMRC_UNCALLED_EXPORT(DeleteConcreteLayer)
OMRC_UNCALLED_EXPORT(DeleteDataUser)
OMRC_UNCALLED_EXPORT(AppendDataUser)
OMRC_UNCALLED_EXPORT(ArrayUsers)
OMRC_UNCALLED_EXPORT(DeleteArrayUser)
OMRC_UNCALLED_EXPORT(DeleteUser)
OMRC_UNCALLED_EXPORT(SetActualUser)
OMRC_UNCALLED_EXPORT(SelectLayer)
OMRC_UNCALLED_EXPORT(SavePrevBDT)
OMRC_UNCALLED_EXPORT(FreePrevBDT)
OMRC_UNCALLED_EXPORT(SaveParamsKeyWord)
OMRC_UNCALLED_EXPORT(OpenBDTFile)
OMRC_UNCALLED_EXPORT(SaveBDTFile)
OMRC_UNCALLED_EXPORT(ParamsGroup)
OMRC_UNCALLED_EXPORT(SetActKeyWord)
OMRC_UNCALLED_EXPORT(SetConcreteLayer)
OMRC_UNCALLED_EXPORT(GetParamsGroup)
OMRC_UNCALLED_EXPORT(DeleteLtp)
OMRC_UNCALLED_EXPORT(GetMEASUREMENT)
OMRC_UNCALLED_EXPORT(ArrayLtp)
OMRC_UNCALLED_EXPORT(DeleteArrayLtp)
OMRC_UNCALLED_EXPORT(LoadLtype)
OMRC_UNCALLED_EXPORT(FindGroupKeyWord)
OMRC_UNCALLED_EXPORT(ActGroup)
OMRC_UNCALLED_EXPORT(FindLtpNameUser)
OMRC_UNCALLED_EXPORT(FindColorUser)
OMRC_UNCALLED_EXPORT(GetUser)
OMRC_UNCALLED_EXPORT(GetPosKeyWord)
OMRC_UNCALLED_EXPORT(TestDuplGroup)
OMRC_UNCALLED_EXPORT(ReadLayerTable)
OMRC_UNCALLED_EXPORT(DeleteConvUser)
OMRC_UNCALLED_EXPORT(GetItemCNV)
OMRC_UNCALLED_EXPORT(CreateBLAYALT)
OMRC_UNCALLED_EXPORT(ModifyUserData)
OMRC_UNCALLED_EXPORT(RenameUserLayer)
OMRC_UNCALLED_EXPORT(SaveParamToActUser)
OMRC_UNCALLED_EXPORT(FindNatPromptKeyWord)
OMRC_UNCALLED_EXPORT(CheckNameLayer)
OMRC_UNCALLED_EXPORT(GetGroupLayerName)
OMRC_UNCALLED_EXPORT(ReadUserLayer)
