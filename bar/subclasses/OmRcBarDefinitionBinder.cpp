// The binder bar definition's class and its listing line.
#include "bar/subclasses/OmRcBarDefinitionBinder.h"

#include "core/ClassRegistration.h"

#include "host/db/AcutPrintf.h"

// Registers the binder class with the host and writes its text listing. The listing itself sits in
// a free function that takes a plain definition by reference, so a definition of another class can
// be printed in the same form. Because getLength is virtual, the length shown still follows the
// object's own class.
OMRC_DEFINE_MEMBERS(OmRcBarDefinitionBinder)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionBinder, L"OmRcBarDefinition", 23, 6, 0, createObject,
                         L"OMRCBARDEFINITIONBINDER", L"OmRcBarDefinitionBinder")

AcRxObject* OmRcBarDefinitionBinder::createObject() {
    return new OmRcBarDefinitionBinder();
}

void OmRcBarDefinitionBinder::printList() {
    printBinderLine(*this);
}

void printBinderLine(const OmRcBarDefinition& definition) {
    // The saved flag only: a transient variable mark lists as a plain binder.
    const bool variable = definition.variable != 0;
    const ACHAR* item = definition.getItem();
    // This local copy owns the characters that c_str() hands to the print call below.
    const std::wstring name = definition.name.value_or(std::wstring());
    // Both formats consume the same seven arguments in the same order, so change them together.
    acutPrintf(variable
                   ? L"\n%14s Item : %s.X     Type : %s     Name : %s\n%14s Diameter : %.4f     "
                     L"Length : %.4f\n"
                   : L"\n%14s Item : %s     Type : %s     Name : %s\n%14s Diameter : %.4f     "
                     L"Length : %.4f\n",
               L"", item != nullptr ? item : L"",
               variable ? L"Binder Bar - Variable Length" : L"Binder Bar", name.c_str(), L"",
               definition.diameter,
               definition.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                    /*variant=*/0));
}
