// The host's application services: which drawing is the working one. Callers
// can rely on: workingDatabase() answers what setWorkingDatabase() last set,
// null before; the services never own the database. The host sets the working
// drawing when a document becomes current and clears it (null) before that
// drawing goes, so whoever sets it also clears it before destroying it.
#pragma once

class AcDbDatabase;

class AcDbHostApplicationServices {
public:
    AcDbDatabase* workingDatabase() const { return working; }
    void setWorkingDatabase(AcDbDatabase* database) { working = database; }

private:
    AcDbDatabase* working = nullptr;
};

/// The process's one set of application services.
AcDbHostApplicationServices* acdbHostApplicationServices();
