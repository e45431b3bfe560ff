// An object's DXF form as a list of groups, to edit and read back.
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/DxfMemoryFiler.h"

#include <string>
#include <vector>

namespace omrc::test {

/// The groups an object writes; the filer that holds their strings lives as
/// long as the list.
class DxfGroups {
public:
    DxfGroups(const AcDbObject& source, AcDbDatabase* database) : written(database), db(database) {
        status = source.dxfOutFields(&written);
        written.rewind();
        resbuf item{};
        while (!written.atEOF() && written.readResBuf(&item) == Acad::eOk)
            groups.push_back(item);
    }

    /// Reads `target` from the given groups; `refused`, when given, takes
    /// the words of a value the reader refused ("" for none).
    Acad::ErrorStatus readInto(AcDbObject& target, const std::vector<resbuf>& edited,
                               std::wstring* refused = nullptr) const {
        DxfMemoryFiler filer(db);
        for (const resbuf& group : edited)
            filer.writeResBuf(group);
        filer.rewind();
        const Acad::ErrorStatus es = target.dxfInFields(&filer);
        if (refused != nullptr)
            *refused = filer.takeRefusedValue();
        return es;
    }

    Acad::ErrorStatus status = Acad::eOk;
    std::vector<resbuf> groups;

private:
    DxfMemoryFiler written;
    AcDbDatabase* db;
};

} // namespace omrc::test
