/* The sourcer API behind the module's apxSourcer_ exports: creating,
 * filling, querying, walking, indexing and destroying databases. Every
 * function first checks that the database it is given is a live one (null,
 * foreign and destroyed databases get the export's failure status), and no
 * tree changes while a walk over it runs. The module's exports and the
 * compile hooks call these. */
#ifndef RESCOMP_SOURCER_SOURCER_API_H
#define RESCOMP_SOURCER_SOURCER_API_H

#include "apx_sourcer.h"

namespace rescomp::sourcer {

int initDataBaseWithDupFlag(SourcerDb **db, int32_t duplicates);
int createDataBaseIndex(SourcerDb **index, SourcerDb *source, int32_t kind, int32_t macros,
                        int32_t resources);
void destroyDataBase(SourcerDb *db);

int addFile(SourcerDb *db, const char *fileName);
const char *getFileName(SourcerDb *db, int32_t index);
int getFileAttrs(uint32_t *value, SourcerDb *db, int32_t index);
int setFileAttrs(SourcerDb *db, int32_t index, uint32_t value);

int addMacro(SourcerMacro **stored, SourcerDb *db, SourcerMacro *macro);
SourcerMacro *findMacro(SourcerDb *db, const char *name, int32_t n);
void deleteMacro(SourcerDb *db, SourcerMacro *macro);
int traverseMacros(SourcerDb *db, ProgramFunctionRef function, void *argument);

int initRscRec(SourcerRscRec **current, SourcerDb *db, uint32_t type, uint32_t rscId, const char *alias,
               uint32_t startLine, const char *macroName, int32_t macroFlagged);
SourcerField *addHeaderField(SourcerDb *db, SourcerFieldVector *vector);
int finishHeaderField(SourcerDb *db);
SourcerField *addDataField(SourcerDb *db, uint32_t valueType, const void *value, const char *macroName,
                           int32_t macroFlagged, SourcerFieldVector *vector);
int addRscRecToDb(SourcerRscRec **stored, SourcerDb *db, uint32_t endLine);
int reAddRscRec(SourcerRscRec **stored, SourcerDb *db, SourcerRscRec *record);
SourcerRscRec *findRscRec(SourcerDb *db, uint32_t type, uint32_t rscId, const char *alias);
SourcerRscRec *deleteRscRec(SourcerDb *db, SourcerRscRec *record);
int traverseRscRecs(SourcerDb *db, ProgramFunctionRef function, void *argument);

char *allocString(SourcerDb *db, uint32_t size);
int deleteString(SourcerDb *db, char *string);

} // namespace rescomp::sourcer

#endif
